// Stepping the world: the game's moves of bodies before each step (teleports, kinematic
// moves spread over a frame or reached in the step an animation posed them for), the layer
// collision matrix, sleeping, and the trigger enters collected during the steps and delivered
// after the frame's last one. Also the world's own operations.
#include <algorithm>

#include "platform/log.h"
#include "platform/physics_internal.h"
#include "platform/runtime.h"

namespace rt {

void PhysicsWorld::Impl::ForgetEnters(const Collider* c) {
    auto clear = [c](std::vector<Enter>& list) {
        for (Enter& e : list)
            if (e.a == c || e.b == c) e.a = e.b = nullptr;
    };
    clear(pending);
    if (delivering) clear(*delivering);
}

// --- Moving bodies ---

void PhysicsWorld::Impl::Teleport(PhysicsBody& b, const btTransform& t) {
    b.object->setWorldTransform(t);
    b.object->setInterpolationWorldTransform(t);
    // Out of the world it has no bounds there; it takes them from its place when it enters.
    if (b.inWorld) world.updateSingleAabb(b.object.get());
}

void PhysicsWorld::Impl::ForgetContacts(PhysicsBody& b) {
    if (btBroadphaseProxy* proxy = b.object->getBroadphaseHandle())
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
    b.object->setDeactivationTime(0);
}

// Puts the body's object where the body is, and remembers it as seen. The same sums as
// SetPosition, SetRotation and World, with the parent's pose read once, so the pose it leaves
// is the one the next step would work out again.
void PhysicsWorld::Impl::WriteBack(PhysicsBody& b) {
    const btTransform& t = b.object->getWorldTransform();
    SceneObject& o = *b.owner;
    const Vec3 position = FromBt(t.getOrigin());
    const Quat rotation = FromBt(t.getRotation());
    SceneObject* parent = o.Parent();
    if (!parent) {
        o.SetLocalPosition(position);
        o.SetLocalRotation(rotation);
        b.lastPosition = position;
        b.lastRotation = rotation;
        KeepPose(b, {position, rotation, o.LocalScale()});
        return;
    }
    const SceneObject::WorldPose up = parent->World();
    const Vec3 rel = up.rotation.Inverse() * (position - up.position);
    const Vec3 s = up.scale;
    o.SetLocalPosition(
        {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0});
    o.SetLocalRotation((up.rotation.Inverse() * rotation).Normalized());
    b.lastPosition = up.position + up.rotation * Scale(up.scale, o.LocalPosition());
    b.lastRotation = up.rotation * o.LocalRotation();
    KeepPose(b, {b.lastPosition, b.lastRotation, Scale(up.scale, o.LocalScale())});
}

void PhysicsWorld::Impl::KeepPose(PhysicsBody& b, const SceneObject::WorldPose& written) {
    // The parents' links keep the stamps they were read with: if one moved meanwhile, the next
    // step works the pose out again.
    if (b.poseChain.empty() || b.poseChain.front().object != b.owner) return;
    b.pose = written;
    b.poseChain.front().stamp = b.owner->TransformStamp();
}

void PhysicsWorld::Impl::Stop(btRigidBody& body) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
}

void PhysicsWorld::Impl::StartMove(PhysicsBody& b, int steps) {
    b.hasTarget = false;
    const btTransform end = MakeTransform(b.targetPosition, b.targetRotation);
    b.moveEndPosition = end.getOrigin();
    b.moveEndRotation = end.getRotation();
    b.moveStepsLeft = std::max(1, steps);
}

// Before a frame's steps: a kinematic body moved by the game since the last step (in
// Update, or by MovePosition between frames) glides there over the frame's `steps`.
void PhysicsWorld::Impl::SpreadFrameMoves(int steps) {
    for (auto& owned : bodies) {
        PhysicsBody& b = *owned;
        if (b.kind != BodyKind::Kinematic || b.trigger || b.paused) continue;
        // The pose as Position and Rotation give it, worked out again only if it changed.
        ReadPose(b);
        const Vec3 position = b.pose.position;
        const Quat rotation = b.pose.rotation;
        if (!(position == b.lastPosition && rotation == b.lastRotation)) {
            b.lastPosition = position;
            b.lastRotation = rotation;
            if (!b.hasTarget) {
                b.hasTarget = true;
                b.targetPosition = position;
                b.targetRotation = rotation;
            }
        }
        if (b.hasTarget) StartMove(b, steps);
    }
}

void PhysicsWorld::Impl::SyncTransform(PhysicsBody& b) {
    // The owner's pose as read at the start of this step.
    const Vec3 position = b.pose.position;
    const Quat rotation = b.pose.rotation;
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
                Stop(*b.object);
                b.object->forceActivationState(ISLAND_SLEEPING);
            }
            break;
    }
}

// --- Layers ---

// Drops the pairs of `affected` bodies that may no longer meet and finds those that now may,
// waking the dynamic bodies of every pair that changed.
void PhysicsWorld::Impl::Refilter(const std::vector<PhysicsBody*>& affected) {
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
    for (PhysicsBody* b : woken)
        if (b && b->kind == BodyKind::Dynamic) b->object->activate(true);
}

// --- The step ---

void PhysicsWorld::Impl::PreStep() {
    gDeactivationTime = sleepDelay;
    if (!pauses.empty()) RefreshPauses();

    // A collider that became or stopped being a trigger changes body.
    std::vector<Collider*> flipped;
    for (auto& b : bodies) {
        if (b->paused) continue;
        for (Collider* c : b->colliders)
            if (c->isTrigger != b->trigger) flipped.push_back(c);
    }
    for (Collider* c : flipped) {
        RemoveCollider(*c);
        AddCollider(*c);
    }

    for (auto& b : bodies)
        if (!b->paused && NeedsRebuild(*b)) {
            Build(*b);
            ReadPose(*b);
        }

    std::vector<PhysicsBody*> relayered;
    for (auto& owned : bodies) {
        PhysicsBody& b = *owned;
        if (b.paused) continue;
        const int layer = ClampLayer(b.owner->Layer());
        if (layer != b.layer) {
            b.layer = layer;
            relayered.push_back(&b);
        }
        ApplyMaterial(b);
        if (b.kind == BodyKind::Dynamic) ApplyDamping(b);
        const bool asleep = b.object->getActivationState() == ISLAND_SLEEPING;
        // A static or dynamic body moves only when its pose changed; a kinematic one may be
        // in the middle of a move.
        if (b.poseRenewed || b.kind == BodyKind::Kinematic) SyncTransform(b);
        b.poseRenewed = false;
        b.restedThroughStep = asleep && b.object->getActivationState() == ISLAND_SLEEPING &&
                              b.moveStepsLeft == 0;
    }
    if (!relayered.empty()) Refilter(relayered);
}

void PhysicsWorld::Impl::PostStep() {
    for (auto& owned : bodies) {
        PhysicsBody& b = *owned;
        if (b.trigger || b.kind == BodyKind::Static || b.paused) continue;
        const bool asleep = b.object->getActivationState() == ISLAND_SLEEPING;
        if (b.kind == BodyKind::Dynamic && asleep) Stop(*b.object);
        // Asleep before the step and after it, and not moved by the game: the step left it
        // where its object already is.
        if (asleep && b.restedThroughStep) continue;
        WriteBack(b);
    }
}

Collider* PhysicsWorld::Impl::ColliderAt(const PhysicsBody& b, int childIndex) {
    if (b.colliders.empty()) return nullptr;
    if (b.compound && childIndex >= 0 &&
        static_cast<std::size_t>(childIndex) < b.colliders.size())
        return b.colliders[static_cast<std::size_t>(childIndex)];
    return b.colliders.front();
}

void PhysicsWorld::Impl::CollectEnters() {
    if (triggerBodies == 0) {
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
            if (m->getContactPoint(p).getDistance() < 0) {
                touching = &m->getContactPoint(p);
                break;
            }
        }
        if (!touching) continue;
        const std::pair<std::uint64_t, std::uint64_t> key = std::minmax(a->serial, b->serial);
        if (!now.insert(key).second || overlaps.count(key)) continue;
        Collider* ca = ColliderAt(*a, touching->m_index0);
        Collider* cb = ColliderAt(*b, touching->m_index1);
        if (ca && cb) pending.push_back({ca, cb});
    }
    // A body out of the world touches nothing there, but its overlaps stand still with it: shown
    // again where it was, it does not enter them a second time.
    if (!overlaps.empty()) {
        auto outOfWorld = [this](std::uint64_t serial) {
            for (const auto& b : bodies)
                if (b->serial == serial) return b->paused;
            return false;
        };
        for (const auto& key : overlaps)
            if (outOfWorld(key.first) || outOfWorld(key.second)) now.insert(key);
    }
    overlaps = std::move(now);
}

// Calls OnTriggerEnter(other) on the live components of `self`'s object and of the object
// of the Rigidbody it moves with; stops when either collider stops being live meanwhile.
void PhysicsWorld::Impl::Notify(std::vector<PhysicsWorld::Impl::Enter>& batch, std::size_t index, bool first) {
    Collider* self = first ? batch[index].a : batch[index].b;
    SceneObject* targets[2] = {&self->Object(), nullptr};
    if (Rigidbody* rb = self->AttachedRigidbody(); rb && &rb->Object() != targets[0])
        targets[1] = &rb->Object();
    for (SceneObject* target : targets) {
        if (!target) continue;
        for (std::size_t k = 0; k < target->Components().size(); ++k) {
            const Enter& e = batch[index];
            if (!e.a || !e.b) return;
            Component* comp = target->Components()[k].get();
            if (comp->IsLive()) comp->OnTriggerEnter(first ? *e.b : *e.a);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The world

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

namespace {

// The object's place in the tree: its root's index among the roots, then each child index.
std::vector<std::size_t> PlaceInTree(const SceneObject* object) {
    std::vector<std::size_t> place;
    for (const SceneObject* o = object; o; o = o->Parent()) {
        std::size_t index = 0;
        if (const SceneObject* parent = o->Parent()) {
            while (index < parent->ChildCount() && parent->Child(index) != o) ++index;
        } else if (Runtime::Exists()) {
            const auto& roots = Runtime::Current().Roots();
            while (index < roots.size() && roots[index].get() != o) ++index;
        }
        place.push_back(index);
    }
    std::reverse(place.begin(), place.end());
    return place;
}

}  // namespace

// A simulation with nothing in it and the world's settings: its layers, gravity, sleep delay and
// default material.
std::unique_ptr<PhysicsWorld::Impl> PhysicsWorld::FreshSimulation(Vec3 gravity) const {
    auto fresh = std::make_unique<Impl>();
    fresh->matrix = impl_->matrix;
    fresh->sceneGravity = impl_->sceneGravity;
    fresh->gravity = gravity;
    fresh->world.setGravity(ToBt(gravity));
    fresh->sleepDelay = impl_->sleepDelay;
    fresh->defaultMaterial = impl_->defaultMaterial;
    return fresh;
}

void PhysicsWorld::RestartSimulation() {
    if (impl_->stepping || impl_->delivering) return;
    std::unique_ptr<Impl> fresh = FreshSimulation(impl_->gravity);
    fresh->nextSerial = impl_->nextSerial;
    fresh->triggerBodies = impl_->triggerBodies;
    fresh->overlaps = std::move(impl_->overlaps);
    fresh->pending = std::move(impl_->pending);
    std::vector<std::unique_ptr<PhysicsBody>> bodies = std::move(impl_->bodies);
    impl_->bodies.clear();
    for (auto& b : bodies) impl_->LeaveWorld(*b);
    // By their place in the scene's tree, which no history changes (a board shown later, a
    // table hidden and shown again get new serials, not new places).
    std::vector<std::pair<std::vector<std::size_t>, std::unique_ptr<PhysicsBody>>> placed;
    placed.reserve(bodies.size());
    for (auto& b : bodies) {
        std::vector<std::size_t> place = PlaceInTree(b->owner);
        placed.emplace_back(std::move(place), std::move(b));
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    bodies.clear();
    for (auto& [place, b] : placed) bodies.push_back(std::move(b));
    for (auto& b : bodies)
        if (!b->paused) fresh->JoinWorld(*b);
    fresh->bodies = std::move(bodies);
    impl_ = std::move(fresh);
}

void PhysicsWorld::SceneUnloaded() {
    if (!impl_->bodies.empty() || impl_->stepping) return;
    impl_ = FreshSimulation(impl_->sceneGravity);
}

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

void PhysicsWorld::SetSceneGravity(Vec3 gravity) {
    impl_->sceneGravity = gravity;
    SetGravity(gravity);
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
    auto set = [&](int row, int column) {
        auto& bits = impl_->matrix[static_cast<std::size_t>(row)];
        if (collide)
            bits |= 1u << column;
        else
            bits &= ~(1u << column);
    };
    set(a, b);
    set(b, a);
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

void PhysicsWorld::SetSleepDelay(float seconds) {
    impl_->sleepDelay = std::max(seconds, 0.0f);
}

const std::shared_ptr<PhysicMaterial>& PhysicsWorld::DefaultMaterial() const {
    return impl_->defaultMaterial;
}

std::size_t PhysicsWorld::BodyCount() const {
    return impl_->bodies.size();
}

std::size_t PhysicsWorld::SimulatedBodyCount() const {
    return static_cast<std::size_t>(
        std::count_if(impl_->bodies.begin(), impl_->bodies.end(),
                      [](const auto& b) { return b->inWorld; }));
}

void PhysicsWorld::PauseWhileHidden(const SceneObject& root, const SceneObject& watched) {
    StopPausing(root);
    impl_->pauses.push_back({&root, &watched, false});
    impl_->RefreshPauses();
}

void PhysicsWorld::StopPausing(const SceneObject& root) {
    Impl& im = *impl_;
    for (auto& p : im.pauses)
        if (p.root == &root && p.paused) im.MarkPaused(p.root, false);
    std::erase_if(im.pauses, [&](const Impl::Pause& p) { return p.root == &root; });
}

void PhysicsWorld::Impl::MarkPaused(const SceneObject* root, bool paused) {
    for (auto& b : bodies)
        if (Under(*b->owner, root)) b->paused = paused;
    if (!paused) {
        for (auto& b : bodies)
            if (!b->paused) JoinWorld(*b);
        return;
    }
    // What stays in the world and rested on a body that leaves must fall; the leaving bodies
    // keep their sleep for when they come back.
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        PhysicsBody* a = BodyOf(m->getBody0());
        PhysicsBody* b = BodyOf(m->getBody1());
        if (!a || !b || a->paused == b->paused) continue;
        PhysicsBody* staying = a->paused ? b : a;
        if (staying->kind == BodyKind::Dynamic) staying->object->activate(true);
    }
    for (auto& b : bodies)
        if (b->paused) LeaveWorld(*b);
}

bool PhysicsWorld::Impl::Under(const SceneObject& o, const SceneObject* root) {
    for (const SceneObject* at = &o; at; at = at->Parent())
        if (at == root) return true;
    return false;
}

void PhysicsWorld::Impl::RefreshPauses() {
    for (Pause& p : pauses) {
        const bool paused = !p.watched->ActiveInHierarchy();
        if (paused == p.paused) continue;
        p.paused = paused;
        MarkPaused(p.root, paused);
    }
}

bool PhysicsWorld::Stepping() const {
    return impl_->stepping;
}

void PhysicsWorld::FixedStep(float seconds) {
    if (!(seconds > 0)) return;
    Impl& im = *impl_;
    im.PreStep();
    im.stepping = true;
    // One step of exactly `seconds`: no sub-steps and no interpolated transforms.
    im.world.stepSimulation(seconds, 0, seconds);
    im.stepping = false;
    im.PostStep();
    im.CollectEnters();
}

void PhysicsWorld::BeginFrameSteps(int steps) {
    // A frame with no step leaves the moves for the next frame's steps.
    if (steps > 0) impl_->SpreadFrameMoves(steps);
}

void PhysicsWorld::DeliverEvents() {
    Impl& im = *impl_;
    if (im.pending.empty()) return;
    std::vector<Impl::Enter> batch;
    batch.swap(im.pending);
    im.delivering = &batch;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (!batch[i].a || !batch[i].b) continue;
        im.Notify(batch, i, true);
        if (!batch[i].a || !batch[i].b) continue;
        im.Notify(batch, i, false);
    }
    im.delivering = nullptr;
}

}  // namespace rt
