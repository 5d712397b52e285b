// A test that plays the real main scene headless: a fresh session with a temporary data
// directory and an in-memory store, a seeded generator, silent sound, and helpers that tap,
// type and advance time through the same routing the player's finger uses.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/game_types.h"
#include "platform/ads_scripted.h"
#include "session/game_session.h"
#include "session/script_runner.h"
#include "support/headless.h"

namespace testing_support {

class MainSceneTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    MainSceneTest();
    ~MainSceneTest() override;

    app::GameSession& Session() { return *session_; }
    rt::Runtime& Runtime() { return session_->Runtime(); }
    void Frames(int n);
    void Seconds(float seconds);
    /// Runs frames until the scene has been loaded again (a restart's fade takes about half a
    /// second); false when that does not happen within ten seconds.
    bool UntilReloaded();
    /// Taps the control at `path`; fails the test when it cannot be tapped.
    void Tap(const std::string& path);
    /// True when a tap at `path` reached its control (no failure otherwise).
    bool TryTap(const std::string& path);
    void Type(const std::string& path, const std::string& text);
    void Submit(const std::string& path);
    void Slide(const std::string& path, float value);
    /// The names the menu and a table's screens carry ("ColorGame", "Roleta", "Pasi").
    static std::string CanvasOf(SelectGame table);
    /// Picks `table` on the menu and Play or Practice, as the player taps them, runs the
    /// table's first frame, and closes the help the table shows the first time it opens.
    void OpenTable(SelectGame table, bool play = true, bool closeHelp = true);
    /// A stake as the player places it: the option's button, the board sliding up, the amount
    /// typed (nothing typed when empty), confirm, the board sliding away.
    void Stake(SelectGame table, const std::string& optionButton, const std::string& amount);
    /// The scripted advertising library the session runs with (nothing ready until set).
    rt::ScriptedAds& Ads();
    /// Restarts the game as a new run of the program on the same data directory.
    void RestartProgram();
    /// Ends the run of the program (its store closed); RestartProgram starts the next one.
    void StopProgram();
    /// Plays `play` in a child program on the data directory, which is then killed with
    /// SIGKILL (no clean end of any kind), as a phone ends an app; the test goes on in the
    /// parent with no program running (RestartProgram starts the next).
    template <class Play>
    void PlayThenKill(Play play) {
        // No store connection crosses the fork: the child runs a program of its own.
        StopProgram();
        ::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RestartProgram();
            play();
            ::raise(SIGKILL);
            ::_exit(3);  // never reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended with status " << status;
    }
    /// What the runner reported on its error stream.
    std::string RunnerErrors() const { return errors_.str(); }
    template <class T>
    T* Get(const std::string& path) {
        rt::SceneObject* o = Runtime().Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    const std::filesystem::path& DataDir() const { return dataDir_.Path(); }

private:
    void StartSession();
    TempDir dataDir_;
    std::unique_ptr<app::GameSession> session_;
    std::ostringstream out_;
    std::ostringstream errors_;
    std::unique_ptr<app::ScriptRunner> runner_;
};

}  // namespace testing_support
