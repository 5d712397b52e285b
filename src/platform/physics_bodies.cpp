// Building the simulation's bodies from the components: which colliders make one body, the
// shape of a compound, the body's kind, mass and material, and rebuilding when authored fields
// change.
#include "platform/physics_internal.h"

namespace rt {
namespace {

// The enumerators run from Average (0) to Maximum (3), so std::max picks the stronger mode.
// Friction 0.6 under Average against 0.2 under Minimum gives Minimum, hence 0.2.
float Combine(PhysicCombine a, PhysicCombine b, float x, float y) {
    switch (std::max(a, b)) {
        case PhysicCombine::Average:
            return (x + y) * 0.5f;
        case PhysicCombine::Minimum:
            return std::min(x, y);
        case PhysicCombine::Multiply:
            return x * y;
        case PhysicCombine::Maximum:
            return std::max(x, y);
    }
    // Reached only by a mode outside the four enumerators, which then averages.
    return (x + y) * 0.5f;
}

// An object without a body or material counts as Average, the lowest mode, so the other side's
// mode decides.
PhysicCombine BounceMode(const btCollisionObject& o) {
    const PhysicsBody* b = BodyOf(&o);
    return b && b->material ? b->material->BounceCombine() : PhysicCombine::Average;
}

PhysicCombine FrictionMode(const btCollisionObject& o) {
    const PhysicsBody* b = BodyOf(&o);
    return b && b->material ? b->material->FrictionCombine() : PhysicCombine::Average;
}

// Called by the simulation for each new contact point, with the two bodies' own values.
btScalar CombineBounciness(const btCollisionObject* a, const btCollisionObject* b) {
    if (!a || !b) return 0;
    return Combine(BounceMode(*a), BounceMode(*b), a->getRestitution(), b->getRestitution());
}

btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    if (!a || !b) return 0;
    return Combine(FrictionMode(*a), FrictionMode(*b), a->getFriction(), b->getFriction());
}


// Every collider on `object` and below it, several per object allowed, in tree order.
void CollectColliders(SceneObject& object, std::vector<Collider*>& out) {
    // The walk does not stop at a nested Rigidbody; AddRigidbody sorts those colliders out with
    // NearestRigidbody. An object's own colliders come before its children's, and that order later
    // decides which material a compound takes.
    for (auto& c : object.Components())
        if (auto* collider = dynamic_cast<Collider*>(c.get())) out.push_back(collider);
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (SceneObject* child = object.Child(i)) CollectColliders(*child, out);
}

}  // namespace

PhysicsWorld::Impl::Impl() {
    // All bits set: every pair of layers starts out colliding.
    matrix.fill(0xFFFFFFFFu);
    // The filter holds a pointer, so a later change to the matrix needs no new installation.
    filter.matrix = &matrix;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(gravity));
    // Pairs are visited in the order of their bodies, not of their history, and bodies at
    // rest keep their bounds instead of refreshing them every step.
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    world.setForceUpdateAllAabbs(false);
    // These two callbacks are globals in Bullet, shared by every world in the process, not
    // settings of this one.
    gCalculateCombinedRestitutionCallback = &CombineBounciness;
    gCalculateCombinedFrictionCallback = &CombineFriction;
}

PhysicsWorld::Impl::~Impl() {
    // Bodies leave the world before their objects are freed, and the components' pointers are
    // cleared because components may outlive the simulation.
    for (auto& b : bodies) {
        LeaveWorld(*b);
        for (Collider* c : b->colliders) {
            c->body_ = nullptr;
            c->world_ = nullptr;
        }
        // A trigger only refers to the Rigidbody that carries it; that Rigidbody's body_ points to
        // another body, so it is left alone here.
        if (b->rigidbody && !b->trigger) {
            b->rigidbody->body_ = nullptr;
            b->rigidbody->world_ = nullptr;
        }
    }
    bodies.clear();
}

// --- Which body a component belongs to ---

Rigidbody* PhysicsWorld::Impl::NearestRigidbody(const Collider& c) {
    // The search starts on the collider's own object and passes over a Rigidbody without a body.
    // Adding and removing Rigidbodies relies on this: setting or clearing body_ decides whether
    // one is found.
    for (const SceneObject* o = &c.Object(); o; o = o->Parent())
        for (auto& comp : o->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->body_) return rb;
    return nullptr;
}

// Makes only the record; Build must follow to give it a Bullet object. The returned reference
// survives growth of the list because each body is held by its own unique_ptr.
PhysicsBody& PhysicsWorld::Impl::NewBody(SceneObject& owner, Rigidbody* rigidbody, bool trigger) {
    auto owned = std::make_unique<PhysicsBody>();
    owned->serial = nextSerial++;
    owned->owner = &owner;
    owned->rigidbody = rigidbody;
    owned->trigger = trigger;
    // A body made under a part that is hidden right now starts paused, and Build then keeps it out
    // of the world.
    for (const Pause& p : pauses)
        if (p.paused && Under(owner, p.root)) owned->paused = true;
    if (trigger) ++triggerBodies;
    bodies.push_back(std::move(owned));
    return *bodies.back();
}

// Wakes the dynamic bodies touching `object`, which is about to leave or change: what rests
// on a die that is hidden must fall.
void PhysicsWorld::Impl::WakeTouching(const btCollisionObject* object) {
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // Bullet keeps a manifold for a pair that is merely close, so one without contact points
        // is not a touch.
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* other = m->getBody0() == object   ? m->getBody1()
                                         : m->getBody1() == object ? m->getBody0()
                                                                   : nullptr;
        PhysicsBody* b = BodyOf(other);
        if (b && b->kind == BodyKind::Dynamic) b->object->activate(true);
    }
}

void PhysicsWorld::Impl::JoinWorld(PhysicsBody& b) {
    if (b.inWorld || !b.object) return;
    // This group and mask let everything through, leaving the choice of pairs to the layer filter
    // installed in the constructor.
    world.addRigidBody(b.object.get(), btBroadphaseProxy::DefaultFilter,
                       btBroadphaseProxy::AllFilter);
    b.inWorld = true;
}

void PhysicsWorld::Impl::LeaveWorld(PhysicsBody& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.object.get());
    b.inWorld = false;
}

// Waking comes first, because removing the object also drops the manifolds WakeTouching searches.
// The last line frees the body, so neither `b` nor a pointer to it may be used after this call.
void PhysicsWorld::Impl::DestroyBody(PhysicsBody& b) {
    if (b.inWorld) WakeTouching(b.object.get());
    LeaveWorld(b);
    if (b.trigger) --triggerBodies;
    // Overlaps name bodies by serial number, so pairs with this body on either side go with it.
    std::erase_if(overlaps,
                  [&](const auto& p) { return p.first == b.serial || p.second == b.serial; });
    std::erase_if(bodies, [&](const auto& owned) { return owned.get() == &b; });
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    Rigidbody* rb = NearestRigidbody(c);
    // A solid collider under a Rigidbody joins that body and has it rebuilt. Everything else gets
    // a body of its own: a trigger remembers the Rigidbody that carries it, a solid one has none
    // and becomes static.
    if (!c.isTrigger && rb) {
        PhysicsBody& b = *rb->body_;
        b.colliders.push_back(&c);
        c.body_ = &b;
        Build(b);
        return;
    }
    PhysicsBody& b = NewBody(c.Object(), c.isTrigger ? rb : nullptr, c.isTrigger);
    b.colliders.push_back(&c);
    c.body_ = &b;
    Build(b);
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    PhysicsBody* b = c.body_;
    if (!b) return;
    c.body_ = nullptr;
    ForgetEnters(&c);
    // A Rigidbody's body outlives its colliders and is rebuilt with what is left, even with no box
    // at all. A static or trigger body exists for its one collider and goes with it.
    if (b->rigidbody && !b->trigger) {
        std::erase(b->colliders, &c);
        Build(*b);
    } else {
        DestroyBody(*b);
    }
}

void PhysicsWorld::Impl::AddRigidbody(Rigidbody& rb) {
    PhysicsBody& b = NewBody(rb.Object(), &rb, false);
    // Must be set before the loop below, since NearestRigidbody sees only a Rigidbody that has a
    // body.
    rb.body_ = &b;
    std::vector<Collider*> all;
    CollectColliders(rb.Object(), all);
    for (Collider* c : all) {
        PhysicsBody* old = c->body_;
        // Skips colliders that are in no body and those that belong to another Rigidbody nearer to
        // them.
        if (!old || NearestRigidbody(*c) != &rb) continue;
        if (old->trigger) {
            if (old->rigidbody != &rb) {
                old->rigidbody = &rb;
                Build(*old);
            }
            continue;
        }
        // The collider was part of a Rigidbody further up, which stays and is rebuilt without this
        // box. Otherwise it was a static body of its own, which has no further use.
        if (old->rigidbody) {
            std::erase(old->colliders, c);
            Build(*old);
        } else {
            DestroyBody(*old);
        }
        b.colliders.push_back(c);
        c->body_ = &b;
    }
    Build(b);
    // The speeds kept while out of the world are handed over after Build, because a new object
    // starts at rest.
    if (b.kind == BodyKind::Dynamic) {
        b.object->setLinearVelocity(ToBt(rb.velocity_));
        b.object->setAngularVelocity(ToBt(rb.angularVelocity_));
    }
    // Cleared for a kinematic body too, so old speeds cannot return at a later entry.
    rb.velocity_ = {};
    rb.angularVelocity_ = {};
}

void PhysicsWorld::Impl::RemoveRigidbody(Rigidbody& rb) {
    PhysicsBody* b = rb.body_;
    if (!b) return;
    // Cleared first so that NearestRigidbody passes over this one when its triggers and boxes look
    // for a new owner below.
    rb.body_ = nullptr;
    // A copy, because DestroyBody frees the body together with its list.
    const std::vector<Collider*> colliders = b->colliders;
    for (Collider* c : colliders) c->body_ = nullptr;
    DestroyBody(*b);
    for (auto& t : bodies) {
        if (!t->trigger || t->rigidbody != &rb) continue;
        // A trigger body holds exactly one collider, so front() exists. With no Rigidbody further
        // up the result is nullptr, and Build makes the trigger static.
        t->rigidbody = NearestRigidbody(*t->colliders.front());
        Build(*t);
    }
    // Its boxes go to the next Rigidbody up, or become static.
    for (Collider* c : colliders) AddCollider(*c);
}

// --- Building the simulation's object ---

ColliderSnapshot PhysicsWorld::Impl::Snapshot(const Collider& c, const SceneObject& owner) {
    // Records what the placing of a box depends on, for Unchanged to compare later. The chain runs
    // from the collider's object up to, but not including, the owner, and is empty when they are
    // the same object.
    ColliderSnapshot s;
    c.Box(s.size, s.center);
    s.shapeChanges = c.shapeChanges_;
    s.lossyScale = c.Object().LossyScale();
    s.ownerScale = owner.LossyScale();
    for (const SceneObject* o = &c.Object(); o && o != &owner; o = o->Parent())
        s.chain.push_back(
            {o->LocalPosition(), o->LocalRotation(), o->LocalScale(), o->TransformStamp()});
    return s;
}

// Cheap tests come first: counters and stamps, then values. The owner's own position and rotation
// are not compared, since moving the whole body leaves its shape as it was.
bool PhysicsWorld::Impl::Unchanged(const Collider& c, ColliderSnapshot& s, const SceneObject& owner,
                                   const Vec3& ownerScale) {
    if (c.shapeChanges_ != s.shapeChanges) {
        Vec3 size, center;
        c.Box(size, center);
        if (!(size == s.size && center == s.center)) return false;
        s.shapeChanges = c.shapeChanges_;  // set again to what it was
    }
    bool sameStamps = true;
    std::size_t i = 0;
    for (const SceneObject* o = &c.Object(); o && o != &owner; o = o->Parent(), ++i) {
        // More objects lie between collider and owner than were recorded, so the hierarchy has
        // changed; the check after the loop catches fewer.
        if (i >= s.chain.size()) return false;
        detail::LocalPose& pose = s.chain[i];
        if (o->TransformStamp() == pose.stamp) continue;
        sameStamps = false;
        // A new stamp may come from writing the same pose again. Only different values force a
        // rebuild; equal ones just renew the stamp.
        if (!(o->LocalPosition() == pose.position && o->LocalRotation() == pose.rotation &&
              o->LocalScale() == pose.scale))
            return false;
        pose.stamp = o->TransformStamp();
    }
    if (i != s.chain.size()) return false;
    // The collider's scale is the owner's times the same bits down the same objects: the same
    // bits again, without the walk up to the root.
    if (&c.Object() == &owner) return ownerScale == s.lossyScale;
    if (sameStamps && SameBits(ownerScale, s.ownerScale)) return true;
    return c.Object().LossyScale() == s.lossyScale;
}

// Makes the Bullet object anew from the components, whatever was there before. It is also the only
// place that fills `built`, so every change to `colliders` must be followed by a call.
void PhysicsWorld::Impl::Build(PhysicsBody& b) {
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    // Read before `kind` is overwritten below.
    const bool wasDynamic = b.object && b.kind == BodyKind::Dynamic;
    if (b.object) {
        linear = b.object->getLinearVelocity();
        angular = b.object->getAngularVelocity();
        if (b.inWorld) WakeTouching(b.object.get());
        LeaveWorld(b);
        b.object.reset();
    }
    // The old object pointed to this shape, and a compound points to its boxes, so they are freed
    // in that order.
    b.shape.reset();
    b.boxes.clear();
    b.built.clear();
    b.compound = false;

    const Rigidbody* rb = b.rigidbody;
    if (b.trigger)
        b.kind = rb ? BodyKind::Kinematic : BodyKind::Static;
    else if (rb)
        b.kind = rb->isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    else
        b.kind = BodyKind::Static;
    b.layer = ClampLayer(b.owner->Layer());

    const Vec3 position = b.owner->Position();
    const Quat rawRotation = b.owner->Rotation();
    const Quat rotation = rawRotation.Normalized();
    b.lastPosition = position;
    // Kept as the object reports it, not normalised, so reading an unmoved object again gives an
    // equal value.
    b.lastRotation = rawRotation;

    // Each box, placed in the owner's space.
    struct Placed {
        btTransform local;
        btVector3 half;
        bool identity;
    };
    std::vector<Placed> placed;
    float minHalf = 1e30f;
    for (Collider* c : b.colliders) {
        b.built.push_back(Snapshot(*c, *b.owner));
        const ColliderSnapshot& s = b.built.back();
        const SceneObject& o = c->Object();
        // Abs copes with mirrored scales: size (2, 1, 1) at scale (-1.5, 1, 1) gives half extents
        // (1.5, 0.5, 0.5). The floor below keeps a flat box from having no thickness.
        Vec3 half = Scale(Abs(s.size), Abs(s.lossyScale)) * 0.5f;
        half = {std::max(half.x, kMinHalfExtent), std::max(half.y, kMinHalfExtent),
                std::max(half.z, kMinHalfExtent)};
        minHalf = std::min({minHalf, half.x, half.y, half.z});
        Quat relRotation = Quat::Identity();
        Vec3 relPosition{};
        if (&o != b.owner) {
            // Only rotation and position are made relative. The body carries no scale, so offsets
            // stay in world units: owner at x = 1, collider at x = 3, centre 0.5 and scale 2, all
            // unrotated, give 2 + 1 = 3.
            relRotation = (rotation.Inverse() * o.Rotation()).Normalized();
            relPosition = rotation.Inverse() * (o.Position() - position);
        }
        const Vec3 offset = relPosition + relRotation * Scale(s.center, s.lossyScale);
        placed.push_back({MakeTransform(offset, relRotation), ToBt(half),
                          offset == Vec3{} && relRotation == Quat::Identity()});
    }
    auto makeBox = [](const btVector3& half) {
        auto box = std::make_unique<btBoxShape>(half);
        const btScalar smallest = std::min({half.x(), half.y(), half.z()});
        // Bullet keeps the margin inside the box, so a thin box needs a smaller one: a smallest
        // half extent of 0.02 gets 0.01 if that is below kBoxMargin.
        if (smallest * 0.5f < kBoxMargin) box->setMargin(smallest * 0.5f);
        return box;
    };
    if (placed.empty()) {
        // Bullet needs some shape even for a Rigidbody without colliders; this one moves but
        // touches nothing.
        b.shape = std::make_unique<btEmptyShape>();
    } else if (placed.size() == 1 && placed[0].identity) {
        // A lone box exactly on the owner's origin needs no compound. One that is shifted or
        // turned takes the branch below, which keeps the body's origin, its centre of mass, at the
        // owner.
        b.shape = makeBox(placed[0].half);
    } else {
        auto compound =
            std::make_unique<btCompoundShape>(true, static_cast<int>(placed.size()));
        for (const Placed& p : placed) {
            auto box = makeBox(p.half);
            compound->addChildShape(p.local, box.get());
            // The compound holds bare pointers, so the body must own the boxes.
            b.boxes.push_back(std::move(box));
        }
        b.shape = std::move(compound);
        b.compound = true;
    }

    const bool dynamic = b.kind == BodyKind::Dynamic;
    // Bullet takes mass 0 to mean immovable, so a dynamic body gets at least 0.0001.
    const float mass = dynamic ? std::max(rb->mass, 1e-4f) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) {
        // An empty shape has no inertia to offer, so that of a solid cube of edge 1 stands in:
        // mass 3 gives 0.5 about each axis.
        if (placed.empty())
            inertia = btVector3(1, 1, 1) * (mass / 6.0f);
        else
            b.shape->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape.get(), inertia);
    info.m_startWorldTransform = MakeTransform(position, rotation);
    b.object = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b.object;
    body.setUserPointer(&b);
    int flags = body.getCollisionFlags();
    if (b.kind == BodyKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    // No value in the documented ranges equals -1, so the Apply calls write everything to the new
    // object.
    b.appliedBounciness = b.appliedFriction = -1;
    b.appliedLinearDamping = b.appliedAngularDamping = -1;
    b.appliedSleepLinear = b.appliedSleepAngular = -1;
    if (dynamic) {
        ApplyDamping(b);
        // The flag must be there before JoinWorld, because addRigidBody gives the world's gravity
        // to dynamic bodies without it.
        if (!rb->useGravity) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (rb->continuousCollision && !b.compound && !placed.empty()) {
            // For a die of edge 1 the smallest half extent is 0.5: the sweep starts when one step
            // moves it more than 0.25, using a sphere of radius 0.4 that fits inside the box.
            body.setCcdMotionThreshold(minHalf * 0.5f);
            body.setCcdSweptSphereRadius(minHalf * 0.8f);
        }
    }
    ApplyMaterial(b);
    // A body under a hidden part of the scene waits outside the world until it is shown.
    if (!b.paused) JoinWorld(b);
    if (dynamic) {
        // Also reaches a paused body, which has not been through addRigidBody.
        body.setGravity(rb->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        // Speeds carry over only from dynamic to dynamic; a body that was kinematic starts at
        // rest.
        if (wasDynamic) {
            body.setLinearVelocity(linear);
            body.setAngularVelocity(angular);
        }
        body.activate(true);
    }
    if (b.kind == BodyKind::Kinematic) {
        // Keeps Bullet's own timer from putting a body moved by code to sleep.
        body.forceActivationState(DISABLE_DEACTIVATION);
        b.idleSteps = 0;
    }
    if (rb && !b.trigger) {
        // The authored mass is stored, not the raised one. A mass of 0 would otherwise differ from
        // its record at every check and rebuild the body each time.
        b.builtMass = rb->mass;
        b.builtKinematic = rb->isKinematic;
        b.builtGravity = rb->useGravity;
        b.builtContinuous = rb->continuousCollision;
    }
}

void PhysicsWorld::Impl::ReadPose(PhysicsBody& b) {
    // The same objects with the same stamps up the chain give the same world pose.
    std::size_t i = 0;
    const SceneObject* o = b.owner;
    for (; o && i < b.poseChain.size(); o = o->Parent(), ++i) {
        const PoseLink& link = b.poseChain[i];
        if (link.object != o || link.stamp != o->TransformStamp()) break;
    }
    // The cached pose holds only if the walk reached the root and used up the whole recorded
    // chain. An empty chain means nothing was read yet.
    if (!o && i == b.poseChain.size() && i > 0) return;
    b.poseRenewed = true;
    b.pose = b.owner->World();
    b.poseChain.clear();
    for (o = b.owner; o; o = o->Parent()) b.poseChain.push_back({o, o->TransformStamp()});
}

bool PhysicsWorld::Impl::NeedsRebuild(PhysicsBody& b) const {
    // Comes first because the comparison below uses the scale in `b.pose`.
    ReadPose(b);
    for (std::size_t i = 0; i < b.colliders.size(); ++i)
        if (!Unchanged(*b.colliders[i], b.built[i], *b.owner, b.pose.scale)) return true;
    // Only fields that need a new object are listed; damping, sleep thresholds and material can be
    // changed on the existing one.
    if (b.rigidbody && !b.trigger) {
        const Rigidbody& rb = *b.rigidbody;
        if (rb.mass != b.builtMass || rb.isKinematic != b.builtKinematic ||
            rb.useGravity != b.builtGravity || rb.continuousCollision != b.builtContinuous)
            return true;
    }
    return false;
}

void PhysicsWorld::Impl::ApplyMaterial(PhysicsBody& b) {
    const std::shared_ptr<PhysicMaterial>* chosen = &defaultMaterial;
    for (Collider* c : b.colliders) {
        if (c->material) {
            chosen = &c->material;
            break;
        }
    }
    if (b.material != *chosen) b.material = *chosen;
    // Set only on a change: the materials' values rarely move, and a die's body is looked at
    // every step.
    const float bounciness = b.material->Bounciness();
    const float friction = b.material->Friction();
    // Values are compared, not the material pointer, since a shared material can change in place.
    if (bounciness != b.appliedBounciness) {
        b.object->setRestitution(bounciness);
        b.appliedBounciness = bounciness;
    }
    if (friction != b.appliedFriction) {
        b.object->setFriction(friction);
        b.appliedFriction = friction;
    }
}

// Needs a Rigidbody; Build calls it for dynamic bodies only.
void PhysicsWorld::Impl::ApplyDamping(PhysicsBody& b) {
    const Rigidbody& rb = *b.rigidbody;
    if (rb.linearDamping != b.appliedLinearDamping || rb.angularDamping != b.appliedAngularDamping) {
        b.object->setDamping(rb.linearDamping, rb.angularDamping);
        // Bullet clamps damping to 0..1. Recording the authored number means that 1.5 is written
        // once, not at every call.
        b.appliedLinearDamping = rb.linearDamping;
        b.appliedAngularDamping = rb.angularDamping;
    }
    if (rb.sleepLinearThreshold != b.appliedSleepLinear ||
        rb.sleepAngularThreshold != b.appliedSleepAngular) {
        // Bullet lets the sleep timer run only while both speeds are below their thresholds.
        b.object->setSleepingThresholds(rb.sleepLinearThreshold, rb.sleepAngularThreshold);
        b.appliedSleepLinear = rb.sleepLinearThreshold;
        b.appliedSleepAngular = rb.sleepAngularThreshold;
    }
}

}  // namespace rt
