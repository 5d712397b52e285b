/*
 * Runs boxes and rigid bodies in a Bullet world and carries poses both ways between it and the
 * scene objects. Enabled Collider and Rigidbody components register with PhysicsWorld::Impl, which
 * groups them into PhysicsBody records and builds one Bullet body for each. BeginFrameSteps must
 * come before a frame's FixedStep calls, so that kinematic moves are spread over them. Each step
 * takes over what the game changed, simulates, writes poses back and queues new trigger overlaps.
 * DeliverEvents later hands these to the components, whose handlers may remove colliders
 * meanwhile.
 */
#include "platform/physics.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/scene_object.h"

namespace rt {

namespace detail {

// Static bodies stay where their object is put, kinematic ones follow their object or a target,
// and dynamic ones are moved by the simulation and move their object.
enum class BodyKind { Static, Kinematic, Dynamic };

// One object's local transform when its box was placed in a Rigidbody's shape.
struct LocalPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// What a collider looked like when its body was built; a difference means a rebuild.
struct ColliderSnapshot {
    Vec3 size;
    Vec3 center;
    Vec3 lossyScale;
    std::vector<LocalPose> chain;  // from the collider's object up to the body's object
};

// One collision object of the simulation and the components it stands for.
struct PhysicsBody {
    std::uint64_t serial = 0;  // orders overlaps the same way in every run
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    SceneObject* owner = nullptr;      // the object whose transform the body has
    Rigidbody* rigidbody = nullptr;    // the Rigidbody it is, or that a trigger moves with
    std::vector<Collider*> colliders;  // in the order of the compound's children
    // One snapshot per collider at the same index, which NeedsRebuild relies on; a change to
    // `colliders` must therefore be followed by Build.
    std::vector<ColliderSnapshot> built;
    // Members are destroyed in reverse order, so the Bullet body below goes before the shape it
    // points to but does not own.
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btBoxShape>> boxes;  // children of a compound shape
    // Null between NewBody and the first Build. Its user pointer leads back to this record, so the
    // record must keep its address.
    std::unique_ptr<btRigidBody> object;
    // When true, the shape's child indices match the indices of `colliders`.
    bool compound = false;
    int layer = 0;
    // Holding a share keeps the material alive for the combine callbacks, which read it during a
    // step.
    std::shared_ptr<PhysicMaterial> material;

    // The owner's world transform as last written or seen; a change made by the game moves
    // the body.
    Vec3 lastPosition;
    // Kept as the object reports it, not normalised, so that an untouched object compares equal.
    Quat lastRotation;

    // The Rigidbody's fields the body was built with.
    float builtMass = 0;
    bool builtKinematic = false;
    bool builtGravity = true;
    bool builtContinuous = true;

    // A kinematic body's place for the next step, and steps since it last moved.
    bool hasTarget = false;
    // Position and rotation are both valid whenever hasTarget is set; a call that gives only one
    // fills the other from the body's current pose.
    Vec3 targetPosition;
    Quat targetRotation;
    int idleSteps = 0;
    // The move under way, spread evenly over the steps left in the frame it was made for, so
    // a slow frame does not turn a swing into one hard shove.
    int moveStepsLeft = 0;
    btVector3 moveEndPosition{0, 0, 0};
    btQuaternion moveEndRotation{0, 0, 0, 1};
};

}  // namespace detail

using detail::BodyKind;
using detail::ColliderSnapshot;
using detail::PhysicsBody;

namespace {

// Each layer is one bit of a 32-bit row in LayerMatrix, so a higher count needs a wider row type.
constexpr int kLayers = 32;
// Gives a flat or zero-sized box some thickness: it ends up at least 0.002 across.
constexpr float kMinHalfExtent = 0.001f;
constexpr float kBoxMargin = 0.04f;  // the simulation's usual skin; thinner boxes get less

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
// Bullet expects unit rotations. A rotation of zero length becomes the identity.
btTransform MakeTransform(Vec3 position, Quat rotation) {
    return btTransform(ToBt(rotation.Normalized()), ToBt(position));
}
Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
// Keeps the row index and the shift in ShouldMeet in range: layer 40 acts as 31 and layer -1 as 0.
int ClampLayer(int layer) {
    return std::clamp(layer, 0, kLayers - 1);
}

// Works for objects made by Build, which sets the user pointer; null passes through, so callers
// test the result only.
PhysicsBody* BodyOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}
PhysicsBody* BodyOf(const btBroadphaseProxy* proxy) {
    return proxy ? BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) : nullptr;
}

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
    return (x + y) * 0.5f;
}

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

using LayerMatrix = std::array<std::uint32_t, kLayers>;

// Whether two bodies may touch at all: the layer matrix, and no work on pairs that can neither
// move each other nor report an enter.
bool ShouldMeet(const PhysicsBody& a, const PhysicsBody& b, const LayerMatrix& matrix) {
    if (&a == &b) return false;
    if (a.rigidbody && a.rigidbody == b.rigidbody) return false;  // a body and its own trigger
    // One direction is enough because SetLayerCollision keeps the matrix symmetric.
    if (((matrix[static_cast<std::size_t>(a.layer)] >> b.layer) & 1u) == 0) return false;
    if (a.kind == BodyKind::Dynamic || b.kind == BodyKind::Dynamic) return true;
    if (a.kind == BodyKind::Static && b.kind == BodyKind::Static) return false;
    // What remains has at least one kinematic body and no dynamic one, so nothing can be pushed
    // and only a trigger makes the pair worth tracking.
    return a.trigger || b.trigger;
}

// Bullet asks this when two bounding boxes start to overlap and then keeps the accepted pair. A
// later change of layer or matrix is therefore not noticed by itself and needs Refilter.
struct LayerFilter final : btOverlapFilterCallback {
    const LayerMatrix* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override {
        const PhysicsBody* a = BodyOf(proxy0);
        const PhysicsBody* b = BodyOf(proxy1);
        // With a callback installed, Bullet ignores its own group and mask bits, so objects
        // without a record meet everything.
        if (!a || !b) return true;
        return ShouldMeet(*a, *b, *matrix);
    }
};

// Every collider on `object` and below it, several per object allowed, in tree order.
void CollectColliders(SceneObject& object, std::vector<Collider*>& out) {
    // Disabled colliders are collected as well; AddRigidbody skips those that have no body.
    for (auto& c : object.Components())
        if (auto* collider = dynamic_cast<Collider*>(c.get())) out.push_back(collider);
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (SceneObject* child = object.Child(i)) CollectColliders(*child, out);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Materials

PhysicMaterial::PhysicMaterial(float bounciness, float friction)
    : bounciness_(std::clamp(bounciness, 0.0f, 1.0f)), friction_(std::max(friction, 0.0f)) {}

std::shared_ptr<PhysicMaterial> PhysicMaterial::Make(float bounciness, float friction) {
    return std::make_shared<PhysicMaterial>(bounciness, friction);
}

// Reaches bodies that use this material at their next step, when PreStep applies materials again.
void PhysicMaterial::SetBounciness(float bounciness) {
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
}

void PhysicMaterial::SetFriction(float friction) {
    friction_ = std::max(friction, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// The world's inside

struct PhysicsWorld::Impl {
    struct Enter {
        Collider* a = nullptr;  // both cleared when either stops being live before delivery
        Collider* b = nullptr;
    };

    // The order of these members matters: the world takes pointers to the four before it, so it
    // must be built last and destroyed first.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerMatrix matrix{};
    LayerFilter filter;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    float sleepDelay = 2.0f;
    std::shared_ptr<PhysicMaterial> defaultMaterial = PhysicMaterial::Make();
    std::vector<std::unique_ptr<PhysicsBody>> bodies;  // in the order they entered
    std::uint64_t nextSerial = 1;
    // Counted by NewBody and DestroyBody; at zero, CollectEnters skips the search through the
    // contacts.
    std::size_t triggerBodies = 0;
    std::set<std::pair<std::uint64_t, std::uint64_t>> overlaps;  // trigger pairs touching now
    // Enters found by the steps since the last delivery.
    std::vector<Enter> pending;
    // The batch on DeliverEvents' stack while it runs, null otherwise. ForgetEnters needs it to
    // reach enters already taken out of `pending`.
    std::vector<Enter>* delivering = nullptr;
    bool stepping = false;
    // The fixed steps of the current frame, and how many of them have run.
    int frameSteps = 1;
    int frameStep = 0;

    Impl() {
        // Every layer meets every layer until SetLayerCollision clears a bit.
        matrix.fill(0xFFFFFFFFu);
        filter.matrix = &matrix;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(ToBt(gravity));
        // Pairs are visited in the order of their bodies, not of their history, and bodies at
        // rest keep their bounds instead of refreshing them every step.
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        world.setForceUpdateAllAabbs(false);
        // These callbacks are global to Bullet and shared by all its worlds. They find the
        // materials through the bodies' user pointers, so they need no state of this world.
        gCalculateCombinedRestitutionCallback = &CombineBounciness;
        gCalculateCombinedFrictionCallback = &CombineFriction;
    }

    // Components may outlive the world. Their back pointers are cleared here because their
    // destructors would otherwise call into an Impl that is gone.
    ~Impl() {
        for (auto& b : bodies) {
            if (b->object) world.removeRigidBody(b->object.get());
            for (Collider* c : b->colliders) {
                c->body_ = nullptr;
                c->world_ = nullptr;
            }
            // A trigger record only refers to a Rigidbody; the Rigidbody's own record clears its
            // pointers.
            if (b->rigidbody && !b->trigger) {
                b->rigidbody->body_ = nullptr;
                b->rigidbody->world_ = nullptr;
            }
        }
        bodies.clear();
    }

    // --- Which body a component belongs to ---

    static Rigidbody* NearestRigidbody(const Collider& c) {
        // Starts at the collider's own object and goes up. A Rigidbody without a body, such as a
        // disabled one, is passed over in favour of one further up.
        for (const SceneObject* o = &c.Object(); o; o = o->Parent())
            for (auto& comp : o->Components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->body_) return rb;
        return nullptr;
    }

    // The reference stays valid while `bodies` grows because each record is allocated on its own.
    // The caller still has to attach the components and call Build.
    PhysicsBody& NewBody(SceneObject& owner, Rigidbody* rigidbody, bool trigger) {
        auto owned = std::make_unique<PhysicsBody>();
        // Serials are not reused, so an overlap key cannot match a body created later.
        owned->serial = nextSerial++;
        owned->owner = &owner;
        owned->rigidbody = rigidbody;
        owned->trigger = trigger;
        if (trigger) ++triggerBodies;
        bodies.push_back(std::move(owned));
        return *bodies.back();
    }

    // Wakes the dynamic bodies touching `object`, which is about to leave or change: what rests
    // on a die that is hidden must fall.
    void WakeTouching(const btCollisionObject* object) {
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // Bullet also keeps manifolds for pairs whose bounds overlap without touching; these
            // have no contact points.
            if (m->getNumContacts() == 0) continue;
            // Null when the manifold does not involve `object`, which BodyOf passes on as null.
            const btCollisionObject* other = m->getBody0() == object   ? m->getBody1()
                                             : m->getBody1() == object ? m->getBody0()
                                                                       : nullptr;
            PhysicsBody* b = BodyOf(other);
            if (b && b->kind == BodyKind::Dynamic) b->object->activate(true);
        }
    }

    // Waking comes first because removing the body also drops its manifolds. `b` is gone after the
    // last line, so callers clear the components' pointers to it beforehand or redirect them
    // afterwards.
    void DestroyBody(PhysicsBody& b) {
        if (b.object) {
            WakeTouching(b.object.get());
            world.removeRigidBody(b.object.get());
        }
        if (b.trigger) --triggerBodies;
        std::erase_if(overlaps,
                      [&](const auto& p) { return p.first == b.serial || p.second == b.serial; });
        std::erase_if(bodies, [&](const auto& owned) { return owned.get() == &b; });
    }

    void AddCollider(Collider& c) {
        Rigidbody* rb = NearestRigidbody(c);
        // A solid collider below a Rigidbody becomes part of that body's shape. A trigger keeps a
        // body of its own, since the flag that turns off contact response applies to a whole body,
        // and only notes the Rigidbody it moves with.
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

    void RemoveCollider(Collider& c) {
        PhysicsBody* b = c.body_;
        if (!b) return;
        c.body_ = nullptr;
        ForgetEnters(&c);
        // The Rigidbody's body lives on without this box, with an empty shape if it was the last.
        // Static and trigger bodies stand for a single collider and go with it.
        if (b->rigidbody && !b->trigger) {
            std::erase(b->colliders, &c);
            Build(*b);
        } else {
            DestroyBody(*b);
        }
    }

    void AddRigidbody(Rigidbody& rb) {
        PhysicsBody& b = NewBody(rb.Object(), &rb, false);
        // Must be set before the search below, because NearestRigidbody counts only Rigidbodies
        // that have a body.
        rb.body_ = &b;
        std::vector<Collider*> all;
        CollectColliders(rb.Object(), all);
        for (Collider* c : all) {
            PhysicsBody* old = c->body_;
            // Skips colliders that are not in the world and those that belong to another Rigidbody
            // lower in the tree.
            if (!old || NearestRigidbody(*c) != &rb) continue;
            if (old->trigger) {
                // The trigger keeps its body; the rebuild turns it kinematic if it was static
                // before.
                if (old->rigidbody != &rb) {
                    old->rigidbody = &rb;
                    Build(*old);
                }
                continue;
            }
            // The box was part of a Rigidbody further up, which is rebuilt without it, or it was a
            // static body, which goes.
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
        if (b.kind == BodyKind::Dynamic) {
            // Velocities set while there was no body waited in these fields. They are cleared
            // below in either case, so a kinematic body drops them.
            b.object->setLinearVelocity(ToBt(rb.velocity_));
            b.object->setAngularVelocity(ToBt(rb.angularVelocity_));
        }
        rb.velocity_ = {};
        rb.angularVelocity_ = {};
    }

    void RemoveRigidbody(Rigidbody& rb) {
        PhysicsBody* b = rb.body_;
        if (!b) return;
        // Cleared first so that NearestRigidbody passes this Rigidbody over in the searches below.
        rb.body_ = nullptr;
        // A copy, because DestroyBody frees the record that holds the list.
        const std::vector<Collider*> colliders = b->colliders;
        for (Collider* c : colliders) c->body_ = nullptr;
        DestroyBody(*b);
        for (auto& t : bodies) {
            if (!t->trigger || t->rigidbody != &rb) continue;
            // A trigger body has exactly one collider. The search may find a Rigidbody further up
            // or none, which makes the trigger static.
            t->rigidbody = NearestRigidbody(*t->colliders.front());
            Build(*t);
        }
        // Its boxes go to the next Rigidbody up, or become static.
        for (Collider* c : colliders) AddCollider(*c);
    }

    // Entries are blanked, not erased, because DeliverEvents and Notify hold indices into the
    // batch while handlers run.
    void ForgetEnters(const Collider* c) {
        auto clear = [c](std::vector<Enter>& list) {
            for (Enter& e : list)
                if (e.a == c || e.b == c) e.a = e.b = nullptr;
        };
        clear(pending);
        if (delivering) clear(*delivering);
    }

    // --- Building the simulation's object ---

    static ColliderSnapshot Snapshot(const Collider& c, const SceneObject& owner) {
        ColliderSnapshot s;
        c.Box(s.size, s.center);
        s.lossyScale = c.Object().LossyScale();
        for (const SceneObject* o = &c.Object(); o && o != &owner; o = o->Parent())
            s.chain.push_back({o->localPosition, o->localRotation, o->localScale});
        return s;
    }

    // Compares floats exactly, so the smallest change of a size, a scale or an object in between
    // means a rebuild. The owner's own position and rotation are left out: SyncTransform moves the
    // body for those.
    static bool Unchanged(const Collider& c, const ColliderSnapshot& s, const SceneObject& owner) {
        Vec3 size, center;
        c.Box(size, center);
        if (!(size == s.size && center == s.center)) return false;
        if (!(c.Object().LossyScale() == s.lossyScale)) return false;
        std::size_t i = 0;
        for (const SceneObject* o = &c.Object(); o && o != &owner; o = o->Parent(), ++i) {
            if (i >= s.chain.size()) return false;
            const detail::LocalPose& pose = s.chain[i];
            if (!(o->localPosition == pose.position && o->localRotation == pose.rotation &&
                  o->localScale == pose.scale))
                return false;
        }
        // A chain that is now shorter than the recorded one means the object was moved in the
        // tree.
        return i == s.chain.size();
    }

    // Makes the Bullet body anew from the components' current values. It runs for the first build
    // and after any change that cannot be applied in place; only the velocity of a dynamic body is
    // carried over.
    void Build(PhysicsBody& b) {
        btVector3 linear(0, 0, 0), angular(0, 0, 0);
        // Read before `kind` is worked out again below: a body that was kinematic until now starts
        // at rest.
        const bool wasDynamic = b.object && b.kind == BodyKind::Dynamic;
        if (b.object) {
            linear = b.object->getLinearVelocity();
            angular = b.object->getAngularVelocity();
            WakeTouching(b.object.get());
            world.removeRigidBody(b.object.get());
            // Released before the shape it points to.
            b.object.reset();
        }
        b.shape.reset();
        b.boxes.clear();
        b.built.clear();
        b.compound = false;

        const Rigidbody* rb = b.rigidbody;
        // A trigger with a Rigidbody is kinematic even if that Rigidbody is dynamic: it follows
        // its object and is not simulated.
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
            // Extents lose their sign: a size of (1, 2, 1) under scale (2, 1, -1) gives half
            // extents (1, 1, 0.5).
            Vec3 half = Scale(Abs(s.size), Abs(s.lossyScale)) * 0.5f;
            half = {std::max(half.x, kMinHalfExtent), std::max(half.y, kMinHalfExtent),
                    std::max(half.z, kMinHalfExtent)};
            minHalf = std::min({minHalf, half.x, half.y, half.z});
            Quat relRotation = Quat::Identity();
            Vec3 relPosition{};
            if (&o != b.owner) {
                // The collider's pose with the owner's rotation and position taken out. Scale is
                // not part of it, since the extents and the centre already carry it.
                relRotation = (rotation.Inverse() * o.Rotation()).Normalized();
                relPosition = rotation.Inverse() * (o.Position() - position);
            }
            // Unlike the extents, the centre keeps the sign of the scale, so a mirrored object has
            // its box on the other side.
            const Vec3 offset = relPosition + relRotation * Scale(s.center, s.lossyScale);
            placed.push_back({MakeTransform(offset, relRotation), ToBt(half),
                              offset == Vec3{} && relRotation == Quat::Identity()});
        }
        auto makeBox = [](const btVector3& half) {
            auto box = std::make_unique<btBoxShape>(half);
            const btScalar smallest = std::min({half.x(), half.y(), half.z()});
            // The margin may take at most half of the thinnest half extent: a half extent of 0.05
            // gets 0.025, while 0.08 and more keep the default.
            if (smallest * 0.5f < kBoxMargin) box->setMargin(smallest * 0.5f);
            return box;
        };
        if (placed.empty()) {
            // A Rigidbody without colliders still moves and falls but touches nothing.
            b.shape = std::make_unique<btEmptyShape>();
        } else if (placed.size() == 1 && placed[0].identity) {
            // A single box centred on its owner is used directly, which leaves continuous
            // collision available to it below.
            b.shape = makeBox(placed[0].half);
        } else {
            auto compound =
                std::make_unique<btCompoundShape>(true, static_cast<int>(placed.size()));
            for (const Placed& p : placed) {
                auto box = makeBox(p.half);
                // Children are added in the order of `colliders`, so ColliderAt can use the child
                // index of a contact.
                compound->addChildShape(p.local, box.get());
                b.boxes.push_back(std::move(box));
            }
            b.shape = std::move(compound);
            b.compound = true;
        }

        const bool dynamic = b.kind == BodyKind::Dynamic;
        // Bullet treats a mass of 0 as static, so a dynamic body gets at least a tiny one.
        const float mass = dynamic ? std::max(rb->mass, 1e-4f) : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (dynamic) {
            // An empty shape yields no inertia of its own, so that of a solid cube of side 1
            // stands in: a sixth of the mass about each axis.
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
        // Contacts are still found, which CollectEnters needs, but they push nothing.
        if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body.setCollisionFlags(flags);
        if (dynamic) {
            body.setDamping(rb->linearDamping, rb->angularDamping);
            body.setSleepingThresholds(rb->sleepLinearThreshold, rb->sleepAngularThreshold);
            if (!rb->useGravity) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            // Bullet sweeps convex shapes only, so compounds are left out. With a smallest half
            // extent of 0.5, a move of more than 0.25 in a step is swept with a sphere of radius
            // 0.4.
            if (rb->continuousCollision && !b.compound && !placed.empty()) {
                body.setCcdMotionThreshold(minHalf * 0.5f);
                body.setCcdSweptSphereRadius(minHalf * 0.8f);
            }
        }
        ApplyMaterial(b);
        world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        if (dynamic) {
            // Must follow addRigidBody, which gives the body the world's gravity unless its flag
            // forbids it.
            body.setGravity(rb->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
            if (wasDynamic) {
                body.setLinearVelocity(linear);
                body.setAngularVelocity(angular);
            }
            body.activate(true);
        }
        if (b.kind == BodyKind::Kinematic) {
            // Keeps Bullet from putting the body to sleep by itself; SyncTransform does so once it
            // has been idle.
            body.forceActivationState(DISABLE_DEACTIVATION);
            b.idleSteps = 0;
        }
        if (rb && !b.trigger) {
            b.builtMass = rb->mass;
            b.builtKinematic = rb->isKinematic;
            b.builtGravity = rb->useGravity;
            b.builtContinuous = rb->continuousCollision;
        }
    }

    // Damping and sleep thresholds are not compared, since PreStep copies them to dynamic bodies
    // at every step.
    bool NeedsRebuild(const PhysicsBody& b) const {
        for (std::size_t i = 0; i < b.colliders.size(); ++i)
            if (!Unchanged(*b.colliders[i], b.built[i], *b.owner)) return true;
        if (b.rigidbody && !b.trigger) {
            const Rigidbody& rb = *b.rigidbody;
            if (rb.mass != b.builtMass || rb.isKinematic != b.builtKinematic ||
                rb.useGravity != b.builtGravity || rb.continuousCollision != b.builtContinuous)
                return true;
        }
        return false;
    }

    void ApplyMaterial(PhysicsBody& b) {
        const std::shared_ptr<PhysicMaterial>* chosen = &defaultMaterial;
        // A body has one material: the first collider that brings one decides for all its boxes,
        // and the default serves when none does.
        for (Collider* c : b.colliders) {
            if (c->material) {
                chosen = &c->material;
                break;
            }
        }
        if (b.material != *chosen) b.material = *chosen;
        b.object->setRestitution(b.material->Bounciness());
        b.object->setFriction(b.material->Friction());
    }

    // --- Moving bodies ---

    void Teleport(PhysicsBody& b, const btTransform& t) {
        // Both transforms are set because Bullet derives a kinematic body's velocity from their
        // difference; a jump must not count as a fast move.
        b.object->setWorldTransform(t);
        b.object->setInterpolationWorldTransform(t);
        // The world does not refresh the bounds of resting bodies by itself, so a jump has to.
        world.updateSingleAabb(b.object.get());
    }

    // Puts the body's object where the body is, and remembers it as seen.
    static void WriteBack(PhysicsBody& b) {
        const btTransform& t = b.object->getWorldTransform();
        b.owner->SetPosition(FromBt(t.getOrigin()));
        b.owner->SetRotation(FromBt(t.getRotation()));
        // Read back from the object, not taken from `t`: storing the pose in the tree may round
        // it, and the difference would look like a move by the game at the next step.
        b.lastPosition = b.owner->Position();
        b.lastRotation = b.owner->Rotation();
    }

    // Bullet holds the interpolation velocities separately, so they are cleared as well.
    static void Stop(btRigidBody& body) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        body.clearForces();
    }

    void StartMove(PhysicsBody& b, int steps) {
        // The target is used up here; a new one may be set while the move is still under way.
        b.hasTarget = false;
        const btTransform end = MakeTransform(b.targetPosition, b.targetRotation);
        b.moveEndPosition = end.getOrigin();
        b.moveEndRotation = end.getRotation();
        b.moveStepsLeft = std::max(1, steps);
    }

    // Before a frame's steps: a kinematic body moved by the game since the last step (in
    // Update, or by MovePosition between frames) glides there over the frame's `steps`.
    void SpreadFrameMoves(int steps) {
        for (auto& owned : bodies) {
            PhysicsBody& b = *owned;
            // Triggers need no gliding, since they push nothing; SyncTransform takes them to their
            // object within one step.
            if (b.kind != BodyKind::Kinematic || b.trigger) continue;
            const Vec3 position = b.owner->Position();
            const Quat rotation = b.owner->Rotation();
            if (!(position == b.lastPosition && rotation == b.lastRotation)) {
                b.lastPosition = position;
                b.lastRotation = rotation;
                // A target given by MovePosition or MoveRotation wins over the object having been
                // moved.
                if (!b.hasTarget) {
                    b.hasTarget = true;
                    b.targetPosition = position;
                    b.targetRotation = rotation;
                }
            }
            if (b.hasTarget) StartMove(b, steps);
        }
    }

    void SyncTransform(PhysicsBody& b) {
        const Vec3 position = b.owner->Position();
        const Quat rotation = b.owner->Rotation();
        const bool moved = !(position == b.lastPosition && rotation == b.lastRotation);
        if (moved) {
            b.lastPosition = position;
            b.lastRotation = rotation;
        }
        switch (b.kind) {
            case BodyKind::Static:
                if (moved) Teleport(b, MakeTransform(position, rotation));
                break;
            case BodyKind::Dynamic:
                if (moved) {
                    // The body jumps but keeps its velocity; SetPositionAndRotation is the call
                    // that also stops it.
                    Teleport(b, MakeTransform(position, rotation));
                    b.object->activate(true);
                }
                break;
            case BodyKind::Kinematic:
                if (moved && !b.hasTarget) {
                    b.hasTarget = true;
                    b.targetPosition = position;
                    b.targetRotation = rotation;
                }
                // Made during this frame's steps (an animation posed at this step): reached
                // in this step.
                if (b.hasTarget) StartMove(b, 1);
                if (b.moveStepsLeft > 0) {
                    // The step derives the body's velocity from this move, so it pushes.
                    const btTransform& now = b.object->getWorldTransform();
                    btTransform next;
                    if (b.moveStepsLeft == 1) {
                        next.setOrigin(b.moveEndPosition);
                        next.setRotation(b.moveEndRotation);
                    } else {
                        // A share of what remains gives equal steps: with 4 steps left the body
                        // goes 1/4 of the way, then 1/3 and 1/2 of the rest. The last step sets
                        // the end itself, so no rounding is left over.
                        const btScalar share = btScalar(1) / btScalar(b.moveStepsLeft);
                        next.setOrigin(now.getOrigin().lerp(b.moveEndPosition, share));
                        next.setRotation(now.getRotation().slerp(b.moveEndRotation, share));
                    }
                    --b.moveStepsLeft;
                    b.object->setWorldTransform(next);
                    b.object->forceActivationState(DISABLE_DEACTIVATION);
                    b.idleSteps = 0;
                } else if (b.object->getActivationState() != ISLAND_SLEEPING &&
                           ++b.idleSteps >= 2) {
                    // Left alone: let it sleep, so what rests on it may sleep too.
                    b.object->setInterpolationWorldTransform(b.object->getWorldTransform());
                    // Clears the velocity of the last move, which would otherwise go on acting on
                    // whatever rests on the body.
                    Stop(*b.object);
                    b.object->forceActivationState(ISLAND_SLEEPING);
                }
                break;
        }
    }

    // --- Layers ---

    // Drops the pairs of `affected` bodies that may no longer meet and finds those that now may,
    // waking the dynamic bodies of every pair that changed.
    void Refilter(const std::vector<PhysicsBody*>& affected) {
        // Works on Bullet's pair cache directly, because bodies that stay where they are would not
        // have their pairs looked at again.
        btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
        std::vector<PhysicsBody*> woken;
        struct Remover final : btOverlapCallback {
            const std::vector<PhysicsBody*>* affected;
            const LayerMatrix* matrix;
            std::vector<PhysicsBody*>* woken;
            bool processOverlap(btBroadphasePair& pair) override {
                PhysicsBody* a = BodyOf(pair.m_pProxy0);
                PhysicsBody* b = BodyOf(pair.m_pProxy1);
                if (!a || !b) return false;
                const bool involved =
                    std::find(affected->begin(), affected->end(), a) != affected->end() ||
                    std::find(affected->begin(), affected->end(), b) != affected->end();
                if (!involved || ShouldMeet(*a, *b, *matrix)) return false;
                woken->push_back(a);
                woken->push_back(b);
                // Returning true makes Bullet drop the pair together with its contacts.
                return true;
            }
        } remover;
        remover.affected = &affected;
        remover.matrix = &matrix;
        remover.woken = &woken;
        cache->processAllOverlappingPairs(&remover, &dispatcher);

        struct Adder final : btBroadphaseAabbCallback {
            btBroadphaseProxy* self = nullptr;
            btOverlappingPairCache* cache = nullptr;
            std::vector<PhysicsBody*>* woken = nullptr;
            bool process(const btBroadphaseProxy* proxy) override {
                auto* other = const_cast<btBroadphaseProxy*>(proxy);
                if (other == self || cache->findPair(self, other)) return true;
                // Adding a pair asks LayerFilter first and yields null when the bodies may not
                // meet.
                if (cache->addOverlappingPair(self, other)) {
                    woken->push_back(BodyOf(self));
                    woken->push_back(BodyOf(other));
                }
                return true;
            }
        } adder;
        adder.cache = cache;
        adder.woken = &woken;
        for (PhysicsBody* b : affected) {
            btBroadphaseProxy* proxy = b->object->getBroadphaseHandle();
            if (!proxy) continue;
            adder.self = proxy;
            broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, adder);
        }
        // A body can be listed several times, and waking it again changes nothing.
        for (PhysicsBody* b : woken)
            if (b && b->kind == BodyKind::Dynamic) b->object->activate(true);
    }

    // --- The step ---

    void PreStep() {
        // This is a global of Bullet, so it is set before each step to the delay of this world.
        gDeactivationTime = sleepDelay;

        // A collider that became or stopped being a trigger changes body.
        std::vector<Collider*> flipped;
        // Collected first and moved afterwards, because RemoveCollider and AddCollider change the
        // lists walked here.
        for (auto& b : bodies)
            for (Collider* c : b->colliders)
                if (c->isTrigger != b->trigger) flipped.push_back(c);
        for (Collider* c : flipped) {
            RemoveCollider(*c);
            AddCollider(*c);
        }

        // A rebuild also places the body at its object's current pose and marks that pose as seen,
        // so SyncTransform finds no move afterwards.
        for (auto& b : bodies)
            if (NeedsRebuild(*b)) Build(*b);

        std::vector<PhysicsBody*> relayered;
        for (auto& owned : bodies) {
            PhysicsBody& b = *owned;
            const int layer = ClampLayer(b.owner->Layer());
            // A body rebuilt just above already has its new layer and fresh pairs, so it is not
            // listed.
            if (layer != b.layer) {
                b.layer = layer;
                relayered.push_back(&b);
            }
            ApplyMaterial(b);
            if (b.kind == BodyKind::Dynamic) {
                const Rigidbody& rb = *b.rigidbody;
                b.object->setDamping(rb.linearDamping, rb.angularDamping);
                b.object->setSleepingThresholds(rb.sleepLinearThreshold, rb.sleepAngularThreshold);
            }
            SyncTransform(b);
        }
        // Runs after all bodies are synced, so it tests up-to-date bounds, and once for all of
        // them.
        if (!relayered.empty()) Refilter(relayered);
    }

    void PostStep() {
        for (auto& owned : bodies) {
            PhysicsBody& b = *owned;
            // Triggers and static bodies follow their objects, so there is nothing to write back.
            if (b.trigger || b.kind == BodyKind::Static) continue;
            // Takes off what little speed was left when Bullet put the body to sleep, so it does
            // not drift on when woken.
            if (b.kind == BodyKind::Dynamic && b.object->getActivationState() == ISLAND_SLEEPING)
                Stop(*b.object);
            // Kinematic bodies are included: during a spread move the object is put back to the
            // place reached so far and arrives with the last step.
            WriteBack(b);
        }
    }

    // Contacts carry a child index only for compound shapes; otherwise the first collider stands
    // for the body.
    static Collider* ColliderAt(const PhysicsBody& b, int childIndex) {
        if (b.colliders.empty()) return nullptr;
        if (b.compound && childIndex >= 0 &&
            static_cast<std::size_t>(childIndex) < b.colliders.size())
            return b.colliders[static_cast<std::size_t>(childIndex)];
        return b.colliders.front();
    }

    void CollectEnters() {
        if (triggerBodies == 0) {
            // Forgotten so that a trigger added later starts with no old pairs.
            overlaps.clear();
            return;
        }
        std::set<std::pair<std::uint64_t, std::uint64_t>> now;
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const PhysicsBody* a = BodyOf(m->getBody0());
            const PhysicsBody* b = BodyOf(m->getBody1());
            if (!a || !b || (!a->trigger && !b->trigger)) continue;
            const btManifoldPoint* touching = nullptr;
            for (int p = 0; p < m->getNumContacts(); ++p) {
                // Bullet creates contact points slightly before shapes meet; only a negative
                // distance means they overlap.
                if (m->getContactPoint(p).getDistance() < 0) {
                    touching = &m->getContactPoint(p);
                    break;
                }
            }
            if (!touching) continue;
            // Ordered by serial, so the key is the same whichever way round Bullet lists the two
            // bodies.
            const std::pair<std::uint64_t, std::uint64_t> key = std::minmax(a->serial, b->serial);
            // A pair counts once per step however many boxes touch, and is new only if it was
            // absent in the last step. Bodies that part and meet again enter again.
            if (!now.insert(key).second || overlaps.count(key)) continue;
            Collider* ca = ColliderAt(*a, touching->m_index0);
            Collider* cb = ColliderAt(*b, touching->m_index1);
            if (ca && cb) pending.push_back({ca, cb});
        }
        overlaps = std::move(now);
    }

    // Calls OnTriggerEnter(other) on the live components of `self`'s object and of the object
    // of the Rigidbody it moves with; stops when either collider stops being live meanwhile.
    void Notify(std::vector<Enter>& batch, std::size_t index, bool first) {
        Collider* self = first ? batch[index].a : batch[index].b;
        SceneObject* targets[2] = {&self->Object(), nullptr};
        // Without this test, components on an object that has both the collider and the Rigidbody
        // would be called twice.
        if (Rigidbody* rb = self->AttachedRigidbody(); rb && &rb->Object() != targets[0])
            targets[1] = &rb->Object();
        for (SceneObject* target : targets) {
            if (!target) continue;
            // The size and the entry are read anew on each turn, because a handler may add or
            // remove components or disable either collider.
            for (std::size_t k = 0; k < target->Components().size(); ++k) {
                const Enter& e = batch[index];
                if (!e.a || !e.b) return;
                Component* comp = target->Components()[k].get();
                if (comp->IsLive()) comp->OnTriggerEnter(first ? *e.b : *e.a);
            }
        }
    }
};

// ---------------------------------------------------------------------------------------------
// The world

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

// Finds the runtime's physics world or installs one, replacing any other fixed-step system. Get,
// in contrast, returns null when there is none.
PhysicsWorld& PhysicsWorld::Of(Runtime& runtime) {
    if (auto* world = dynamic_cast<PhysicsWorld*>(runtime.GetFixedStepSystem())) return *world;
    if (runtime.GetFixedStepSystem())
        Log::Warning("The runtime's fixed-step system was replaced by the physics world");
    auto owned = std::make_unique<PhysicsWorld>();
    PhysicsWorld& world = *owned;
    runtime.SetFixedStepSystem(std::move(owned));
    return world;
}

PhysicsWorld* PhysicsWorld::Get() {
    if (!Runtime::Exists()) return nullptr;
    return dynamic_cast<PhysicsWorld*>(Runtime::Current().GetFixedStepSystem());
}

Vec3 PhysicsWorld::Gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));
    // Every body, awake or not: a sleeping die falls with the new gravity once it wakes.
    for (auto& b : impl_->bodies)
        if (b->kind == BodyKind::Dynamic && b->rigidbody->useGravity)
            b->object->setGravity(ToBt(gravity));
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) {
        Log::Warning("Layer collision " + std::to_string(a) + " with " + std::to_string(b) +
                     " ignored: layers are 0 to 31");
        return;
    }
    if (GetLayerCollision(a, b) == collide) return;
    // Writes both directions, as ShouldMeet reads only one: separating layers 3 and 5 clears bit 5
    // in row 3 and bit 3 in row 5.
    auto set = [&](int row, int column) {
        auto& bits = impl_->matrix[static_cast<std::size_t>(row)];
        if (collide)
            bits |= 1u << column;
        else
            bits &= ~(1u << column);
    };
    set(a, b);
    set(b, a);
    // Only bodies on the two layers can gain or lose pairs.
    std::vector<PhysicsBody*> affected;
    for (auto& body : impl_->bodies)
        if (body->layer == a || body->layer == b) affected.push_back(body.get());
    if (!affected.empty()) impl_->Refilter(affected);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return false;
    return ((impl_->matrix[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
}

float PhysicsWorld::SleepDelay() const {
    return impl_->sleepDelay;
}

// Takes effect at the next step, when PreStep passes it to Bullet.
void PhysicsWorld::SetSleepDelay(float seconds) {
    impl_->sleepDelay = std::max(seconds, 0.0f);
}

const std::shared_ptr<PhysicMaterial>& PhysicsWorld::DefaultMaterial() const {
    return impl_->defaultMaterial;
}

std::size_t PhysicsWorld::BodyCount() const {
    return impl_->bodies.size();
}

bool PhysicsWorld::Stepping() const {
    return impl_->stepping;
}

void PhysicsWorld::FixedStep(float seconds) {
    // Written this way round so that NaN is refused along with zero and negative times.
    if (!(seconds > 0)) return;
    Impl& im = *impl_;
    im.PreStep();
    im.stepping = true;
    // One step of exactly `seconds`: no sub-steps and no interpolated transforms.
    im.world.stepSimulation(seconds, 0, seconds);
    im.stepping = false;
    im.PostStep();
    im.CollectEnters();
    ++im.frameStep;
}

void PhysicsWorld::BeginFrameSteps(int steps) {
    impl_->frameSteps = std::max(1, steps);
    impl_->frameStep = 0;
    // A frame with no step leaves the moves for the next frame's steps.
    if (steps > 0) impl_->SpreadFrameMoves(steps);
}

void PhysicsWorld::DeliverEvents() {
    Impl& im = *impl_;
    if (im.pending.empty()) return;
    std::vector<Impl::Enter> batch;
    // Taken out first, so that `pending` is empty and free for new enters while the handlers run.
    batch.swap(im.pending);
    im.delivering = &batch;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (!batch[i].a || !batch[i].b) continue;
        im.Notify(batch, i, true);
        // The first collider's handlers may have removed either one, so the entry is tested again
        // before the second is told.
        if (!batch[i].a || !batch[i].b) continue;
        im.Notify(batch, i, false);
    }
    im.delivering = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Colliders

Collider::~Collider() {
    // Covers a collider destroyed while still enabled; after OnDisable the body pointer is null
    // and this does nothing.
    if (world_ && body_) world_->impl_->RemoveCollider(*this);
}

const std::string& Collider::Tag() const {
    return Object().Tag();
}

// Null for a static collider. For a trigger it is the Rigidbody it moves with, although the two
// have separate bodies.
Rigidbody* Collider::AttachedRigidbody() const {
    return body_ ? body_->rigidbody : nullptr;
}

// The first component enabled in a runtime creates its physics world.
void Collider::OnEnable() {
    world_ = &PhysicsWorld::Of(Object().GetRuntime());
    world_->impl_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_ && body_) world_->impl_->RemoveCollider(*this);
}

BoxCollider::BoxCollider(Vec3 boxSize, Vec3 boxCenter, bool trigger)
    : size(boxSize), center(boxCenter) {
    isTrigger = trigger;
}

void BoxCollider::Box(Vec3& outSize, Vec3& outCenter) const {
    outSize = size;
    outCenter = center;
}

// ---------------------------------------------------------------------------------------------
// Rigid bodies

Rigidbody::~Rigidbody() {
    if (world_ && body_) world_->impl_->RemoveRigidbody(*this);
}

void Rigidbody::OnEnable() {
    world_ = &PhysicsWorld::Of(Object().GetRuntime());
    world_->impl_->AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
    if (world_ && body_) world_->impl_->RemoveRigidbody(*this);
}

Vec3 Rigidbody::Velocity() const {
    if (!body_ || IsSleeping()) return {};
    return FromBt(body_->object->getLinearVelocity());
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    // Without a body the value waits until AddRigidbody applies it.
    if (!body_) {
        velocity_ = velocity;
        return;
    }
    if (body_->kind != BodyKind::Dynamic) return;
    body_->object->setLinearVelocity(ToBt(velocity));
    // Setting zero leaves a sleeping body asleep.
    if (!(velocity == Vec3{})) body_->object->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
    if (!body_ || IsSleeping()) return {};
    return FromBt(body_->object->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(Vec3 radiansPerSecond) {
    if (!body_) {
        angularVelocity_ = radiansPerSecond;
        return;
    }
    if (body_->kind != BodyKind::Dynamic) return;
    body_->object->setAngularVelocity(ToBt(radiansPerSecond));
    if (!(radiansPerSecond == Vec3{})) body_->object->activate(true);
}

// Having no body counts as asleep, as does a disabled Rigidbody.
bool Rigidbody::IsSleeping() const {
    return !body_ || body_->object->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!body_) return;
    btRigidBody& body = *body_->object;
    if (body_->kind == BodyKind::Kinematic) {
        // Makes both transforms equal so that Bullet derives no velocity from an earlier move.
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body_->hasTarget = false;
    }
    PhysicsWorld::Impl::Stop(body);
    body.setDeactivationTime(0);
    body.forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (!body_) return;
    // A kinematic body goes back to the state in which Bullet leaves it awake, and its idle count
    // starts again.
    if (body_->kind == BodyKind::Kinematic) {
        body_->object->forceActivationState(DISABLE_DEACTIVATION);
        body_->idleSteps = 0;
    } else {
        body_->object->activate(true);
    }
}

void Rigidbody::MovePosition(Vec3 position) {
    if (!body_) {
        Object().SetPosition(position);
        return;
    }
    PhysicsBody& b = *body_;
    if (b.kind == BodyKind::Kinematic) {
        // Fills in the other half of the target, but only if MoveRotation has not set it already.
        if (!b.hasTarget) b.targetRotation = Rotation();
        b.hasTarget = true;
        b.targetPosition = position;
        return;
    }
    // A body that is not kinematic jumps at once instead of waiting for a step, and its object is
    // updated in the same call.
    btTransform t = b.object->getWorldTransform();
    t.setOrigin(ToBt(position));
    world_->impl_->Teleport(b, t);
    b.object->activate(true);
    PhysicsWorld::Impl::WriteBack(b);
}

void Rigidbody::MoveRotation(Quat rotation) {
    if (!body_) {
        Object().SetRotation(rotation);
        return;
    }
    PhysicsBody& b = *body_;
    if (b.kind == BodyKind::Kinematic) {
        // The counterpart of MovePosition: keeps a position it has already asked for.
        if (!b.hasTarget) b.targetPosition = Position();
        b.hasTarget = true;
        b.targetRotation = rotation;
        return;
    }
    btTransform t = b.object->getWorldTransform();
    t.setRotation(ToBt(rotation.Normalized()));
    world_->impl_->Teleport(b, t);
    b.object->activate(true);
    PhysicsWorld::Impl::WriteBack(b);
}

void Rigidbody::SetPositionAndRotation(Vec3 position, Quat rotation) {
    if (!body_) {
        Object().SetPosition(position);
        Object().SetRotation(rotation);
        velocity_ = {};
        angularVelocity_ = {};
        return;
    }
    PhysicsBody& b = *body_;
    // Drops a target not yet started, which would otherwise carry the body away at the next step.
    b.hasTarget = false;
    world_->impl_->Teleport(b, MakeTransform(position, rotation));
    PhysicsWorld::Impl::Stop(*b.object);
    WakeUp();
    PhysicsWorld::Impl::WriteBack(b);
}

// Bullet adds forces up and clears them after the step, so a lasting push needs a call for every
// step.
void Rigidbody::AddForce(Vec3 force) {
    if (!body_ || body_->kind != BodyKind::Dynamic) return;
    body_->object->applyCentralForce(ToBt(force));
    body_->object->activate(true);
}

void Rigidbody::AddTorque(Vec3 torque) {
    if (!body_ || body_->kind != BodyKind::Dynamic) return;
    body_->object->applyTorque(ToBt(torque));
    body_->object->activate(true);
}

// Read from the body, whose pose may differ from the object's until the next sync when the game
// has moved the object.
Vec3 Rigidbody::Position() const {
    if (!body_) return Object().Position();
    return FromBt(body_->object->getWorldTransform().getOrigin());
}

Quat Rigidbody::Rotation() const {
    if (!body_) return Object().Rotation();
    return FromBt(body_->object->getWorldTransform().getRotation());
}

}  // namespace rt
