// The round both dice tables play, written once: the throw and its wait, the evaluation of the
// dice each frame, the re-throw sequence and the settlement. A table class (ColorGameManager,
// NumberGameManager) holds the fields by the names its round gives them and supplies what
// differs between the tables:
//
//   static constexpr SelectGame kTable;        the table whose selection lets the round read
//   static Table* Instance;                    the live controller
//   dice::DieParts DieAt(int index) const;     die 1, 2, 3 at index 0, 1, 2
//   void RecordDie(int index);                 records the die's last reading (CheckColor)
//   void ForgetDie(int index);                 its recorded entry becomes None
//   void ShuffleDie(int id);                   a new orientation for the die with that id
//   void LockBets();                           the table's betting buttons stop taking taps
//   void ClearIdleTimer();                     the idle watch starts counting again
//   std::array<dice::PaymentStep<Table>, 6> PaymentOrder();   the options in the order of payment
//   void ReportWin(int option, int count);     a paid option reaches the missions and trophies
//   RoundResult result;                        the settled round, from CheckBet on
//   the six payment operations, and GetXValueOfHolder through MarkHolder below.
//
// Timing, in the frame order of the runtime: the evaluation runs in Update; DelayThrown ends
// in the routine phase of the frame whose game time reaches the wait; WaitForReset counts real
// seconds; Delay waits one real second and then for the end of that frame.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/audio_manager.h"
#include "core/game_types.h"
#include "core/ledger.h"
#include "core/receipt.h"
#include "core/round_record.h"
#include "core/money_manager.h"
#include "core/number_format.h"
#include "core/power.h"
#include "core/round_result.h"
#include "core/round_state.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tables/desk_table.h"
#include "tables/dice_rules.h"
#include "tables/game_manager.h"
#include "tables/table_hooks.h"

namespace dice {

/// What the dice tables have had to mend in this process, for the audits: dice that left the
/// world, and throws that reached the playing limit.
struct RoundTally {
    long diceLeftWorld = 0;
    long throwsAtTimeLimit = 0;
};
inline RoundTally& Tally() {
    static RoundTally tally;
    return tally;
}

/// A die as a round controller sees it: the child that reads faces, the body that moves, the
/// child's renderer and the body's off-board flag. Pointers are null for a die not authored.
struct DieParts {
    rt::SceneObject* model = nullptr;
    rt::Rigidbody* body = nullptr;
    rt::MeshRenderer* mesh = nullptr;
    bool* offBoard = nullptr;
};

/// One option of a table in its order of payment: the face it pays on, its option index on
/// the desk, its count field and its payment operation.
template <class Table>
struct PaymentStep {
    int face = 0;
    int option = 0;
    int* count = nullptr;
    void (Table::*pay)(int) = nullptr;
};

inline void PutFaces(RoundResult& result, const std::array<ColorNameWin, 3>& faces) {
    result.colors = faces;
}
inline void PutFaces(RoundResult& result, const std::array<NumberNameWin, 3>& faces) {
    result.numbers = faces;
}

/// The parts of a die from its model component: the body above it and the `Click` component
/// on the body, whose `isOutsideBounds` is the off-board flag.
template <class Click, class Die>
DieParts PartsOf(Die* die) {
    DieParts parts;
    if (!die) return parts;
    parts.model = &die->Object();
    parts.body = die->Body();
    parts.mesh = die->Object().template GetComponent<rt::MeshRenderer>();
    if (rt::SceneObject* body = die->Object().Parent())
        if (auto* click = body->template GetComponent<Click>())
            parts.offBoard = &click->isOutsideBounds;
    return parts;
}

/// A table's dice parts, looked up once per die and kept while the die and its body stay the
/// same (a die finds its body when it wakes, so a lookup before that is made again).
template <class Click, class Die>
class PartsCache {
public:
    DieParts At(Die* die) {
        if (die != die_ || !die || die->Body() != parts_.body) {
            die_ = die;
            parts_ = PartsOf<Click>(die);
        }
        return parts_;
    }

private:
    Die* die_ = nullptr;
    DieParts parts_;
};

/// An off-board mark from the trigger of a die's body, for the table whose controller is `round`.
template <class Round>
void MarkIfOffBoard(rt::SceneObject& body, bool& dieFlag, Round* round, const rt::Collider& other) {
    if (!round || !IsOutsideBounds(other)) return;
    MarkOffBoard(body, dieFlag, &round->isOutsideBounds, round->isRepeat);
}

/// Registers the clearing of a table's app-wide values (last power, help shown) at the start
/// of every run; returns true so that it can initialise a constant at namespace scope.
inline bool ClearEachRun(bool& powerStaticBool, float& powerStaticValue, bool& freshOpen) {
    rt::Runtime::OnNewRun([&powerStaticBool, &powerStaticValue, &freshOpen] {
        powerStaticBool = false;
        powerStaticValue = 0;
        freshOpen = false;
    });
    return true;
}

template <class Table>
class Round {
public:
    static bool& Complete(Table& t, int i) {
        return i == 0 ? t.dice1Complete : (i == 1 ? t.dice2Complete : t.dice3Complete);
    }
    static bool& Reset(Table& t, int i) {
        return i == 0 ? t.dice1Reset : (i == 1 ? t.dice2Reset : t.dice3Reset);
    }
    static rt::SceneObject* Holder(Table& t, int i) {
        return i == 0 ? t.dice1HolderTemp : (i == 1 ? t.dice2HolderTemp : t.dice3HolderTemp);
    }
    static rt::Vec3& StartPosition(Table& t, int i) {
        return i == 0 ? t.dice1PosTemp : (i == 1 ? t.dice2PosTemp : t.dice3PosTemp);
    }
    static rt::Quat& StartRotation(Table& t, int i) {
        return i == 0 ? t.dice1RotTemp : (i == 1 ? t.dice2RotTemp : t.dice3RotTemp);
    }

    /// At creation: the live controller, the round waiting, and the dice layers meeting again.
    static void Create(Table& t) {
        Table::Instance = &t;
        t.ClearOnDestroy(Table::Instance);
        round_state::SetState(GameState::Waiting);
        EnableDiceCollisions(rt::PhysicsWorld::Of(t.Object().GetRuntime()));
    }

    /// When it first runs: a bounciness, the dice's places in their holders, the last power.
    static void FirstRun(Table& t) {
        // The dice wait in their holders; the first throw draws the round's own bounciness.
        t.SetBounceOfPhysicMaterial(DrawBounciness(rt::Random::Stream()));
        // The holders' own places, as authored, not wherever the dice have settled by the
        // time the table is first shown.
        for (int i = 0; i < 3; ++i) {
            if (rt::Rigidbody* body = t.DieAt(i).body) {
                StartPosition(t, i) = body->FirstPosition();
                StartRotation(t, i) = body->FirstRotation();
            }
        }
        if (Table::powerStaticBool) {
            t.powerValue = Table::powerStaticValue;
            if (t.powerSlider) t.powerSlider->SetValue(Table::powerStaticValue);
        }
    }

    static void RandomBounciness(Table& t) { t.SetBounceOfPhysicMaterial(DrawBounciness()); }

    static void Frame(Table& t) {
        if (t.powerSlider) {
            if (t.backround) t.backround->fillAmount = t.powerSlider->Value();
            t.powerValue = power::RoundPower(t.powerSlider->Value());
        }
        RoundState* ui = RoundState::current;
        if (ui && ui->GetGameState() == GameState::Playing &&
            ui->GetSelectGame() == Table::kTable) {
            CatchLeavers(t);
            Evaluate(t, *ui);
            bool anyReset = false;
            bool anyAsleep = false;
            for (int i = 0; i < 3; ++i) {
                anyReset = anyReset || Reset(t, i);
                const rt::Rigidbody* body = t.DieAt(i).body;
                anyAsleep = anyAsleep || (body && body->IsSleeping());
            }
            if (!t.isRepeat && anyReset && anyAsleep) t.isRepeat = true;
            WatchPlayingLimit(t, *ui);
        }
        if (t.isRepeat && t.hasThrown && !t.isResetPressOnce) {
            t.hasThrown = false;
            t.isResetPressOnce = true;
            t.StartRoutine(WaitForReset(t));
        }
    }

    /// Move: shuffles every die of the scene whose die is not yet recorded, then "Switch".
    template <class Die>
    static void ShuffleNotRecorded(Table& t, int Die::*id) {
        for (Die* d : t.Object().GetRuntime().template FindAll<Die>()) {
            const int n = d->*id;
            if (n >= 1 && n <= 3 && !Complete(t, n - 1)) t.ShuffleDie(n);
        }
        AudioManager::Play("Switch");
    }

    /// Shows `infoCanvas` the first time the table is enabled in a run of the app.
    static void ShowHelpOnce(bool& shown, rt::SceneObject* infoCanvas) {
        if (shown) return;
        shown = true;
        if (infoCanvas) infoCanvas->SetActive(true);
    }

    static void Throw(Table& t) {
        const int rethrow = RoundState::current && RoundState::current->stakesFixed ? 1 : 0;
        // The throw fixes the stakes: the board closes, no stake is taken or returned after it.
        table_hooks::CloseBetBoard();
        if (GameManager::instance) GameManager::instance->FixStakes(Table::kTable, t.powerValue);
        // The first throw of a round takes its bounciness from the round's own draws; a
        // re-throw drew its own as it was prepared.
        if (rethrow == 0) t.RandomBounciness();
        t.isOutsideBounds = false;
        t.isRepeat = false;
        t.hasThrown = true;
        t.playingSeconds = 0;
        Table::powerStaticValue = t.powerValue;
        Table::powerStaticBool = true;
        // The cups turn the dice still to be thrown over, so that how a die sat in its holder
        // says nothing of how it lands; a recorded die keeps its reading. Each starts from its
        // holder's own place at rest, however long it lay there and whatever the round before
        // did: a throw is the same throw whenever it is made, and can be made again from its
        // record when the game ended before its payout.
        rt::PhysicsWorld::Of(t.Object().GetRuntime()).RestartSimulation();
        for (int i = 0; i < 3; ++i) {
            const DieParts die = t.DieAt(i);
            if (!die.model || Complete(t, i)) continue;
            if (die.body) die.body->SetPositionAndRotation(StartPosition(t, i), StartRotation(t, i));
            TurnOverInCup(*die.model);
        }
        if (rt::Animator* arm = t.anim_SwingArm) {
            arm->SetBool(t.powerValue <= 0.5f ? "isSwingSlow" : "isSwingFast", true);
            arm->speed = t.powerValue;
        }
        for (rt::Button* b : {t.btnMove, t.btnInfo, t.btnSpin, t.btnBack})
            if (b) b->interactable = false;
        t.LockBets();
        t.StartRoutine(DelayThrown(t));
    }

    static void PrepareRethrow(Table& t) {
        // A round settled meanwhile (its last die came to rest during the wait) stays settled.
        if (round_state::State() == GameState::Complete) return;
        t.ClearIdleTimer();
        t.RandomBounciness();
        if (t.anim_SwingArm) t.anim_SwingArm->speed = 1;
        // A die not yet recorded that is still moving, tilted or off the board goes back with
        // the others: recorded now it would show a stale face, or none, and pay nothing.
        for (int i = 0; i < 3; ++i)
            if (!Complete(t, i) && !Reset(t, i) && !ReadableNow(t.DieAt(i))) Reset(t, i) = true;
        for (int i = 0; i < 3; ++i) t.RecordDie(i);
        round_state::SetState(GameState::Waiting);
        t.playingSeconds = 0;
        if (t.anim_SwingArm)
            t.anim_SwingArm->SetBool(t.powerValue <= 0.5f ? "isSwingSlow" : "isSwingFast", false);
        t.StartRoutine(Delay(t));
    }

    /// Records a die's reading into `entry` unless the die is marked for re-throw.
    template <class Name>
    static void Record(Table& t, int id, Name reading, std::array<Name, 3>& entries) {
        if (id < 1 || id > 3 || Reset(t, id - 1)) return;
        Complete(t, id - 1) = true;
        entries[static_cast<std::size_t>(id - 1)] = reading;
    }

    /// Counts the recorded faces into the options' count fields, settles the round once, then
    /// pays from what it settled.
    template <class Name>
    static void CountAndSettle(Table& t, const std::array<Name, 3>& entries) {
        const std::array<PaymentStep<Table>, 6> steps = t.PaymentOrder();
        for (Name entry : entries)
            for (const PaymentStep<Table>& step : steps)
                if (step.face == static_cast<int>(entry) && step.count) ++*step.count;
        t.result = Settle(t, entries);
        t.RewardName();
    }

    /// The round's result from the counts and the stakes the throw fixed; pays nothing.
    template <class Name>
    static RoundResult Settle(Table& t, const std::array<Name, 3>& entries) {
        RoundResult result;
        result.table = Table::kTable;
        result.mode = round_state::Mode();
        PutFaces(result, entries);
        std::optional<DeskTable> desk;
        if (GameManager::instance)
            desk.emplace(*DeskTable::Of(*GameManager::instance, Table::kTable));
        for (const PaymentStep<Table>& step : t.PaymentOrder()) {
            const auto k = static_cast<std::size_t>(step.option);
            const int count = step.count ? *step.count : 0;
            const bool shown = count >= 1 && count <= 3;
            result.options[k] = OptionResult::Settle(desk ? desk->StandingStake(k) : 0, count,
                                                     shown ? count + 1 : 0, result.mode);
        }
        return result;
    }

    static void Reward(Table& t) {
        const std::array<PaymentStep<Table>, 6> steps = t.PaymentOrder();
        if (GameManager::instance)
            if (auto desk = DeskTable::Of(*GameManager::instance, Table::kTable))
                for (rt::Text** label : desk->labels)
                    if (*label) (*label)->text.clear();
        {
            // The whole payout is one step in the store: every credit, the missions' and
            // trophies' counts and the end of the round in the air, or none of it.
            rt::SettingsStore::Group group;
            ledger::Cause cause("payout", ToString(Table::kTable));
            for (const PaymentStep<Table>& step : steps) {
                const int count = step.count ? *step.count : 0;
                if (count >= 1 && count <= 3) (t.*step.pay)(count + 1);
            }
            round_record::Clear();
            receipts::Settle(t.result);
        }
        // The result display and every later reader take the settled value from here.
        RoundResult::Published.Raise(t.result);
        for (rt::Button* b : {t.btnInfo, t.btnMove, t.btnSpin, t.btnBack})
            if (b) b->Object().SetActive(false);
        if (t.btnRestart) t.btnRestart->SetActive(true);
        AudioManager::Play("Notification");
        // A settled round is kept through a power loss, not only a crash.
        rt::SettingsStore::Commit();
    }

    /// One payment, of the option at `option` as the settlement computed it.
    static void Pay(Table& t, int option) {
        if (option < 0 || option > 5) return;
        const OptionResult& o = t.result.options[static_cast<std::size_t>(option)];
        // An option shown by the dice but carrying no stake pays nothing.
        if (o.payout <= 0) return;
        if (Quorvalen::MoneyManager::Instance)
            Quorvalen::MoneyManager::Instance->AddMoney(o.payout);
        if (GameManager::instance)
            if (auto desk = DeskTable::Of(*GameManager::instance, Table::kTable))
                if (rt::Text* label = *desk->labels[static_cast<std::size_t>(option)])
                    label->text = FormatGrouped(o.payout);
        if (t.rewardPanel) t.rewardPanel->SetActive(true);
        if (t.btnWatchStarAd) t.btnWatchStarAd->SetActive(true);
        AudioManager::Play("Cash");
        t.ReportWin(option, o.count);
    }

    /// Puts `mainPicture` or `colour` on a holder marker's first child.
    static rt::MeshRenderer* MarkerMesh(rt::SceneObject& holder) {
        rt::SceneObject* child = holder.Child(0);
        return child ? child->GetComponent<rt::MeshRenderer>() : nullptr;
    }

private:
    // At rest on the board and lying flat: what the evaluation records.
    static bool ReadableNow(const DieParts& die) {
        if (!die.body || !die.model) return true;
        return IsAtRest(*die.body) && !(die.offBoard && *die.offBoard) && IsFlat(*die.model);
    }

    // A die that left the world (past the floor, far off the table) is stopped where it is and
    // marked off the board at once, even while a re-throw is pending: it would otherwise fall
    // for ever and never let the round go on.
    static void CatchLeavers(Table& t) {
        for (int i = 0; i < 3; ++i) {
            const DieParts die = t.DieAt(i);
            if (!die.body || Complete(t, i) || t.worldBounds.Contains(die.body->Position()))
                continue;
            if (!die.body->IsSleeping()) {
                die.body->Sleep();
                ++Tally().diceLeftWorld;
            }
            if (!die.offBoard || *die.offBoard) continue;
            *die.offBoard = true;
            t.isOutsideBounds = true;
            if (die.mesh) die.mesh->material->color = t.failedColor;
        }
    }

    // A throw still playing after the limit sends back every die not yet recorded.
    static void WatchPlayingLimit(Table& t, RoundState& ui) {
        t.playingSeconds += rt::Time::DeltaTime();
        if (t.isRepeat || t.playingSeconds < kPlayingLimitSeconds ||
            ui.GetGameState() != GameState::Playing)
            return;
        for (int i = 0; i < 3; ++i)
            if (!Complete(t, i)) Reset(t, i) = true;
        t.isRepeat = true;
        ++Tally().throwsAtTimeLimit;
    }

    static void Evaluate(Table& t, RoundState& ui) {
        for (int i = 0; i < 3; ++i) {
            const DieParts die = t.DieAt(i);
            if (!die.body || !die.model) continue;
            if (!IsAtRest(*die.body)) {
                for (int k = 0; k < 3; ++k) Reset(t, k) = false;
                continue;
            }
            if (die.offBoard && *die.offBoard) {
                t.ForgetDie(i);
                Reset(t, i) = true;
            } else if (IsFlat(*die.model)) {
                t.RecordDie(i);
                die.body->Sleep();
            } else {
                t.ForgetDie(i);
                if (die.mesh) die.mesh->material->color = t.failedColor;
                Reset(t, i) = true;
            }
            if (t.dice1Complete && t.dice2Complete && t.dice3Complete && !t.isOnceCheck &&
                ui.GetGameState() == GameState::Playing) {
                t.isOnceCheck = true;
                ui.SetGameState(GameState::Complete);
            }
        }
    }

    static rt::Routine DelayThrown(Table& t) {
        const PowerBand band = BandOf(t.powerValue);
        if (band.valid) {
            co_await rt::WaitForSeconds{band.waitSeconds};
            rt::PhysicsWorld::Of(t.Object().GetRuntime()).SetGravity({0, DrawGravity(band), 0});
        }
        round_state::SetState(GameState::Playing);
    }

    static rt::Routine WaitForReset(Table& t) {
        co_await rt::WaitForRealSeconds{2};
        t.isResetPressOnce = false;
        t.Rethrow();
        co_await rt::WaitForRealSeconds{2};
        if (t.isOutsideBounds)
            for (int i = 0; i < 3; ++i)
                if (bool* flag = t.DieAt(i).offBoard) *flag = false;
    }

    static rt::Routine Delay(Table& t) {
        co_await rt::WaitForRealSeconds{1};
        co_await rt::EndOfFrame{};
        for (rt::Button* b : {t.btnMove, t.btnSpin, t.btnInfo})
            if (b) b->interactable = true;
        int sentBack = 0;
        for (int i = 0; i < 3; ++i) {
            const DieParts die = t.DieAt(i);
            rt::SceneObject* holder = Holder(t, i);
            rt::MeshRenderer* marker = holder ? holder->GetComponent<rt::MeshRenderer>() : nullptr;
            rt::MeshRenderer* markerTop = holder ? MarkerMesh(*holder) : nullptr;
            const bool rethrow = Reset(t, i);
            if (rethrow) {
                ++sentBack;
                if (die.body)
                    die.body->SetPositionAndRotation(StartPosition(t, i), StartRotation(t, i));
                if (die.mesh) die.mesh->material->color = t.originalColor;
                Reset(t, i) = false;
            } else if (die.mesh) {
                die.mesh->SetEnabled(false);
            }
            if (marker) marker->SetEnabled(!rethrow);
            if (markerTop) markerTop->SetEnabled(!rethrow);
            if (!rethrow && holder) t.MarkHolder(*holder);
        }
        rt::PhysicsWorld& world = rt::PhysicsWorld::Of(t.Object().GetRuntime());
        for (int i = 0; i < 3; ++i) {
            const DieParts die = t.DieAt(i);
            if (die.offBoard) *die.offBoard = false;
            if (die.mesh && !die.mesh->Enabled()) StopDieCollisions(world, i);
        }
        if (sentBack > 0) GameManager::DiceSentBack.Raise(Table::kTable, sentBack);
    }
};

}  // namespace dice
