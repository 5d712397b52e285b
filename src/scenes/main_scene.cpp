#include "scenes/main_scene.h"

#include "scenes/dice_table_world.h"
#include "flow/game_wiring.h"
#include "scenes/scenes.h"

#include "core/money_manager.h"
#include "core/star_money_manager.h"
#include "platform/dialog.h"
#include "scenes/coin_flight.h"
#include "scenes/color_game_table.h"
#include "scenes/colour_symbols.h"
#include "scenes/control_paths.h"
#include "scenes/cosmetics_catalogue.h"
#include "scenes/gifts.h"
#include "scenes/pasi_table.h"
#include "scenes/prize_wheel_scene.h"
#include "scenes/record_notice.h"
#include "scenes/roleta_table.h"
#include "scenes/shop_screen.h"
#include "scenes/sound_list.h"
#include "scenes/start_scenes.h"
#include "scenes/ui_builders.h"
#include "services/ad_manager.h"

namespace scenes {
namespace {

// Canvas that the shop and missions would fill; it carries the timed gift's reward too.
rt::SceneObject& BuildRewardCanvas(rt::Runtime& rt, const std::string& name) {
    rt::Canvas& c = MakeCanvas(rt, name, 40);
    MakePanel(rt, c.Object(), "Dim", {0, 0, rt::kReferenceWidth, rt::kReferenceHeight},
              rt::Color::Hex(0x000000, 0.6f), 0, true);
    c.Object().SetActive(false);
    return c.Object();
}

}  // namespace

void BuildMainScene(rt::Runtime& rt) {
    MainScene scene;
    game_wiring::Install();

    // The whole-run components come first: the wallets and the sound player. A reload brings
    // copies along, which give way to the live ones at once.
    rt.Create("MoneyManager").AddComponent<Quorvalen::MoneyManager>();
    rt.Create("StarMoneyManager").AddComponent<Quorvalen::StarMoneyManager>();
    auto& audio = rt.Create("AudioManager").AddComponent<AudioManager>();
    audio.sounds = AuthoredSounds();
    // The advertising controller belongs to the scene: rebuilt with it, like the flow controller.
    rt.Create("AdManager").AddComponent<AdManager>();

    // The flow controller is made before the table controllers, which set the round state
    // from their own creation.
    scene.ui = &rt.Create("UIManager").AddComponent<UIManager>();
    scene.ui->selectGamePreference = SelectGame::None;
    scene.ui->gameModePreference = GameMode::None;
    scene.ui->gameState = GameState::None;
    scene.desk = &rt.Create("GameManager").AddComponent<GameManager>();

    BuildMenu(rt, scene);
    scene.colorGame = BuildTableScreen(rt, scene, SelectGame::ColorGame);
    scene.roleta = BuildTableScreen(rt, scene, SelectGame::Roleta);
    scene.pasi = BuildTableScreen(rt, scene, SelectGame::Pasi);
    BuildModePanels(rt, scene);
    BuildTrophiesScreen(rt, scene);
    BuildTrophiesEntry(rt, scene);
    BuildMissionsScreen(rt, scene);
    BuildMissionsEntry(rt, scene);
    BuildRoletaTable(rt, scene);
    BuildColorGameTable(rt, scene);
    BuildPasiTable(rt, scene);
    BuildShellParts(rt, scene);

    BuildColourSymbols(rt, *scene.menu);
    // Coins fly from a winning option to the balance on each table.
    for (SelectGame table : {SelectGame::ColorGame, SelectGame::Roleta, SelectGame::Pasi}) {
        rt::SceneObject* canvas = rt.Find(control_paths::Canvas(table));
        if (!canvas) continue;
        auto& coins = canvas->AddComponent<CoinFlight>();
        coins.table = table;
        for (int i = 0; i < 6; ++i)
            if (rt::SceneObject* o = rt.Find(control_paths::Option(table, i)))
                coins.options[static_cast<std::size_t>(i)] = o->GetComponent<rt::UIElement>();
        if (rt::SceneObject* o = rt.Find(control_paths::Control(table, "PesoGroup")))
            coins.balance = o->GetComponent<rt::UIElement>();
    }

    UIManager& ui = *scene.ui;
    ui.colorGameCanvas = scene.colorGame.canvas;
    ui.roletaCanvas = scene.roleta.canvas;
    ui.pasiGameCanvas = scene.pasi.canvas;
    ui.cameraColorGame = scene.colorGame.camera;
    ui.cameraRoleta = scene.roleta.camera;
    ui.cameraPasi = scene.pasi.camera;
    ui.colorGameInfoCanvas = scene.colorGame.infoCanvas;
    ui.roletaInfoCanvas = scene.roleta.infoCanvas;
    ui.pasiGameInfoCanvas = scene.pasi.infoCanvas;
    ui.Canvas_Menu = scene.menu;
    ui.CanvasReward = &BuildRewardCanvas(rt, "CanvasReward");
    ui.CanvasGift = &BuildGiftCanvas(rt);
    BuildGifts(rt, scene);

    // The looks the shop sells and the shop itself; the flow controller restores the chosen
    // looks when it first runs.
    BuildCosmeticSurfaces(rt, scene);
    BuildShopScreen(rt, scene);

    // The bet board slides up over everything else on its table, and only the table's notices
    // (why a stake was refused) stand over the board.
    for (SelectGame table : {SelectGame::ColorGame, SelectGame::Roleta, SelectGame::Pasi}) {
        rt::SceneObject* canvas = rt.Find(control_paths::Canvas(table));
        if (!canvas) continue;
        for (const char* last : {control_paths::kBetBoard, "Notices"})
            if (rt::SceneObject* o = canvas->FindChild(last)) o->SetSiblingIndex(canvas->ChildCount());
    }
    BuildRecordNotice(rt);
}

int RegisterAll(rt::Runtime& runtime) {
    ApplyProjectPhysics(runtime);
    // The confirmation dialog in the fair's colours.
    rt::PanelDialog::style = {.dim = rt::Color::Hex(0x000000, 0.6f),
                              .card = palette::NightPanel,
                              .title = palette::Gold,
                              .message = palette::White,
                              .yes = palette::Gold,
                              .yesCaption = palette::Ink,
                              .no = palette::ButtonDark,
                              .noCaption = palette::White};
    runtime.RegisterScene(kSplashScene, "Splash", BuildSplashScene);
    runtime.RegisterScene(kLoadingScene, "Loading", BuildLoadingScene);
    runtime.RegisterScene(kMainScene, "Main", BuildMainScene);
    runtime.RegisterScene(kPrizeWheelScene, "Dader Edived", BuildPrizeWheelScene);
    // The game opens on the splash, which leads through the loading screen to the main scene.
    return kSplashScene;
}

}  // namespace scenes
