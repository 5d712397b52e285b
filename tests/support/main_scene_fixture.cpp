/*
 * Runs a whole game session that opens directly on the main scene, and drives it through a script
 * runner as a player would, by control paths. Starting a session replaces the current one but
 * keeps the data directory, so what the game saved is still there after RestartProgram. The seed
 * is the same each time.
 */
#include "support/main_scene_fixture.h"

#include "platform/time.h"
#include "platform/ads_scripted.h"
#include "scenes/control_paths.h"
#include "scenes/scenes.h"

namespace testing_support {

MainSceneTest::MainSceneTest() {
    StartSession();
}

MainSceneTest::~MainSceneTest() {
    runner_.reset();
    session_.reset();
}

void MainSceneTest::StartSession() {
    // The runner was built on the session's runtime, so it has to go before the session. Both are
    // gone before the new session is made, so two never overlap.
    runner_.reset();
    session_.reset();
    app::SessionOptions options;
    options.dataDir = dataDir_.Path();
    options.seed = 20261222;
    options.logToFile = false;
    // The tests play the main scene; the splash and loading screens have tests of their own.
    options.startScene = scenes::kMainScene;
    // The scripted advertising library: nothing is ready until a test says so.
    options.localAds = false;
    session_ = std::make_unique<app::GameSession>(options);
    runner_ = std::make_unique<app::ScriptRunner>(session_->Runtime(), out_, errors_);
    // The first frame runs Start of the scene's components.
    Frames(1);
}

rt::ScriptedAds& MainSceneTest::Ads() {
    // The cast is unchecked and relies on the session having been started with localAds off.
    return static_cast<rt::ScriptedAds&>(rt::Ads::Current());
}

void MainSceneTest::RestartProgram() {
    StartSession();
}

void MainSceneTest::StopProgram() {
    runner_.reset();
    session_.reset();
}

std::string MainSceneTest::CanvasOf(SelectGame table) {
    return control_paths::Canvas(table);
}

void MainSceneTest::OpenTable(SelectGame table, bool play, bool closeHelp) {
    Tap(control_paths::MenuTable(table));
    Tap(control_paths::Mode(table, play ? GameMode::Play : GameMode::Practice));
    Frames(1);
    if (closeHelp) Tap(control_paths::HelpClose(table));
}

void MainSceneTest::Stake(SelectGame table, const std::string& optionButton,
                          const std::string& amount) {
    Tap(control_paths::Control(table, optionButton));
    Frames(20);
    // An empty amount leaves the field as the board opened it and goes straight to confirming.
    if (!amount.empty()) Type(control_paths::BetBoard(table, control_paths::kAmountField), amount);
    Tap(control_paths::BetBoard(table, control_paths::kConfirm));
    Frames(20);
}

// Call this after the action that causes the load. The clock normally grows with each frame, so a
// value no higher than the first reading means the scene was loaded anew. It gives up after 600
// frames, 10 s, and returns false.
bool MainSceneTest::UntilReloaded() {
    // A load starts the scene's clock again; a restart fades out first.
    const float before = rt::Time::TimeSinceLevelLoad();
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        if (rt::Time::TimeSinceLevelLoad() <= before) return true;
    }
    return false;
}

void MainSceneTest::Frames(int n) {
    for (int i = 0; i < n; ++i) Runtime().Step(kFrame);
}

void MainSceneTest::Seconds(float seconds) {
    Runtime().Advance(seconds, kFrame);
}

// A failed tap is recorded and the test goes on; TryTap is for taps that are allowed to fail.
void MainSceneTest::Tap(const std::string& path) {
    EXPECT_TRUE(runner_->Tap(path)) << "tap " << path << ": " << errors_.str();
}

bool MainSceneTest::TryTap(const std::string& path) {
    return runner_->Tap(path);
}

void MainSceneTest::Type(const std::string& path, const std::string& text) {
    EXPECT_TRUE(runner_->Type(path, text)) << "type " << path << ": " << errors_.str();
}

void MainSceneTest::Submit(const std::string& path) {
    EXPECT_TRUE(runner_->Submit(path)) << "submit " << path << ": " << errors_.str();
}

void MainSceneTest::Slide(const std::string& path, float value) {
    EXPECT_TRUE(runner_->Slide(path, value)) << "slide " << path << ": " << errors_.str();
}

}  // namespace testing_support
