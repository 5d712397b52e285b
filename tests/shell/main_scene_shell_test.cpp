// The app shell in the real main scene: the restart's fade and the graphics quality choice,
// played through the menu and the tables as the player taps them.
#include <gtest/gtest.h>

#include "flow/ui_manager.h"
#include "platform/post_effect.h"
#include "platform/quality_settings.h"
#include "platform/settings_store.h"
#include "platform/time.h"
#include "shell/fade_for_level.h"
#include "shell/graphics_quality_manager.h"
#include "shell/shell_keys.h"
#include "support/main_scene_fixture.h"

namespace {

using testing_support::MainSceneTest;

class ShellInMainSceneTest : public MainSceneTest {
protected:
    GraphicsQualityManager& Quality() {
        auto all = Runtime().FindAll<GraphicsQualityManager>();
        EXPECT_EQ(all.size(), 1u);
        return *all.front();
    }
    std::vector<rt::PostProcessEffect*> Effects() {
        GraphicsQualityManager& q = Quality();
        return {q.postEffect_Roleta, q.postEffect_ColorGame, q.postEffect_Pasi};
    }
    /// Picks a level in the settings' drop-down as the player does: open it, tap the row.
    void ChooseLevel(int level) {
        auto* dropdown = Get<rt::Dropdown>("Canvas_Menu/GraphicsQuality");
        ASSERT_NE(dropdown, nullptr);
        Tap("Canvas_Menu/GraphicsQuality");
        ASSERT_TRUE(dropdown->IsExpanded());
        rt::UIInput::Tap(Runtime(), dropdown->OptionRect(level).Center());
        EXPECT_FALSE(dropdown->IsExpanded());
    }
    static bool AllEnabled(const std::vector<rt::PostProcessEffect*>& effects, bool enabled) {
        for (auto* e : effects)
            if (!e || e->Enabled() != enabled) return false;
        return true;
    }
};

TEST_F(ShellInMainSceneTest, AFreshInstallDrawsAtLevelTwoWithTheTableEffectsOn) {
    EXPECT_EQ(rt::QualitySettings::Level(), 2);
    EXPECT_TRUE(AllEnabled(Effects(), true));
    EXPECT_TRUE(rt::SettingsStore::GetBool(shell_keys::kFirstTimeQualitySettings));
    EXPECT_EQ(rt::SettingsStore::GetInt(shell_keys::kQuality, -1), 2);
    EXPECT_EQ(Get<rt::Dropdown>("Canvas_Menu/GraphicsQuality")->Value(), 2)
        << "the drop-down shows the level in force";
    // Each effect sits on its table's camera.
    EXPECT_EQ(&Quality().postEffect_ColorGame->Object(),
              &UIManager::instance->cameraColorGame->Object());
    EXPECT_EQ(&Quality().postEffect_Roleta->Object(), &UIManager::instance->cameraRoleta->Object());
    EXPECT_EQ(&Quality().postEffect_Pasi->Object(), &UIManager::instance->cameraPasi->Object());
}

TEST_F(ShellInMainSceneTest, LevelZeroTurnsTheEffectsOffAndTheNextStartKeepsIt) {
    ChooseLevel(0);
    EXPECT_EQ(rt::QualitySettings::Level(), 0);
    EXPECT_FALSE(rt::QualitySettings::Current().shadows);
    EXPECT_TRUE(AllEnabled(Effects(), false));
    EXPECT_EQ(rt::SettingsStore::GetInt(shell_keys::kQuality, -1), 0);

    RestartProgram();
    EXPECT_EQ(rt::QualitySettings::Level(), 0) << "restored, not the first-run default";
    EXPECT_TRUE(AllEnabled(Effects(), false));
    EXPECT_EQ(Get<rt::Dropdown>("Canvas_Menu/GraphicsQuality")->Value(), 0);

    ChooseLevel(1);
    EXPECT_EQ(rt::QualitySettings::Level(), 1);
    EXPECT_TRUE(AllEnabled(Effects(), true)) << "every level above 0 has the effects";
    RestartProgram();
    EXPECT_EQ(rt::QualitySettings::Level(), 1);
    EXPECT_TRUE(AllEnabled(Effects(), true));
}

TEST_F(ShellInMainSceneTest, AStoredLevelBeyondTheListIsTakenAsTheHighest) {
    rt::SettingsStore::SetInt(shell_keys::kQuality, 7);
    RestartProgram();
    EXPECT_EQ(rt::QualitySettings::Level(), 2);
    EXPECT_EQ(rt::SettingsStore::GetInt(shell_keys::kQuality, -1), 2);
    EXPECT_TRUE(AllEnabled(Effects(), true));
}

TEST_F(ShellInMainSceneTest, ARestartFadesOutBlockingTapsThenTheTableComesBack) {
    OpenTable(SelectGame::Pasi, false);
    ASSERT_NE(FadeForLevel::instance, nullptr);
    UIManager* before = UIManager::instance;
    UIManager::instance->Restart();
    auto* curtain = Get<rt::Image>("FadeCanvas/Curtain");
    ASSERT_NE(curtain, nullptr);
    Frames(10);
    EXPECT_EQ(UIManager::instance, before) << "the old scene is still there while it fades";
    EXPECT_GT(curtain->color.a, 0.2f);
    EXPECT_LT(curtain->color.a, 1.0f);
    EXPECT_FALSE(TryTap("PasiCanvas/BtnBack")) << "the fading screen takes the taps";
    EXPECT_NE(RunnerErrors().find("PasiCanvas/BtnBack is covered"), std::string::npos)
        << RunnerErrors();
    ASSERT_TRUE(UntilReloaded());
    auto* fresh = Get<rt::Image>("FadeCanvas/Curtain");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->color.a, 0) << "the new scene starts clear";
    EXPECT_EQ(UIManager::instance->GetSelectGame(), SelectGame::Pasi);
    EXPECT_EQ(UIManager::instance->GetGameMode(), GameMode::Practice);
    Frames(1);
    EXPECT_TRUE(TryTap("PasiCanvas/BtnBack")) << RunnerErrors();
}

}  // namespace
