/*
 * Turns a die's rotation into a face value and holds the physical rules of a throw. ReadFace and
 * IsFlat both compare the world directions from DirectionOf with world up, and MayRead lets a
 * reading through once IsAtRest passes. WatchIdle helps a die get there by putting flat dice to
 * sleep, which IsAtRest asks for. Gravity and the cup's rest are drawn from round_seed's flight
 * stream, while the holder shuffle draws from rt::Random.
 */
#include "tables/dice_rules.h"

#include <cmath>

#include "core/round_seed.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/time.h"

namespace dice {

rt::Vec3 DirectionOf(const rt::SceneObject& die, Side side) {
    return DirectionOf(die.Rotation(), side);
}

rt::Vec3 DirectionOf(const rt::Quat& r, Side side) {
    switch (side) {
        case Side::Up:
            return r * rt::Vec3::Up();
        case Side::Forward:
            return r * rt::Vec3::Forward();
        case Side::Right:
            return r * rt::Vec3::Right();
        case Side::Down:
            return -(r * rt::Vec3::Up());
        case Side::Back:
            return -(r * rt::Vec3::Forward());
        case Side::Left:
            return -(r * rt::Vec3::Right());
    }
    return r * rt::Vec3::Up();
}

int ReadFace(const rt::SceneObject& die, const FaceTable& table) {
    const rt::Quat r = die.Rotation();
    // At a threshold of 0.6 two neighbouring sides can pass together: on a 45 degree edge both
    // give about 0.71, and the earlier row wins. A die balanced on a corner gives about 0.58 for
    // three sides, so no row passes and the reading is 0.
    for (const FaceRow& row : table)
        if (rt::Dot(DirectionOf(r, row.side), rt::Vec3::Up()) > kFaceUpDot) return row.value;
    return 0;
}

bool IsAtRest(const rt::Rigidbody& body) {
    // The same velocity is tested as "equal to zero" and as "slow"; both are kept, as a sleeping
    // body reports exactly zero and a woken one may not.
    constexpr float kZero = 9.99999944e-11f;
    const rt::Vec3 v = body.Velocity();
    const rt::Vec3 w = body.AngularVelocity();
    // The first velocity bound is on the square, about 1e-10, so it admits a speed of roughly
    // 0.00001; the turning bound of 0.5 admits about 0.71.
    return body.IsSleeping() && v.SqrMagnitude() < kZero && v.SqrMagnitude() < 0.5f &&
           w.SqrMagnitude() < 0.5f;
}

bool IsFlat(const rt::SceneObject& die) {
    const rt::Quat r = die.Rotation();
    for (Side s : {Side::Up, Side::Forward, Side::Right, Side::Down, Side::Back, Side::Left})
        if (rt::AngleBetween(DirectionOf(r, s), rt::Vec3::Up()) < kFlatDegrees) return true;
    return false;
}

// The upper edge belongs to the lower band: 0.4 waits 4 seconds, 0.45 waits 3 and draws between
// -14.5 and -14.6. Powers below 0.1 share the first band and those above 0.5 the last. NaN fails
// the comparisons and falls through to the invalid band.
PowerBand BandOf(float p) {
    if (p <= 0.1f) return {true, 4, -14.1f, -14.2f};
    if (p > 0.1f && p <= 0.2f) return {true, 4, -14.2f, -14.3f};
    if (p > 0.2f && p <= 0.3f) return {true, 4, -14.3f, -14.4f};
    if (p > 0.3f && p <= 0.4f) return {true, 4, -14.4f, -14.5f};
    if (p > 0.4f && p <= 0.5f) return {true, 3, -14.5f, -14.6f};
    if (p > 0.5f) return {true, 2, -14.6f, -15.0f};
    return {};
}

float DrawGravity(const PowerBand& band) {
    return round_seed::Flight().Range(band.gravityFrom, band.gravityTo);
}

float DrawBounciness(rt::RandomStream& draws) {
    return draws.Range(0.30f, 0.35f);
}

void SetBounciness(const std::vector<std::shared_ptr<rt::PhysicMaterial>>& materials,
                   float bounciness) {
    for (const auto& m : materials)
        if (m) m->SetBounciness(bounciness);
}

void EnableDiceCollisions(rt::PhysicsWorld& world) {
    for (int a : kDiceLayers)
        for (int b : kDiceLayers)
            if (a != b) world.SetLayerCollision(a, b, true);
}

void StopDieCollisions(rt::PhysicsWorld& world, int index) {
    const int own = kDiceLayers[static_cast<std::size_t>(index)];
    for (int other : kDiceLayers)
        if (other != own) world.SetLayerCollision(own, other, false);
}

std::array<int, 3> DrawShuffle(const std::array<int, 4>& angles) {
    std::array<int, 3> out{};
    for (int& a : out) a = angles[static_cast<std::size_t>(rt::Random::Range(0, 4))];
    return out;
}

void TurnInHolder(rt::SceneObject& die, const std::array<int, 3>& degrees) {
    die.SetLocalEuler({static_cast<float>(degrees[0]), static_cast<float>(degrees[1]),
                       static_cast<float>(degrees[2])});
}

rt::Quat CupRest(int index) {
    // The turn that brings each side of the die to the top.
    static const std::array<rt::Quat, 6> kSideUp{
        rt::Quat::Identity(),
        rt::Quat::AngleAxis(180, rt::Vec3::Right()),
        rt::Quat::AngleAxis(90, rt::Vec3::Forward()),
        rt::Quat::AngleAxis(-90, rt::Vec3::Forward()),
        rt::Quat::AngleAxis(-90, rt::Vec3::Right()),
        rt::Quat::AngleAxis(90, rt::Vec3::Right()),
    };
    // Wraps an index outside 0 to 23, negative ones too: -1 becomes 23.
    const int rest = ((index % kCupRests) + kCupRests) % kCupRests;
    // The right-hand turn applies first, so the side is brought up before the quarter turn about
    // the vertical, which keeps it up. Rest 13 is side 3 (left) with one quarter turn.
    return rt::Quat::AngleAxis(90.0f * static_cast<float>(rest % 4), rt::Vec3::Up()) *
           kSideUp[static_cast<std::size_t>(rest / 4)];
}

void TurnOverInCup(rt::SceneObject& die) {
    die.SetLocalRotation(CupRest(round_seed::Flight().Range(0, kCupRests)));
}

void Shuffle(rt::SceneObject& die, const std::array<int, 4>& angles, int& x, int& y, int& z) {
    const std::array<int, 3> spin = DrawShuffle(angles);
    x = spin[0];
    y = spin[1];
    z = spin[2];
    TurnInHolder(die, spin);
}

bool MayRead(const rt::Rigidbody* body, GameState state) {
    return body && state == GameState::Playing && IsAtRest(*body);
}

bool IsOutsideBounds(const rt::Collider& other) {
    return other.Tag() == "OutsideBounds";
}

bool MarkOffBoard(rt::SceneObject& body, bool& dieFlag, bool* tableFlag, bool rethrowPending) {
    if (dieFlag || rethrowPending) return false;
    // The flags are set before the model is looked up, so a die with no child or mesh renderer is
    // still marked.
    dieFlag = true;
    if (tableFlag) *tableFlag = true;
    if (rt::SceneObject* model = body.Child(0))
        if (auto* mesh = model->GetComponent<rt::MeshRenderer>())
            mesh->material->color = rt::Color::Red();
    return true;
}

void WatchIdle(GameState state, float& resetTimer, float maxTime, bool timesUp,
               const std::array<bool, 3>& done, const std::vector<rt::SceneObject*>& dice) {
    // These early returns leave resetTimer as it is, so the count goes on from there when the
    // watch resumes.
    if (state != GameState::Playing) return;
    if (done[0] && done[1] && done[2]) return;
    if (timesUp) return;
    resetTimer += rt::Time::DeltaTime();
    if (resetTimer < maxTime) return;
    // Starts the next interval before the dice are checked, so a tilted die waits another maxTime
    // for its next check.
    resetTimer = 0;
    for (rt::SceneObject* die : dice) {
        if (!die || !IsFlat(*die)) continue;
        if (auto* body = die->GetComponentInParent<rt::Rigidbody>()) body->Sleep();
    }
}

}  // namespace dice
