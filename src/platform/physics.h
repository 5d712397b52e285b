// Rigid-body physics for the tables: a world stepped at the fixed rate, box colliders, rigid
// bodies, shared physic materials, a 32 x 32 layer collision matrix and trigger zones.
//
// How components make bodies:
// - A Rigidbody and every solid Collider on its object and on its children (down to the next
//   Rigidbody) are one body; several boxes combine into one compound shape. The centre of mass
//   is the Rigidbody object's origin. The body's layer is the Rigidbody object's layer.
// - A solid Collider with no Rigidbody above it is a static body of its own, on its object's
//   layer.
// - A trigger Collider is a body of its own that pushes nothing and reports enters; it moves
//   with its object (and so with a Rigidbody it sits under).
// - Bodies enter the world when their component becomes live, with the object's world transform
//   at that moment, and leave it when it stops being live: a hidden die no longer collides.
// - Authored fields (sizes, mass, trigger flag, layer, ...) are read again before every step, so
//   they may be set right after AddComponent. An object moved from code between steps teleports
//   a dynamic body (its velocity is kept), moves a kinematic one (pushing what it meets) and
//   carries a static one along. A kinematic move made between frames is spread over the next
//   frame's steps; an animation that plays at the physics rate (AnimatorUpdateMode::
//   AnimatePhysics) poses its body before each step, which reaches the pose in that step, so
//   an animated arm strikes the same way whatever the frames.
//
// The world lives in three rooms: physics_bodies.cpp (building bodies), physics_step.cpp
// (stepping with layers and triggers) and physics_components.cpp (the components).
//
// Contacts combine the two bodies' materials by the higher of their two combine modes
// (Average < Minimum < Multiply < Maximum), separately for bounciness and for friction. Every
// material combines by Average unless told otherwise, so a die of bounciness 0.3 on a board of
// bounciness 0 bounces with 0.15; give the board Maximum to let the die's material decide alone.
// A body made of several boxes takes the material of its first box that has one.
//
// Sleeping: a body slower than its two sleep thresholds for the world's sleep delay falls asleep
// and then reports exactly zero velocity and angular velocity until something wakes it.
//
// Everything here runs on the main thread. Trigger enters are collected during the steps and
// delivered after the frame's last step, never from inside the simulation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/runtime.h"

namespace rt {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct PhysicsBody;
}

/// How a contact mixes the values of its two materials; the higher mode of the two wins.
enum class PhysicCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

/// Surface values shared by every collider that holds the same material (std::shared_ptr).
class PhysicMaterial {
public:
    /// `bounciness` from 0 (dead) to 1 (keeps all its speed); `friction` typically 0 to 1.
    explicit PhysicMaterial(float bounciness = 0.0f, float friction = 0.6f);
    /// A new shared material.
    static std::shared_ptr<PhysicMaterial> Make(float bounciness = 0.0f, float friction = 0.6f);

    /// 0 to 1; how much of its speed a body keeps off a surface.
    float Bounciness() const { return bounciness_; }
    /// Clamped to 0..1; every body using this material bounces with it from the next step on.
    void SetBounciness(float bounciness);
    /// Friction coefficient; 0.6 by default.
    float Friction() const { return friction_; }
    /// Clamped to at least 0; applies to every body using this material from the next step on.
    void SetFriction(float friction);
    /// How this material's bounciness mixes with the other body's; Average by default.
    PhysicCombine BounceCombine() const { return bounceCombine_; }
    void SetBounceCombine(PhysicCombine mode) { bounceCombine_ = mode; }
    /// How this material's friction mixes with the other body's; Average by default.
    PhysicCombine FrictionCombine() const { return frictionCombine_; }
    void SetFrictionCombine(PhysicCombine mode) { frictionCombine_ = mode; }

private:
    float bounciness_;
    float friction_;
    PhysicCombine bounceCombine_ = PhysicCombine::Average;
    PhysicCombine frictionCombine_ = PhysicCombine::Average;
};

/// The base of the colliders: what triggers report as the other party of an enter.
class Collider : public Component {
public:
    Collider() = default;
    ~Collider() override;

    /// A trigger pushes nothing; it reports OnTriggerEnter to both objects of an overlap.
    bool isTrigger = false;
    /// Shared surface values; nullptr uses the world's default (bounciness 0, friction 0.6).
    std::shared_ptr<PhysicMaterial> material;

    /// The tag of this collider's object ("OutsideBounds", "Ground", ...).
    const std::string& Tag() const;
    /// The Rigidbody this collider moves with; nullptr for a static collider or when not live.
    Rigidbody* AttachedRigidbody() const;

    void OnEnable() final;
    void OnDisable() final;

protected:
    /// The box this collider stands for, in its object's space: full size and centre.
    virtual void Box(Vec3& size, Vec3& center) const = 0;
    /// Counts the changes to what Box gives, so the physics layer need not ask for it again
    /// while the count stands.
    void ShapeChanged() { ++shapeChanges_; }

private:
    friend class PhysicsWorld;
    std::uint64_t shapeChanges_ = 0;
    PhysicsWorld* world_ = nullptr;
    detail::PhysicsBody* body_ = nullptr;
};

/// A box collider: `size` (full edge lengths) around `center`, both in the object's space and
/// scaled by the object's world scale.
class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    /// A box of `boxSize` around `boxCenter`, a trigger when `trigger` is true.
    explicit BoxCollider(Vec3 boxSize, Vec3 boxCenter = {}, bool trigger = false);

    /// Full edge lengths in the object's space; (1, 1, 1) by default.
    const Vec3& Size() const { return size_; }
    void SetSize(const Vec3& size);
    /// The box's centre in the object's space; the origin by default.
    const Vec3& Center() const { return center_; }
    void SetCenter(const Vec3& center);

protected:
    void Box(Vec3& outSize, Vec3& outCenter) const override;

private:
    Vec3 size_ = Vec3::One();
    Vec3 center_;
};

/// A rigid body: moves its object under gravity, contacts and the game's pushes.
class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    /// Kilograms; dice use about 1.
    float mass = 1.0f;
    /// Moved only by the game (MovePosition, MoveRotation, or moving its object), never by
    /// contacts or gravity; it pushes dynamic bodies it meets.
    bool isKinematic = false;
    /// Falls under the world's gravity.
    bool useGravity = true;
    /// Fraction of the speed lost per second, 0 to 1.
    float linearDamping = 0.0f;
    /// Fraction of the spin lost per second, 0 to 1.
    float angularDamping = 0.05f;
    /// Metres per second below which the body may fall asleep; 0.8 suits dice of edge about 1.
    float sleepLinearThreshold = 0.8f;
    /// Radians per second below which the body may fall asleep.
    float sleepAngularThreshold = 1.0f;
    /// Sweeps a fast body against what lies ahead, so a small thrown die cannot pass through a
    /// wall in one step. Applies to a body of one box.
    bool continuousCollision = true;

    /// Metres per second; exactly zero while asleep.
    Vec3 Velocity() const;
    /// Sets the velocity of a dynamic body; a non-zero velocity wakes it.
    void SetVelocity(Vec3 velocity);
    /// Radians per second about each world axis; exactly zero while asleep.
    Vec3 AngularVelocity() const;
    /// Sets the spin of a dynamic body; a non-zero spin wakes it.
    void SetAngularVelocity(Vec3 radiansPerSecond);

    /// Asleep: not simulated until a push, a contact with a moving body or WakeUp. A body that
    /// is not in the world (hidden, disabled) also counts as asleep.
    bool IsSleeping() const;
    /// Forces sleep at once: zeroes velocity, spin and forces, and stops the body where it is.
    void Sleep();
    /// Wakes the body; a sleeping body resting on something settles there again.
    void WakeUp();

    /// Kinematic: the place to reach in the next step, pushing what lies in the way. Dynamic:
    /// moves it there at once, keeping its velocity.
    void MovePosition(Vec3 position);
    /// Kinematic: the rotation to reach in the next step. Dynamic: turns it at once.
    void MoveRotation(Quat rotation);
    /// Teleports the body and its object, stops it (zero velocity and spin) and wakes it.
    void SetPositionAndRotation(Vec3 position, Quat rotation);
    /// Where the body was placed when it first took part in the world: its authored place,
    /// whatever it did since (a die that settled in its cup, or was thrown).
    Vec3 FirstPosition() const { return firstPosition_; }
    Quat FirstRotation() const { return firstRotation_; }

    /// Newtons at the centre of mass during the next step.
    void AddForce(Vec3 force);
    /// Newton-metres about the centre of mass during the next step.
    void AddTorque(Vec3 torque);

    /// The body's world position as the simulation holds it (the object's when not in the world).
    Vec3 Position() const;
    /// The body's world rotation as the simulation holds it (the object's when not in the world).
    Quat Rotation() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    detail::PhysicsBody* body_ = nullptr;
    // Kept while the body is not in the world, and given to it when it enters.
    Vec3 velocity_;
    Vec3 angularVelocity_;
    bool placed_ = false;
    Vec3 firstPosition_;
    Quat firstRotation_;
};

/// The physics world of one runtime, stepped at the runtime's fixed rate.
class PhysicsWorld final : public FixedStepSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    /// With no body left, the simulation starts afresh (its settings kept): a scene steps the
    /// same from its load on whatever scenes came before it, so a round can be played again
    /// exactly in a freshly started game.
    void SceneUnloaded() override;
    /// Starts the simulation afresh from the bodies as they stand (places, speeds, sleep), in
    /// the order they were made: what follows depends on the bodies alone, not on which were
    /// added, hidden or shown before (a throw, made the same in every game).
    void RestartSimulation();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of `runtime`, made and installed as its fixed-step system on first use.
    static PhysicsWorld& Of(Runtime& runtime);
    /// The world of the current runtime; nullptr when there is none yet.
    static PhysicsWorld* Get();

    /// Metres per second squared; (0, -9.81, 0) by default. Sleeping bodies keep sleeping.
    Vec3 Gravity() const;
    void SetGravity(Vec3 gravity);
    /// The gravity of the world now and of every scene from its load on.
    void SetSceneGravity(Vec3 gravity);

    /// Whether bodies on layers `a` and `b` (0 to 31) meet; symmetric, every pair on by default.
    /// A change applies at once, also to bodies already touching, which are woken.
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;

    /// Seconds a body must stay below its sleep thresholds before it sleeps; 2 by default.
    float SleepDelay() const;
    void SetSleepDelay(float seconds);

    /// The material of colliders that name none.
    const std::shared_ptr<PhysicMaterial>& DefaultMaterial() const;

    /// Bodies in the world now (each Rigidbody, static collider and trigger counts once).
    std::size_t BodyCount() const;
    /// Those of them the simulation steps: all but the bodies of hidden parts (PauseWhileHidden).
    std::size_t SimulatedBodyCount() const;

    /// For a part of the scene nobody looks at (a table whose camera is off): while `watched`
    /// is hidden, the bodies under `root` are out of the simulation. They stand still where
    /// they are, with their speeds and sleep, are neither read before the steps nor written
    /// back after them, and touch nothing; shown again, they go on from there, and a change the
    /// game made to them meanwhile reaches the simulation at that first step. What rested on
    /// them from outside `root` falls. Until StopPausing(root).
    void PauseWhileHidden(const SceneObject& root, const SceneObject& watched);
    void StopPausing(const SceneObject& root);
    /// True only while the simulation itself runs (inside FixedStep).
    bool Stepping() const;

    /// One simulation step of exactly `seconds`, then the objects of moving bodies are placed
    /// where their bodies are and new trigger overlaps are noted.
    void FixedStep(float seconds) override;
    /// Calls OnTriggerEnter on the live components of both objects of every overlap begun since
    /// the last delivery; a continuous overlap enters once.
    void DeliverEvents() override;
    void BeginFrameSteps(int steps) override;

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;
    std::unique_ptr<Impl> FreshSimulation(Vec3 gravity) const;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
