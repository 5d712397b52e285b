// The screen the three tables share: the balances and the bonus countdown along the top, the
// six option buttons along the bottom, the bet board that slides up over them, and the
// table's camera and 3D root. Each table's own controls are added by its own builder.
#include <array>

#include "core/audio_manager.h"
#include "platform/physics.h"
#include "scenes/bet_amount.h"
#include "scenes/control_paths.h"
#include "scenes/dice_table_world.h"
#include "scenes/first_round_guide.h"
#include "scenes/main_scene.h"
#include "scenes/results_strip.h"
#include "scenes/round_verdict.h"
#include "scenes/table_notices.h"
#include "scenes/table_record.h"
#include "scenes/ui_builders.h"
#include "shell/show_and_hide_game_objects.h"
#include "tables/desk_table.h"

namespace scenes {
namespace {

constexpr float kBoardOpenY = 250;
constexpr float kBoardClosedY = 1100;
constexpr float kBoardSlideSeconds = 0.25f;

// Light tints need dark words.
rt::Color CaptionFor(rt::Color tint) {
    const float luminance = 0.3f * tint.r + 0.59f * tint.g + 0.11f * tint.b;
    return luminance > 0.6f ? palette::Ink : palette::White;
}

// The animator that slides `table`'s bet board, which the flow controller drives.
rt::Animator*& BoardOf(UIManager& ui, SelectGame table) {
    switch (table) {
        case SelectGame::ColorGame:
            return ui.colorGameAnimBetBoard;
        case SelectGame::Roleta:
            return ui.roletaAnimBetBoard;
        default:
            return ui.pasiAnimBetBoard;
    }
}

void BuildTopBar(rt::Runtime& rt, rt::SceneObject& canvas, DeskTable& slots) {
    MakePanel(rt, canvas, "TopBar", {0, 0, 1920, 120}, rt::Color::Hex(0x0b1226, 0.85f), 0, true);
    rt::Image& peso =
        MakePanel(rt, canvas, "PesoGroup", {30, 20, 80, 80}, rt::Color{1, 1, 1, 0}, 0);
    MakeIcon(rt, peso.Object(), "Coin", {0, 0, 80, 80}, "coin");
    slots.pesoParent = &peso.Object();
    slots.moneyText = &MakeLabel(rt, canvas, "CoinText", {120, 20, 380, 80}, " P. 0", 52,
                                 palette::Gold, rt::TextAlign::Left, true);
    MakeIcon(rt, canvas, "Star", {520, 28, 64, 64}, "star");
    slots.starText = &MakeLabel(rt, canvas, "StarText", {595, 20, 200, 80}, "0", 48,
                                palette::PaleStar, rt::TextAlign::Left, true);
    slots.countdownText =
        &MakeLabel(rt, canvas, "CountdownText", {740, 20, 380, 80}, " BONUS COIN AT : 60", 32,
                   palette::Amber, rt::TextAlign::Center, true);
    // The last ten results between the countdown and the SHOP, info and back buttons.
    BuildResultsStrip(rt, canvas, slots.game, {1128, 8, 300, 104});
}

void BuildOptionRow(rt::Runtime& rt, rt::SceneObject& canvas, GameManager& desk,
                    const TableRecord& names, DeskTable& slots) {
    for (int i = 0; i < 6; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const rt::Color tint = palette::Options[k];
        const float x = 60 + static_cast<float>(i) * 300;
        rt::Button& b = MakeButton(
            rt, canvas, names.buttonNames[k], {x, 870, 270, 120}, tint, names.words[k], 48,
            [&desk, i] { desk.GetBet(i); }, CaptionFor(tint));
        *slots.buttons[k] = &b;
        *slots.labels[k] =
            &MakeLabel(rt, canvas, std::string(names.buttonNames[k]) + "BetText", {x, 995, 270, 70},
                       "", 44, palette::Gold, rt::TextAlign::Center, true);
        slots.tints[k] = tint;
    }
}

rt::Animator& BuildBetBoard(rt::Runtime& rt, rt::SceneObject& canvas, GameManager& desk,
                            UIManager& ui, DeskTable& slots) {
    rt::Image& board = MakePanel(rt, canvas, control_paths::kBetBoard,
                                 {600, kBoardClosedY, 900, 640}, palette::NightPanel, 40, true);
    rt::SceneObject& o = board.Object();
    slots.lineLeft = &MakePanel(rt, o, "LineLeft", {80, 72, 180, 12}, palette::White, 6).Object();
    slots.lineRight =
        &MakePanel(rt, o, "LineRight", {640, 72, 150, 12}, palette::White, 6).Object();
    // Leaves the board as Escape does: nothing is staked or changed.
    MakeButton(
        rt, o, "BtnClose", {806, 24, 76, 76}, palette::Violet, "X", 40,
        [&ui] {
            if (!ui.isOpen) return;
            AudioManager::Play("ButtonPress");
            ui.ShowOrHideBetBoard();
        },
        palette::Gold);
    slots.wordText = &MakeLabel(rt, o, "WordText", {260, 30, 380, 96}, "", 72, palette::White,
                                rt::TextAlign::Center, true);
    slots.amountText = &MakeLabel(rt, o, "AmountText", {0, 124, 900, 66}, " P. 0", 52,
                                  palette::Gold, rt::TextAlign::Center, true);
    rt::InputField& field = MakeAmountField(rt, o, control_paths::kAmountField, {150, 198, 600, 92},
                                            9, "Type an amount");
    field.onEndEdit.AddPersistentListener([&desk](const std::string&) { desk.DoneBetInput(); });
    slots.field = &field;
    slots.slider = &MakeSlider(rt, o, "BetSlider", {150, 404, 600, 36}, 0, 1, 0,
                               rt::SliderDirection::LeftToRight);
    rt::Text& hint =
        MakeLabel(rt, o, "SliderHint", {150, 444, 600, 30}, "0  -  slide for an amount  -  MAX", 24,
                  palette::PaleStar, rt::TextAlign::Center);
    BuildBetAmountPicker(rt, o, slots.game, field, *slots.slider, *slots.amountText, hint, 308);
    // A second confirm in the same frame would find the field already emptied.
    MakeButton(
        rt, o, control_paths::kConfirm, {275, 500, 350, 100}, palette::Gold, "CONFIRM", 48,
        [&desk] { desk.SetBet(); }, palette::Ink)
        .oncePerFrame = true;

    // Slides up from below the option row while "isOpen" is set, and back down when cleared.
    auto& anim = o.AddComponent<rt::Animator>();
    auto slide = [&board](float from, float to) {
        return [&board, from, to](float t) {
            const float s = t * t * (3 - 2 * t);
            board.rect.y = from + (to - from) * s;
        };
    };
    anim.AddState({"Closed", kBoardSlideSeconds, false, slide(kBoardOpenY, kBoardClosedY)});
    anim.AddState({"Open", kBoardSlideSeconds, false, slide(kBoardClosedY, kBoardOpenY)});
    anim.AddState({"Hidden", 0.01f, false, [&board](float) { board.rect.y = kBoardClosedY; }});
    anim.SetDefaultState("Hidden");
    auto isOpen = [](const rt::Animator& a) { return a.GetBool("isOpen"); };
    auto isClosed = [](const rt::Animator& a) { return !a.GetBool("isOpen"); };
    anim.AddTransition({"Hidden", "Open", isOpen, ""});
    anim.AddTransition({"Closed", "Open", isOpen, ""});
    anim.AddTransition({"Open", "Closed", isClosed, ""});
    // The field takes the keyboard once the board is up, so the player can type at once.
    anim.onClipEnd.AddPersistentListener([&field](const std::string& state) {
        if (state == "Open") rt::UIInput::Focus(&field);
    });
    BoardOf(ui, slots.game) = &anim;
    return anim;
}

rt::SceneObject& BuildInfoCanvas(rt::Runtime& rt, const TableRecord& names) {
    rt::Canvas& c = MakeCanvas(rt, control_paths::InfoCanvas(names.table), 30);
    MakePanel(rt, c.Object(), "Dim", {0, 0, 1920, 1080}, rt::Color::Hex(0x000000, 0.55f), 0, true);
    rt::Image& card =
        MakePanel(rt, c.Object(), "Card", {360, 200, 1200, 680}, palette::NightPanel, 40, true);
    MakeLabel(rt, card.Object(), "Title", {0, 40, 1200, 110},
              std::string("HOW TO PLAY ") + names.title, 64, palette::Gold, rt::TextAlign::Center,
              true);
    MakeLabel(rt, card.Object(), "Rules", {60, 170, 1080, 300}, names.rules, 36, palette::White);
    rt::SceneObject* self = &c.Object();
    MakeButton(
        rt, card.Object(), "BtnClose", {450, 520, 300, 100}, palette::Gold, "GOT IT", 48,
        [self] {
            AudioManager::Play("ButtonPress");
            self->SetActive(false);
        },
        palette::Ink);
    c.Object().SetActive(false);
    return c.Object();
}

// A table nobody sees: while its camera is off, the physics leaves its resting bodies alone.
class RestWhileUnseen : public rt::Component {
public:
    const rt::SceneObject* camera = nullptr;

    void OnEnable() override {
        if (camera) rt::PhysicsWorld::Of(Object().GetRuntime()).PauseWhileHidden(Object(), *camera);
    }
    void OnDisable() override {
        if (auto* world = dynamic_cast<rt::PhysicsWorld*>(Object().GetRuntime().GetFixedStepSystem()))
            world->StopPausing(Object());
    }
};

}  // namespace

TableScreen BuildTableScreen(rt::Runtime& rt, MainScene& scene, SelectGame table) {
    const TableRecord& names = RecordOf(table);
    TableScreen screen;
    DeskTable slots = *DeskTable::Of(*scene.desk, table);

    rt::SceneObject& world = rt.Create(std::string(names.prefix) + "Table");
    world.SetLocalPosition(names.worldOrigin);
    screen.world = &world;

    rt::SceneObject& cameraObject = rt.Create(std::string(names.prefix) + "Camera");
    screen.camera = &cameraObject.AddComponent<rt::Camera>();
    // Seen from above and in front, about 35 degrees down.
    cameraObject.SetLocalPosition(names.worldOrigin + rt::Vec3{0, 9, -13});
    cameraObject.SetLocalRotation(rt::Quat::Euler(35, 0, 0));
    cameraObject.SetActive(false);
    world.AddComponent<RestWhileUnseen>().camera = &cameraObject;

    rt::Canvas& canvas = MakeCanvas(rt, control_paths::Canvas(table), 0);
    screen.canvas = &canvas.Object();
    BuildTopBar(rt, canvas.Object(), slots);
    BuildOptionRow(rt, canvas.Object(), *scene.desk, names, slots);

    UIManager* ui = scene.ui;
    screen.infoCanvas = &BuildInfoCanvas(rt, names);
    rt::SceneObject* info = screen.infoCanvas;
    screen.btnInfo = &MakeButton(rt, canvas.Object(), control_paths::kInfo, {1660, 20, 90, 80},
                                 palette::ButtonDark, "?", 52, [info] {
                                     AudioManager::Play("ButtonPress");
                                     info->SetActive(true);
                                 });
    screen.btnBack = &MakeButton(rt, canvas.Object(), control_paths::kBack, {1770, 20, 130, 80},
                                 palette::Violet, "BACK", 34, [ui, desk = scene.desk] {
                                     AudioManager::Play("ButtonPress");
                                     // Leaving closes the board and returns what stands.
                                     desk->LeaveTable();
                                     ui->BtnBackToMenu();
                                 });
    auto& back = screen.btnBack->Object().AddComponent<ShowAndHideGameObjects>();
    back.panelHideToShow = {&canvas.Object(), &cameraObject};
    back.panelShowToHide = {scene.menu};
    screen.btnBack->onClick.AddPersistentListener([&back] { back.ButtonPressShow(); });

    // The verdict stands in the left third, over the missions board (whose counts change only
    // with the next round), so the table and its result stay in view.
    if (table == SelectGame::Roleta) {
        RoundVerdict& verdict =
            BuildVerdictPanel(rt, canvas.Object(), table, {20, 136, 600, 170}, false);
        // The wheel's winning option gets the frame the dice tables' effects have.
        for (std::size_t k = 0; k < 6; ++k)
            if (rt::Button* b = *slots.buttons[k]) verdict.highlights[k] = &BuildWinFrame(rt, *b);
    } else
        BuildVerdictPanel(rt, canvas.Object(), table, {20, 136, 600, 282}, true);

    BuildTableNotices(rt, canvas.Object(), table);
    BuildFirstRoundGuide(rt, canvas.Object(), table);

    BuildBetBoard(rt, canvas.Object(), *scene.desk, *scene.ui, slots);
    canvas.Object().SetActive(false);
    return screen;
}

}  // namespace scenes
