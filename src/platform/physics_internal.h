// The inside of the physics world, shared by its three rooms: physics_bodies.cpp builds the
// simulation's bodies from the components, physics_step.cpp steps the world (moving bodies,
// layers, triggers) and physics_components.cpp holds the components the game uses. Only these
// files include it.
#pragma once

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics.h"
#include "platform/scene_object.h"

namespace rt {

namespace detail {

enum class BodyKind { Static, Kinematic, Dynamic };

// One object's local transform when its box was placed in a Rigidbody's shape, and the stamp
// it had then: while the stamp is the same, so are the values.
struct LocalPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    std::uint64_t stamp = 0;
};
// A link of the chain a body's world pose was worked out from.
struct PoseLink {
    const SceneObject* object;
    std::uint64_t stamp;
};

// What a collider looked like when its body was built; a difference means a rebuild.
struct ColliderSnapshot {
    Vec3 size;
    Vec3 center;
    std::uint64_t shapeChanges = 0;  // the collider's count of changes when they were read
    Vec3 lossyScale;
    Vec3 ownerScale;               // the body's object's, which the collider's scale follows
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
    std::vector<ColliderSnapshot> built;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btBoxShape>> boxes;  // children of a compound shape
    std::unique_ptr<btRigidBody> object;
    bool compound = false;
    int layer = 0;
    std::shared_ptr<PhysicMaterial> material;

    // The owner's world transform as last written or seen; a change made by the game moves
    // the body.
    Vec3 lastPosition;
    Quat lastRotation;

    // The owner's world pose as read at the start of this step (or written back after it), and
    // the owner and parents it was worked out from with their transform stamps: while they
    // stay the same, so does it.
    SceneObject::WorldPose pose;
    std::vector<PoseLink> poseChain;
    // Set when the pose is worked out again. While it is not, the game has not moved the
    // body's object, and a static or dynamic body needs no look for a move.
    bool poseRenewed = true;
    // What the simulation object was last given, so unchanged values are not set again.
    float appliedBounciness = -1;
    float appliedFriction = -1;
    float appliedLinearDamping = -1;
    float appliedAngularDamping = -1;
    float appliedSleepLinear = -1;
    float appliedSleepAngular = -1;
    // Asleep through the whole step and left where it was: its object needs no write-back.
    bool restedThroughStep = false;
    // Under a part of the scene nobody looks at (PhysicsWorld::PauseWhileHidden): out of the
    // simulation, and neither read nor written, until it is shown again.
    bool paused = false;
    // In the simulation's world now: added and not paused.
    bool inWorld = false;

    // The Rigidbody's fields the body was built with.
    float builtMass = 0;
    bool builtKinematic = false;
    bool builtGravity = true;
    bool builtContinuous = true;

    // A kinematic body's place for the next step, and steps since it last moved.
    bool hasTarget = false;
    Vec3 targetPosition;
    Quat targetRotation;
    int idleSteps = 0;
    // The move under way: one the game made between frames is spread evenly over the next
    // frame's steps, so a slow frame does not turn a push into one hard shove; one an
    // animation posed at a step (AnimatePhysics) is reached in that step.
    int moveStepsLeft = 0;
    btVector3 moveEndPosition{0, 0, 0};
    btQuaternion moveEndRotation{0, 0, 0, 1};
};

}  // namespace detail

namespace detail {

constexpr int kLayers = 32;
constexpr float kMinHalfExtent = 0.001f;
constexpr float kBoxMargin = 0.04f;  // the simulation's usual skin; thinner boxes get less

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform MakeTransform(Vec3 position, Quat rotation) {
    return btTransform(ToBt(rotation.Normalized()), ToBt(position));
}
inline Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
inline int ClampLayer(int layer) {
    return std::clamp(layer, 0, kLayers - 1);
}

inline PhysicsBody* BodyOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}
inline PhysicsBody* BodyOf(const btBroadphaseProxy* proxy) {
    return proxy ? BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) : nullptr;
}

using LayerMatrix = std::array<std::uint32_t, kLayers>;

// Whether two bodies may touch at all: the layer matrix, and no work on pairs that can neither
// move each other nor report an enter.
inline bool ShouldMeet(const PhysicsBody& a, const PhysicsBody& b, const LayerMatrix& matrix) {
    if (&a == &b) return false;
    if (a.rigidbody && a.rigidbody == b.rigidbody) return false;  // a body and its own trigger
    if (((matrix[static_cast<std::size_t>(a.layer)] >> b.layer) & 1u) == 0) return false;
    if (a.kind == BodyKind::Dynamic || b.kind == BodyKind::Dynamic) return true;
    if (a.kind == BodyKind::Static && b.kind == BodyKind::Static) return false;
    return a.trigger || b.trigger;
}

struct LayerFilter final : btOverlapFilterCallback {
    const LayerMatrix* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override {
        const PhysicsBody* a = BodyOf(proxy0);
        const PhysicsBody* b = BodyOf(proxy1);
        if (!a || !b) return true;
        return ShouldMeet(*a, *b, *matrix);
    }
};

}  // namespace detail

using namespace detail;

struct PhysicsWorld::Impl {
    struct Enter {
        Collider* a = nullptr;  // both cleared when either stops being live before delivery
        Collider* b = nullptr;
    };

    // A throw starts a simulation of its own, so its pools are sized for a table's few dozen
    // contacts rather than Bullet's thousands: filling those was a tenth of an audit's time.
    // Past the pools Bullet takes memory from the heap, with the same contacts.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerMatrix matrix{};
    LayerFilter filter;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    // The gravity every scene starts with (a throw changes `gravity` for its round).
    Vec3 sceneGravity{0.0f, -9.81f, 0.0f};
    float sleepDelay = 2.0f;
    std::shared_ptr<PhysicMaterial> defaultMaterial = PhysicMaterial::Make();
    std::vector<std::unique_ptr<PhysicsBody>> bodies;  // in the order they entered
    std::uint64_t nextSerial = 1;
    std::size_t triggerBodies = 0;
    std::set<std::pair<std::uint64_t, std::uint64_t>> overlaps;  // trigger pairs touching now
    std::vector<Enter> pending;
    std::vector<Enter>* delivering = nullptr;
    bool stepping = false;
    Impl();
    ~Impl();

    // --- Which body a component belongs to ---
    static Rigidbody* NearestRigidbody(const Collider& c);
    PhysicsBody& NewBody(SceneObject& owner, Rigidbody* rigidbody, bool trigger);
    // Wakes the dynamic bodies touching `object`, which is about to leave or change: what rests
    // on a die that is hidden must fall.
    void WakeTouching(const btCollisionObject* object);
    // Drops the body's contact points (and what they learnt), as a fresh body has none.
    void ForgetContacts(PhysicsBody& b);
    // Puts the body's simulation object into the world, or takes it out (keeping its place,
    // speeds and sleep for when it comes back).
    void JoinWorld(PhysicsBody& b);
    void LeaveWorld(PhysicsBody& b);
    void DestroyBody(PhysicsBody& b);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddRigidbody(Rigidbody& rb);
    void RemoveRigidbody(Rigidbody& rb);
    void ForgetEnters(const Collider* c);

    // --- Building the simulation's object ---
    static ColliderSnapshot Snapshot(const Collider& c, const SceneObject& owner);
    // Takes the stamps and the change count of what was written again with the same values.
    static bool Unchanged(const Collider& c, ColliderSnapshot& s, const SceneObject& owner,
                          const Vec3& ownerScale);
    void Build(PhysicsBody& b);
    // Reads the owner's world pose into `b.pose` on the way.
    bool NeedsRebuild(PhysicsBody& b) const;
    static void ReadPose(PhysicsBody& b);
    void ApplyDamping(PhysicsBody& b);
    void ApplyMaterial(PhysicsBody& b);

    // --- Moving bodies ---
    void Teleport(PhysicsBody& b, const btTransform& t);
    // Puts the body's object where the body is, and remembers it as seen.
    static void WriteBack(PhysicsBody& b);
    // Takes the pose WriteBack left as the body's pose, as if read again.
    static void KeepPose(PhysicsBody& b, const SceneObject::WorldPose& written);
    static void Stop(btRigidBody& body);
    void StartMove(PhysicsBody& b, int steps);
    // Before a frame's steps: a kinematic body moved by the game since the last step (in
    // Update, or by MovePosition between frames) glides there over the frame's `steps`.
    void SpreadFrameMoves(int steps);
    void SyncTransform(PhysicsBody& b);

    // --- Layers ---
    // Drops the pairs of `affected` bodies that may no longer meet and finds those that now may,
    // waking the dynamic bodies of every pair that changed.
    void Refilter(const std::vector<PhysicsBody*>& affected);

    // --- The step ---
    // The parts of the scene taken out of the simulation while something is hidden.
    struct Pause {
        const SceneObject* root;
        const SceneObject* watched;
        bool paused;
    };
    std::vector<Pause> pauses;
    void RefreshPauses();
    void MarkPaused(const SceneObject* root, bool paused);
    static bool Under(const SceneObject& o, const SceneObject* root);

    void PreStep();
    void PostStep();
    static Collider* ColliderAt(const PhysicsBody& b, int childIndex);
    void CollectEnters();
    // Calls OnTriggerEnter(other) on the live components of `self`'s object and of the object
    // of the Rigidbody it moves with; stops when either collider stops being live meanwhile.
    void Notify(std::vector<Enter>& batch, std::size_t index, bool first);
};

}  // namespace rt
