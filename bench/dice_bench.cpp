// The cost of a frame of the main scene while a dice table plays with its three dice tumbling:
// the physics step and every component's frame work (the round controller's evaluation, the
// dice reading, the idle watch, the arm, the desk and the flow controller). Beside each table,
// Bullet alone stepping a copy of the same table (its boxes, dice, materials, layers and
// settings) through the same throws, so the game's share of a frame is read off one run.
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flow/ui_manager.h"
#include "session/game_session.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "tables/color_dice.h"
#include "tables/color_game_manager.h"
#include "tables/number_dice.h"
#include "tables/number_game_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// A throw's dice settle in about two seconds; they are thrown again well before they sleep.
constexpr int kFramesPerLaunch = 75;

app::SessionOptions BenchOptions() {
    app::SessionOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "saravento-dice-bench";
    o.seed = 3;
    o.inMemoryStore = true;
    o.logToFile = false;
    // The benchmarks play at the table; the game's own start passes the splash first.
    o.startScene = scenes::kMainScene;
    return o;
}

void Press(rt::Runtime& rt, const std::string& path) {
    if (rt::SceneObject* o = rt.Find(path))
        if (auto* b = o->GetComponent<rt::Button>()) b->Click();
}

// Opens the table, throws, and runs until the dice are read (the round plays).
bool StartPlaying(rt::Runtime& rt, const std::string& table, const std::string& card) {
    rt.Step(kFrame);
    Press(rt, "Canvas_Menu/TablePanel/" + card);
    Press(rt, "Canvas_Menu/Mode" + table + "/BtnPlay");
    rt.Step(kFrame);
    Press(rt, table + "InfoCanvas/Card/BtnClose");
    rt.Step(kFrame);
    Press(rt, table + "Canvas/BtnSpin");
    for (int i = 0; i < 600 && UIManager::instance->GetGameState() != GameState::Playing; ++i)
        rt.Step(kFrame);
    return UIManager::instance->GetGameState() == GameState::Playing;
}

// The timed loop's frame, kept out of line so that a profiler can collect it alone
// (`valgrind --tool=callgrind --toggle-collect='*TimedFrame*'`), without the table's start.
[[gnu::noinline]] void TimedFrame(rt::Runtime& rt) {
    rt.Step(kFrame);
}

// Throws the three bodies down the chute again, each with its own spin.
void Launch(const std::array<rt::Rigidbody*, 3>& bodies, rt::Vec3 origin, int round) {
    for (std::size_t i = 0; i < 3; ++i) {
        const float k = static_cast<float>(i) - 1.0f;
        bodies[i]->SetPositionAndRotation(
            origin + rt::Vec3{k * 1.6f, 3.4f, 3.5f},
            rt::Quat::AngleAxis(static_cast<float>(round * 37 % 90), {1, 1, 0}));
        bodies[i]->SetVelocity({k * 0.8f, 0.5f, -3.0f});
        bodies[i]->SetAngularVelocity({3.0f + k, 2.0f * k, 1.5f});
    }
}

template <class Manager, class Die>
void FrameWithDiceTumbling(benchmark::State& state, const std::string& table,
                           const std::string& card, rt::Vec3 origin,
                           std::array<Die*, 3> Manager::*dice) {
    app::GameSession session(BenchOptions());
    rt::Runtime& rt = session.Runtime();
    if (!StartPlaying(rt, table, card) || !Manager::Instance) {
        state.SkipWithError("the table did not start playing");
        return;
    }
    std::array<rt::Rigidbody*, 3> bodies{};
    for (std::size_t i = 0; i < 3; ++i) bodies[i] = (Manager::Instance->*dice)[i]->Body();
    int frame = 0;
    int round = 0;
    Launch(bodies, origin, round);
    for (auto _ : state) {
        if (++frame % kFramesPerLaunch == 0) {
            state.PauseTiming();
            Launch(bodies, origin, ++round);
            // Each launch is a fresh throw: the playing limit would otherwise send the dice
            // back after 20 s and leave the table waiting for the rest of the run.
            Manager::Instance->playingSeconds = 0;
            state.ResumeTiming();
        }
        TimedFrame(rt);
    }
    state.counters["playing"] = UIManager::instance->GetGameState() == GameState::Playing ? 1 : 0;
    state.counters["bodies"] = static_cast<double>(rt::PhysicsWorld::Of(rt).SimulatedBodyCount());
}

void BM_RivodOzozFrameThreeDiceTumbling(benchmark::State& state) {
    FrameWithDiceTumbling(state, "ColorGame", "BtnColorGame", {0, 0, 0},
                          &ColorGameManager::colorDices);
}
BENCHMARK(BM_RivodOzozFrameThreeDiceTumbling)->Unit(benchmark::kMicrosecond);

void BM_PasiFrameThreeDiceTumbling(benchmark::State& state) {
    FrameWithDiceTumbling(state, "Pasi", "BtnPasiGame", {100, 0, 0},
                          &NumberGameManager::numberDices);
}
BENCHMARK(BM_PasiFrameThreeDiceTumbling)->Unit(benchmark::kMicrosecond);

// --- Bullet alone ---

// Bullet's own ways of mixing two materials, kept before the game's world puts its own in.
const auto kBulletBounce = gCalculateCombinedRestitutionCallback;
const auto kBulletFriction = gCalculateCombinedFrictionCallback;

// What a copied object keeps for the contact callbacks and the layer filter.
struct CopiedBody {
    int layer = 0;
    rt::PhysicCombine bounceMode = rt::PhysicCombine::Average;
    rt::PhysicCombine frictionMode = rt::PhysicCombine::Average;
};

float Mix(rt::PhysicCombine a, rt::PhysicCombine b, float x, float y) {
    switch (std::max(a, b)) {
        case rt::PhysicCombine::Minimum:
            return std::min(x, y);
        case rt::PhysicCombine::Multiply:
            return x * y;
        case rt::PhysicCombine::Maximum:
            return std::max(x, y);
        default:
            return (x + y) * 0.5f;
    }
}

const CopiedBody& Copied(const btCollisionObject* o) {
    return *static_cast<const CopiedBody*>(o->getUserPointer());
}

btScalar MixBounce(const btCollisionObject* a, const btCollisionObject* b) {
    return Mix(Copied(a).bounceMode, Copied(b).bounceMode, a->getRestitution(),
               b->getRestitution());
}

btScalar MixFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return Mix(Copied(a).frictionMode, Copied(b).frictionMode, a->getFriction(), b->getFriction());
}

// Bullet's group test, then the game's layer matrix as it stood when the table was copied.
struct LayerFilter final : btOverlapFilterCallback {
    std::array<std::uint32_t, 32> matrix{};
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto& a = Copied(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const auto& b = Copied(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return ((matrix[static_cast<std::size_t>(a.layer)] >> b.layer) & 1u) != 0;
    }
};

btVector3 Bt(rt::Vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion Bt(rt::Quat q) {
    return {q.x, q.y, q.z, q.w};
}

// One Bullet world holding a copy of the table under `root`, as the game's physics layer builds
// it: one body per Rigidbody with every box under it, one static body per other box, triggers
// that push nothing, the same box margins, masses, damping, sleep thresholds and sweeps.
class BulletTable {
public:
    BulletTable(rt::Runtime& rt, const rt::SceneObject& root) {
        rt::PhysicsWorld& game = rt::PhysicsWorld::Of(rt);
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b)
                if (game.GetLayerCollision(a, b)) filter_.matrix[a] |= 1u << b;
        broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
        world_.getDispatchInfo().m_deterministicOverlappingPairs = true;
        world_.setForceUpdateAllAabbs(false);
        world_.setGravity(Bt(game.Gravity()));
        sleepDelay_ = game.SleepDelay();

        std::vector<rt::Rigidbody*> bodies;
        std::vector<rt::BoxCollider*> loose;
        for (rt::BoxCollider* c : rt.FindAll<rt::BoxCollider>()) {
            if (!c->IsLive() || &c->Object().Root() != &root) continue;
            rt::Rigidbody* rb = c->AttachedRigidbody();
            if (rb && !c->isTrigger) {
                if (std::find(bodies.begin(), bodies.end(), rb) == bodies.end())
                    bodies.push_back(rb);
            } else {
                loose.push_back(c);
            }
        }
        for (rt::BoxCollider* c : loose) AddStatic(*c);
        for (rt::Rigidbody* rb : bodies) AddBody(rt, *rb);
    }
    ~BulletTable() {
        for (auto& b : objects_) world_.removeRigidBody(b.get());
    }

    const std::vector<btRigidBody*>& Dice() const { return dice_; }
    std::size_t BodyCount() const { return objects_.size(); }

    void Step(float seconds) {
        gDeactivationTime = sleepDelay_;
        gCalculateCombinedRestitutionCallback = &MixBounce;
        gCalculateCombinedFrictionCallback = &MixFriction;
        world_.stepSimulation(seconds, 0, seconds);
    }

    // Gives Bullet back its own material mixing once the copy is done with.
    static void RestoreMixing() {
        gCalculateCombinedRestitutionCallback = kBulletBounce;
        gCalculateCombinedFrictionCallback = kBulletFriction;
    }

private:
    static btVector3 Half(const rt::BoxCollider& c) {
        const rt::Vec3 s = c.Object().LossyScale();
        return {std::max(std::fabs(c.Size().x * s.x) * 0.5f, 0.001f),
                std::max(std::fabs(c.Size().y * s.y) * 0.5f, 0.001f),
                std::max(std::fabs(c.Size().z * s.z) * 0.5f, 0.001f)};
    }

    static std::unique_ptr<btBoxShape> Box(const rt::BoxCollider& c) {
        const btVector3 half = Half(c);
        auto box = std::make_unique<btBoxShape>(half);
        const btScalar smallest = std::min({half.x(), half.y(), half.z()});
        if (smallest * 0.5f < 0.04f) box->setMargin(smallest * 0.5f);
        return box;
    }

    CopiedBody& Data(const rt::SceneObject& o, const rt::Collider* c) {
        auto d = std::make_unique<CopiedBody>();
        d->layer = std::clamp(o.Layer(), 0, 31);
        if (c && c->material) {
            d->bounceMode = c->material->BounceCombine();
            d->frictionMode = c->material->FrictionCombine();
        }
        data_.push_back(std::move(d));
        return *data_.back();
    }

    btRigidBody& Add(btRigidBody::btRigidBodyConstructionInfo& info, CopiedBody& data,
                     const rt::Collider* c, int flags) {
        objects_.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& body = *objects_.back();
        body.setUserPointer(&data);
        body.setCollisionFlags(body.getCollisionFlags() | flags);
        const rt::PhysicMaterial* m = c && c->material ? c->material.get() : nullptr;
        body.setRestitution(m ? m->Bounciness() : 0.0f);
        body.setFriction(m ? m->Friction() : 0.6f);
        world_.addRigidBody(&body);
        return body;
    }

    void AddStatic(const rt::BoxCollider& c) {
        const rt::SceneObject& o = c.Object();
        shapes_.push_back(Box(c));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes_.back().get());
        const rt::Quat rotation = o.Rotation().Normalized();
        const rt::Vec3 centre = o.Position() + rotation * rt::Scale(c.Center(), o.LossyScale());
        info.m_startWorldTransform = btTransform(Bt(rotation), Bt(centre));
        Add(info, Data(o, &c), &c, c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
    }

    void AddBody(rt::Runtime& rt, rt::Rigidbody& rb) {
        const rt::SceneObject& owner = rb.Object();
        std::vector<rt::BoxCollider*> boxes;
        const rt::Collider* first = nullptr;
        for (rt::BoxCollider* c : rt.FindAll<rt::BoxCollider>())
            if (c->IsLive() && !c->isTrigger && c->AttachedRigidbody() == &rb) {
                boxes.push_back(c);
                if (!first && c->material) first = c;
            }
        const rt::Quat rotation = owner.Rotation().Normalized();
        btCollisionShape* shape = nullptr;
        float minHalf = 1e30f;
        bool single = false;
        if (boxes.size() == 1 && &boxes[0]->Object() == &owner &&
            boxes[0]->Center() == rt::Vec3{}) {
            shapes_.push_back(Box(*boxes[0]));
            shape = shapes_.back().get();
            single = true;
        } else {
            auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(boxes.size()));
            for (rt::BoxCollider* c : boxes) {
                const rt::SceneObject& o = c->Object();
                const rt::Quat rel = (rotation.Inverse() * o.Rotation()).Normalized();
                const rt::Vec3 at = rotation.Inverse() * (o.Position() - owner.Position()) +
                                    rel * rt::Scale(c->Center(), o.LossyScale());
                shapes_.push_back(Box(*c));
                compound->addChildShape(btTransform(Bt(rel), Bt(at)), shapes_.back().get());
            }
            shape = compound.get();
            compounds_.push_back(std::move(compound));
        }
        for (const rt::BoxCollider* c : boxes) {
            const btVector3 h = Half(*c);
            minHalf = std::min({minHalf, h.x(), h.y(), h.z()});
        }
        const bool dynamic = !rb.isKinematic;
        const float mass = dynamic ? std::max(rb.mass, 1e-4f) : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (dynamic) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(Bt(rotation), Bt(owner.Position()));
        btRigidBody& body = Add(info, Data(owner, first), first,
                                dynamic ? 0 : btCollisionObject::CF_KINEMATIC_OBJECT);
        if (!dynamic) {
            // The arm has swung: it rests, as the game lets an idle kinematic body rest.
            body.forceActivationState(ISLAND_SLEEPING);
            return;
        }
        body.setDamping(rb.linearDamping, rb.angularDamping);
        body.setSleepingThresholds(rb.sleepLinearThreshold, rb.sleepAngularThreshold);
        if (rb.continuousCollision && single) {
            body.setCcdMotionThreshold(minHalf * 0.5f);
            body.setCcdSweptSphereRadius(minHalf * 0.8f);
        }
        dice_.push_back(&body);
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    LayerFilter filter_;
    float sleepDelay_ = 2;
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<std::unique_ptr<btCompoundShape>> compounds_;
    std::vector<std::unique_ptr<CopiedBody>> data_;
    std::vector<std::unique_ptr<btRigidBody>> objects_;
    std::vector<btRigidBody*> dice_;
};

// The launch of the frame benchmark, given to the copied dice.
void LaunchCopies(const std::vector<btRigidBody*>& dice, rt::Vec3 origin, int round) {
    for (std::size_t i = 0; i < dice.size() && i < 3; ++i) {
        const float k = static_cast<float>(i) - 1.0f;
        const rt::Vec3 at = origin + rt::Vec3{k * 1.6f, 3.4f, 3.5f};
        const rt::Quat turn =
            rt::Quat::AngleAxis(static_cast<float>(round * 37 % 90), {1, 1, 0}).Normalized();
        btRigidBody& d = *dice[i];
        const btTransform t(Bt(turn), Bt(at));
        d.setWorldTransform(t);
        d.setInterpolationWorldTransform(t);
        d.setLinearVelocity({k * 0.8f, 0.5f, -3.0f});
        d.setAngularVelocity({3.0f + k, 2.0f * k, 1.5f});
        d.activate(true);
    }
}

template <class Manager, class Die>
void BulletAloneOnTheTable(benchmark::State& state, const std::string& table,
                           const std::string& card, rt::Vec3 origin,
                           std::array<Die*, 3> Manager::*dice) {
    app::GameSession session(BenchOptions());
    rt::Runtime& rt = session.Runtime();
    if (!StartPlaying(rt, table, card) || !Manager::Instance) {
        state.SkipWithError("the table did not start playing");
        return;
    }
    const rt::SceneObject& root = (Manager::Instance->*dice)[0]->Object().Root();
    {
        BulletTable copy(rt, root);
        if (copy.Dice().size() != 3) {
            state.SkipWithError("the copied table has no three dice");
            return;
        }
        state.counters["bodies"] = static_cast<double>(copy.BodyCount());
        int frame = 0;
        int round = 0;
        LaunchCopies(copy.Dice(), origin, round);
        for (auto _ : state) {
            if (++frame % kFramesPerLaunch == 0) LaunchCopies(copy.Dice(), origin, ++round);
            copy.Step(kFrame);
        }
    }
    BulletTable::RestoreMixing();
}

void BM_RivodOzozBulletAlone(benchmark::State& state) {
    BulletAloneOnTheTable(state, "ColorGame", "BtnColorGame", {0, 0, 0},
                          &ColorGameManager::colorDices);
}
BENCHMARK(BM_RivodOzozBulletAlone)->Unit(benchmark::kMicrosecond);

void BM_PasiBulletAlone(benchmark::State& state) {
    BulletAloneOnTheTable(state, "Pasi", "BtnPasiGame", {100, 0, 0}, &NumberGameManager::numberDices);
}
BENCHMARK(BM_PasiBulletAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
