// What the two dice tables (Rivod Ozoz and Pasi) share: how a die is found at rest and lying
// flat, how the face pointing up is read from a table of faces, the throw's power bands, the
// bounciness draw, the shuffle's angles and the collision switches of the dice layers.
//
// Every function here reads or changes only what it is given, the physics world, the game's
// clock and its generator: none reads the round's state or another controller (the callers
// pass the round's state in); the round controllers decide when to call them.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/game_types.h"
#include "core/round_seed.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace dice {

/// One of a die's six directions, in the die's own axes.
enum class Side { Up, Forward, Right, Down, Back, Left };

/// The world direction of a die's side, from the die object's world rotation.
rt::Vec3 DirectionOf(const rt::SceneObject& die, Side side);
/// The same for a die whose world rotation is `rotation`.
rt::Vec3 DirectionOf(const rt::Quat& rotation, Side side);

/// A row of a face table: the side that points up, and the reading it gives (1 to 6).
struct FaceRow {
    Side side;
    int value;
};
/// Six rows in the order the sides are tested; the first row that passes wins a tie.
using FaceTable = std::array<FaceRow, 6>;

/// The colour die: forward pink, back blue, up green, down yellow, right white, left red.
inline constexpr FaceTable kColorFaces{{{Side::Forward, 5},
                                        {Side::Back, 2},
                                        {Side::Up, 3},
                                        {Side::Down, 4},
                                        {Side::Right, 6},
                                        {Side::Left, 1}}};
/// The number die: left 1, back 2, up 3, down 4, forward 5, right 6.
inline constexpr FaceTable kNumberFaces{{{Side::Left, 1},
                                         {Side::Back, 2},
                                         {Side::Up, 3},
                                         {Side::Down, 4},
                                         {Side::Forward, 5},
                                         {Side::Right, 6}}};

/// A side counts as pointing up when its dot product with world up is above this.
inline constexpr float kFaceUpDot = 0.6f;
/// A die lies flat when one of its sides is within this many degrees of world up.
inline constexpr float kFlatDegrees = 3.0f;

/// The reading of the first row whose side points up; 0 when none does (an edge or a corner).
int ReadFace(const rt::SceneObject& die, const FaceTable& table);

/// Asleep, not moving and not turning: the state in which a die may be read.
bool IsAtRest(const rt::Rigidbody& body);

/// One of the die's sides (up, forward, right, down, back, left) within 3 degrees of world up.
bool IsFlat(const rt::SceneObject& die);

/// What a power sets off: the wait before the dice are read and the band of world gravity.
struct PowerBand {
    /// False for a power in no band (not a number): play starts at once, gravity unchanged.
    bool valid = false;
    /// Game seconds from the throw to the start of play.
    float waitSeconds = 0;
    /// Bounds of the vertical gravity drawn at the start of play, metres per second squared.
    float gravityFrom = 0;
    float gravityTo = 0;
};

/// The band of a power from 0.1 to 1: 4 s up to 0.4, 3 s up to 0.5, then 2 s.
PowerBand BandOf(float power);

/// A gravity drawn uniformly in the band, from the round's draws.
float DrawGravity(const PowerBand& band);

/// Bounciness drawn uniformly in [0.30, 0.35], from the round's draws unless told otherwise.
float DrawBounciness(rt::RandomStream& draws = round_seed::Flight());

/// Gives `bounciness` to every material of the list.
void SetBounciness(const std::vector<std::shared_ptr<rt::PhysicMaterial>>& materials,
                   float bounciness);

/// The place a die may be in during a throw, in world coordinates: around the table and above
/// its floor. A die outside it has left the world (fallen past the floor, flung off the table)
/// and goes back for a re-throw at once. Everywhere by default.
struct WorldBounds {
    rt::Vec3 min{-1e30f, -1e30f, -1e30f};
    rt::Vec3 max{1e30f, 1e30f, 1e30f};
    bool Contains(rt::Vec3 p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
               p.z <= max.z;
    }
};

/// Game seconds a round may stay playing before the dice not yet recorded are thrown again: a
/// die that never settles must not lock the player out of the table.
inline constexpr float kPlayingLimitSeconds = 20.0f;

/// The physics layers of die 1, 2 and 3.
inline constexpr std::array<int, 3> kDiceLayers{8, 9, 10};

/// Lets the three dice layers meet again: 8-9, 8-10, 9-8, 9-10, 10-8, 10-9, in that order.
void EnableDiceCollisions(rt::PhysicsWorld& world);

/// Stops the layer of die `index` (0 to 2) meeting the other two dice layers.
void StopDieCollisions(rt::PhysicsWorld& world, int index);

/// The shuffle's angles, in degrees; a drawn index picks one.
inline constexpr std::array<int, 4> kRotationAngles{90, 180, 270, 360};

/// Three angles drawn one after the other from `angles` (x, then y, then z), in degrees.
std::array<int, 3> DrawShuffle(const std::array<int, 4>& angles);

/// Sets the die's rotation inside its body to the Euler angles (x, y, z) in degrees.
void TurnInHolder(rt::SceneObject& die, const std::array<int, 3>& degrees);

/// A shuffle of a die: draws the three angles, keeps them in `x`, `y`, `z` and turns the die.
void Shuffle(rt::SceneObject& die, const std::array<int, 4>& angles, int& x, int& y, int& z);

/// The ways a die can sit in its cup: one of its six sides up, turned a quarter at a time
/// about the vertical.
inline constexpr int kCupRests = 24;

/// Rest `index` (0 to 23) as the die's turn inside its body: side `index / 4` of up, down,
/// right, left, forward, back on top, turned `index % 4` quarters about the vertical.
rt::Quat CupRest(int index);

/// The cup turns the die over at the throw: its turn inside its body becomes one of the 24
/// rests, each as likely, from the game's generator. However the die sat before, the throw
/// then starts from every rest alike, so nothing a player saw in the holder tells which side
/// will land up, at any power.
void TurnOverInCup(rt::SceneObject& die);

/// Reads the die's face by `table` into `value` and `name`; both keep their last reading when
/// no face points up.
template <class Name>
void ReadInto(const rt::SceneObject& die, const FaceTable& table, int& value, Name& name) {
    if (const int face = ReadFace(die, table)) {
        value = face;
        name = static_cast<Name>(face);
    }
}

/// Whether a die reads its face this frame: its body is at rest while the round (`state`) is
/// playing.
bool MayRead(const rt::Rigidbody* body, GameState state);

/// Whether the other party of a trigger enter is the zone around a board.
bool IsOutsideBounds(const rt::Collider& other);

/// Marks a die that left the board, unless it is marked already or a re-throw is pending:
/// sets both flags and tints the die red. Returns whether it marked.
bool MarkOffBoard(rt::SceneObject& body, bool& dieFlag, bool* tableFlag, bool rethrowPending);

/// The idle watch of a table, one frame: counts game time while the round plays and not every
/// die is done, and every `maxTime` seconds forces each die lying flat to sleep.
void WatchIdle(GameState state, float& resetTimer, float maxTime, bool timesUp,
               const std::array<bool, 3>& done, const std::vector<rt::SceneObject*>& dice);

/// The dice an idle watch looks after: its table's own, which the controller holds from the
/// build (a search of the whole scene at every load finds no others), or, with no controller,
/// every such die of the scene.
template <class Die, class Round>
std::vector<Die*> WatchedDice(const Round* round, std::array<Die*, 3> Round::*dice,
                              const rt::Runtime& runtime) {
    std::vector<Die*> out = round ? std::vector<Die*>((round->*dice).begin(), (round->*dice).end())
                                  : runtime.template FindAll<Die>();
    std::erase(out, nullptr);
    return out;
}

/// The idle watch of a table, one frame: copies the controller's complete flags and recorded
/// faces into the watch's own, then watches the dice (below).
template <class Round, class Name, class Die>
void RefreshAndWatch(GameState state, const Round* round,
                     const std::array<Name, 3> Round::*recorded,
                     const std::array<bool*, 3>& complete, const std::array<Name*, 3>& copies,
                     float& resetTimer, float maxTime, bool timesUp,
                     const std::vector<Die*>& dice) {
    if (round) {
        *complete[0] = round->dice1Complete;
        *complete[1] = round->dice2Complete;
        *complete[2] = round->dice3Complete;
        for (std::size_t i = 0; i < 3; ++i) *copies[i] = (round->*recorded)[i];
    }
    std::array<bool, 3> done{};
    for (std::size_t i = 0; i < 3; ++i) done[i] = *complete[i] || *copies[i] != Name::None;
    std::vector<rt::SceneObject*> models;
    models.reserve(dice.size());
    for (Die* d : dice) models.push_back(&d->Object());
    WatchIdle(state, resetTimer, maxTime, timesUp, done, models);
}

}  // namespace dice
