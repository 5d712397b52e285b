// The components the game uses: shared physic materials, colliders and rigid bodies, each a
// thin face over its body in the world.
#include "platform/physics_internal.h"

namespace rt {

// ---------------------------------------------------------------------------------------------
// Materials

PhysicMaterial::PhysicMaterial(float bounciness, float friction)
    : bounciness_(std::clamp(bounciness, 0.0f, 1.0f)), friction_(std::max(friction, 0.0f)) {}

// Make(1.5f, -1.0f) gives bounciness 1 and friction 0, as the constructor clamps both.
std::shared_ptr<PhysicMaterial> PhysicMaterial::Make(float bounciness, float friction) {
    return std::make_shared<PhysicMaterial>(bounciness, friction);
}

// The object is shared, so a new value reaches every holder; PreStep calls ApplyMaterial for each
// body that is not paused.
void PhysicMaterial::SetBounciness(float bounciness) {
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
}

void PhysicMaterial::SetFriction(float friction) {
    friction_ = std::max(friction, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Colliders

Collider::~Collider() {
    if (world_ && body_) world_->impl_->RemoveCollider(*this);
}

const std::string& Collider::Tag() const {
    return Object().Tag();
}

Rigidbody* Collider::AttachedRigidbody() const {
    // For a trigger this is the Rigidbody it moves with; null while the collider has no body.
    return body_ ? body_->rigidbody : nullptr;
}

void Collider::OnEnable() {
    // Of creates the world when the runtime has none, so the first component enabled starts
    // physics.
    world_ = &PhysicsWorld::Of(Object().GetRuntime());
    world_->impl_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_ && body_) world_->impl_->RemoveCollider(*this);
}

BoxCollider::BoxCollider(Vec3 boxSize, Vec3 boxCenter, bool trigger)
    : size_(boxSize), center_(boxCenter) {
    // May be flipped later: PreStep compares it with the body's own flag and adds the collider
    // anew.
    isTrigger = trigger;
}

void BoxCollider::SetSize(const Vec3& size) {
    if (StoreIfOtherBits(size_, size)) ShapeChanged();
}

void BoxCollider::SetCenter(const Vec3& center) {
    if (StoreIfOtherBits(center_, center)) ShapeChanged();
}

void BoxCollider::Box(Vec3& outSize, Vec3& outCenter) const {
    outSize = size_;
    outCenter = center_;
}

// ---------------------------------------------------------------------------------------------
// Rigid bodies

Rigidbody::~Rigidbody() {
    if (world_ && body_) world_->impl_->RemoveRigidbody(*this);
}

void Rigidbody::OnEnable() {
    // Only the first enable records the starting place; hiding and showing the object later keeps
    // it.
    if (!placed_) {
        placed_ = true;
        firstPosition_ = Object().Position();
        firstRotation_ = Object().Rotation();
    }
    world_ = &PhysicsWorld::Of(Object().GetRuntime());
    world_->impl_->AddRigidbody(*this);
}

void Rigidbody::OnDisable() {
    if (world_ && body_) world_->impl_->RemoveRigidbody(*this);
}

Vec3 Rigidbody::Velocity() const {
    // Without a body this is zero, even when SetVelocity has stored a value in velocity_.
    if (!body_ || IsSleeping()) return {};
    return FromBt(body_->object->getLinearVelocity());
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (!body_) {
        velocity_ = velocity;
        return;
    }
    // A kinematic body gets its velocity from its moves, so one set here is ignored.
    if (body_->kind != BodyKind::Dynamic) return;
    body_->object->setLinearVelocity(ToBt(velocity));
    // Setting zero does not wake a sleeping body; any other value must, or it would stay asleep
    // despite its speed.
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

bool Rigidbody::IsSleeping() const {
    // No body counts as asleep; a body that merely wants to deactivate still counts as awake.
    return !body_ || body_->object->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!body_) return;
    btRigidBody& body = *body_->object;
    if (body_->kind == BodyKind::Kinematic) {
        // Bullet derives a kinematic body's velocity from the gap between these two transforms, so
        // closing it leaves no speed behind.
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body_->hasTarget = false;
    }
    PhysicsWorld::Impl::Stop(body);
    body.setDeactivationTime(0);
    // Forced, because setActivationState leaves a body in DISABLE_DEACTIVATION as it is.
    body.forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (!body_) return;
    if (body_->kind == BodyKind::Kinematic) {
        body_->object->forceActivationState(DISABLE_DEACTIVATION);
        // SyncTransform puts an unmoved kinematic body to sleep when this count reaches 2, so
        // waking grants it a fresh count.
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
        // A target holds both halves, so the one not given is filled from the present pose.
        // MoveRotation then finds hasTarget set and keeps this position, so the two calls combine.
        if (!b.hasTarget) b.targetRotation = Rotation();
        b.hasTarget = true;
        // Set between frames, it is spread over the frame's steps: from 0 to 9 in three steps the
        // shares 1/3, 1/2 and the end itself give 3, 6, 9.
        b.targetPosition = position;
        return;
    }
    btTransform t = b.object->getWorldTransform();
    t.setOrigin(ToBt(position));
    // A jump, not a glide: the body keeps its velocity and is not pushed by the distance covered.
    world_->impl_->Teleport(b, t);
    b.object->activate(true);
    // Also updates lastPosition and lastRotation, or the next step would take the jump for a move
    // by the game.
    PhysicsWorld::Impl::WriteBack(b);
}

void Rigidbody::MoveRotation(Quat rotation) {
    if (!body_) {
        Object().SetRotation(rotation);
        return;
    }
    PhysicsBody& b = *body_;
    if (b.kind == BodyKind::Kinematic) {
        if (!b.hasTarget) b.targetPosition = Position();
        b.hasTarget = true;
        b.targetRotation = rotation;
        return;
    }
    btTransform t = b.object->getWorldTransform();
    // Bullet expects a unit quaternion, and the caller's may have drifted.
    t.setRotation(ToBt(rotation.Normalized()));
    world_->impl_->Teleport(b, t);
    b.object->activate(true);
    PhysicsWorld::Impl::WriteBack(b);
}

void Rigidbody::SetPositionAndRotation(Vec3 position, Quat rotation) {
    if (!body_) {
        Object().SetPosition(position);
        Object().SetRotation(rotation);
        // Matches the branch with a body, which stops it: speeds stored earlier must not survive
        // the new placement.
        velocity_ = {};
        angularVelocity_ = {};
        return;
    }
    PhysicsBody& b = *body_;
    // A target left by an earlier MovePosition would pull a kinematic body away from here at the
    // next step.
    b.hasTarget = false;
    world_->impl_->Teleport(b, MakeTransform(position, rotation));
    PhysicsWorld::Impl::Stop(*b.object);
    // A body put somewhere new forgets how it touched things where it was, so what follows
    // depends on where it is now and not on how long it lay before.
    world_->impl_->ForgetContacts(b);
    WakeUp();
    PhysicsWorld::Impl::WriteBack(b);
}

void Rigidbody::AddForce(Vec3 force) {
    // Unlike a velocity, a force given without a body is dropped, not stored.
    if (!body_ || body_->kind != BodyKind::Dynamic) return;
    body_->object->applyCentralForce(ToBt(force));
    body_->object->activate(true);
}

void Rigidbody::AddTorque(Vec3 torque) {
    if (!body_ || body_->kind != BodyKind::Dynamic) return;
    body_->object->applyTorque(ToBt(torque));
    // Wakes the body even for a zero torque, unlike SetAngularVelocity.
    body_->object->activate(true);
}

Vec3 Rigidbody::Position() const {
    if (!body_) return Object().Position();
    // The simulation's place, which lags behind the object's own if the game moved that since the
    // last step.
    return FromBt(body_->object->getWorldTransform().getOrigin());
}

Quat Rigidbody::Rotation() const {
    if (!body_) return Object().Rotation();
    return FromBt(body_->object->getWorldTransform().getRotation());
}

}  // namespace rt
