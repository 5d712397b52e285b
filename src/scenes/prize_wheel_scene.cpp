// The prize wheel stands upright in a ring of bulbs, seen from the front like the Roleta.
//
// How the prizes sit under the pointer at their rest angles:
// - "PrizeWheel/Wheel" is the object the controller turns (its local z angle). Its child
//   "Disc" is a sector wheel tilted to face the camera and turned 15 degrees so that sector 0
//   is centred under the pointer; the sectors follow clockwise as the camera sees them.
// - A wheel angle of -30k brings sector (12 - k) mod 12 under the pointer, and -30k is the
//   rest angle of the prize whose sector angle is 30k; so sector i carries that prize for
//   k = (12 - i) mod 12.
// - Each sector's badges (the amount and a coin, star or trophy picture) are children of the
//   wheel, so they turn with it; their tops point away from the hub.
#include "scenes/prize_wheel_scene.h"

#include <cmath>
#include <string>

#include "core/audio_manager.h"
#include "core/money_manager.h"
#include "core/star_money_manager.h"
#include "flow/game_wiring.h"
#include "platform/log.h"
#include "platform/render.h"
#include "scenes/sound_list.h"
#include "scenes/ui_builders.h"
#include "scenes/wheel_set.h"
#include "services/ad_manager.h"
#include "wheels/lucky_roleta_manager.h"
#include "wheels/lucky_roleta_prize_manager.h"
#include "wheels/lucky_roleta_prizes.h"

namespace scenes {
namespace {

using wheel_set::FacingCamera;
using wheel_set::kWheelDiameter;
using wheel_set::kWheelHeight;
using wheel_set::kWheelThickness;
using wheel_set::MakeMesh;

constexpr rt::Color kCoinSector = rt::Color::Hex(0x1f6fe5);
constexpr rt::Color kStarSector = rt::Color::Hex(0x8a3ffc);
constexpr rt::Color kGrandSector = rt::Color::Hex(0xe8262c);

// What sector i of the disc carries.
const LuckyRoletaPrize& PrizeOfSector(int i) {
    return kLuckyRoletaPrizes[static_cast<std::size_t>((12 - i) % 12)];
}

// A round badge on the wheel's face, `clockwise` degrees from the top, `radius` from the hub.
void MakeBadge(rt::Runtime& rt, rt::SceneObject& wheel, const std::string& name, float clockwise,
               float radius, float diameter, rt::Color color, const std::string& picture) {
    const float t = clockwise * rt::Quat::kDegToRad;
    rt::MeshRenderer& badge =
        MakeMesh(rt, wheel, name, rt::MeshShape::Disc,
                 {std::sin(t) * radius, std::cos(t) * radius, -kWheelThickness * 0.5f - 0.05f},
                 {diameter, 0.01f, diameter}, color);
    badge.material->mainTexture = picture;
    badge.Object().SetLocalRotation(rt::Quat::AngleAxis(-clockwise, rt::Vec3::Forward()) *
                                    FacingCamera());
}

rt::SceneObject& BuildWheel(rt::Runtime& rt, rt::SceneObject& world) {
    MakeMesh(rt, world, "Floor", rt::MeshShape::Box, {0, -0.05f, 6}, {60, 0.1f, 30},
             rt::Color::Hex(0x1d1640));
    rt::SceneObject& stand = rt.Create("Stand", &world);
    MakeMesh(rt, stand, "Base", rt::MeshShape::Box, {0, 0.3f, 0.9f}, {5.5f, 0.6f, 2.4f},
             palette::Violet)
        .castsShadow = true;
    MakeMesh(rt, stand, "Step", rt::MeshShape::Box, {0, 0.75f, 0.9f}, {3.6f, 0.3f, 1.6f},
             palette::Gold);
    MakeMesh(rt, stand, "Post", rt::MeshShape::Box, {0, kWheelHeight * 0.5f + 0.4f, 0.9f},
             {1.0f, kWheelHeight, 0.8f}, palette::ButtonDark);

    // The frame: a dark ring behind the wheel with a circle of warm bulbs that stays still
    // while the wheel turns in front of it.
    wheel_set::BuildFrame(rt, world);

    const wheel_set::Wheel built = wheel_set::BuildWheel(rt, world);
    rt::SceneObject& wheel = *built.wheel;
    rt::MeshRenderer& disc = *built.disc;
    for (int i = 0; i < 12; ++i) {
        const LuckyRoletaPrize& p = PrizeOfSector(i);
        const rt::Color c = p.coins > 0 ? kCoinSector : (p.stars > 0 ? kStarSector : kGrandSector);
        disc.sectors.push_back(rt::FaceLook{c, ""});

        const float clockwise = 30.0f * static_cast<float>(i);
        const std::string tag = "Sector" + std::to_string(i);
        if (p.coins > 0) {
            MakeBadge(rt, wheel, tag + "Amount", clockwise, 2.85f, 1.25f, palette::Gold,
                      std::to_string(p.coins));
            MakeBadge(rt, wheel, tag + "Picture", clockwise, 1.7f, 0.8f, kCoinSector, "coin");
        } else if (p.stars > 0) {
            MakeBadge(rt, wheel, tag + "Amount", clockwise, 2.85f, 1.25f, palette::PaleStar,
                      std::to_string(p.stars));
            MakeBadge(rt, wheel, tag + "Picture", clockwise, 1.7f, 0.8f, kStarSector, "star");
        } else {
            MakeBadge(rt, wheel, tag + "Amount", clockwise, 2.85f, 1.25f, palette::Gold, "GRAND");
            MakeBadge(rt, wheel, tag + "Picture", clockwise, 1.7f, 0.8f, kGrandSector, "trophy");
        }
    }

    wheel_set::BuildPointer(rt, world);
    return wheel;
}

// One row of the prize list: a picture, then the name on the second child.
rt::SceneObject& BuildPrizeRow(rt::Runtime& rt, rt::SceneObject* parent) {
    rt::SceneObject& row = rt.Create("PrizeRow", parent);
    // Rows stack under the container in the order they are made.
    const std::size_t index = parent ? parent->ChildCount() - 1 : 0;
    auto& element = row.AddComponent<rt::UIElement>();
    element.rect = {0, 60.0f * static_cast<float>(index), 420, 54};
    MakeIcon(rt, row, "Picture", {6, 5, 44, 44}, "gift");
    MakeLabel(rt, row, "Name", {62, 0, 358, 54}, "", kListType, palette::White, rt::TextAlign::Left);
    return row;
}

void BuildTopBar(rt::Runtime& rt, LuckyRoletaManager& m) {
    rt::Canvas& top = MakeCanvas(rt, "CanvasTop", 30);
    rt::SceneObject& bar = top.Object();
    MakePanel(rt, bar, "TopBar", {0, 0, 1920, 120}, rt::Color::Hex(0x0b1226, 0.85f), 0, true);
    for (int i = 0; i < 16; ++i)
        MakeIcon(rt, bar, "Bulb" + std::to_string(i),
                 {40 + 120.0f * static_cast<float>(i), 124, 22, 22}, "bulb", palette::Amber);
    MakeIcon(rt, bar, "Coin", {30, 20, 80, 80}, "coin");
    m.coinText = &MakeLabel(rt, bar, "CoinText", {120, 20, 380, 80}, "P. 0", 52, palette::Gold,
                            rt::TextAlign::Left, true);
    MakeIcon(rt, bar, "Star", {520, 28, 64, 64}, "star");
    m.starText = &MakeLabel(rt, bar, "StarText", {595, 20, 200, 80}, " 0", 48, palette::PaleStar,
                            rt::TextAlign::Left, true);
    MakeLabel(rt, bar, "Title", {760, 14, 640, 92}, "DADER EDIVED", 72, palette::Gold,
              rt::TextAlign::Center, true);
    MakeButton(rt, bar, "BtnBack", {1680, 20, 210, 80}, palette::Violet, "BACK", 40, [&m] {
        AudioManager::Play("ButtonPress");
        m.GoBackToMainScene();
    });
}

void BuildPrizeList(rt::Runtime& rt) {
    rt::Canvas& c = MakeCanvas(rt, "CanvasPrizes", 15);
    rt::SceneObject& o = c.Object();
    rt::Image& card = MakePanel(rt, o, "Card", {40, 170, 470, 860}, palette::NightPanel, 32, true);
    MakeLabel(rt, card.Object(), "Title", {0, 18, 470, 64}, "PRIZES", 52, palette::Gold,
              rt::TextAlign::Center, true);
    rt::SceneObject& list = rt.Create("List", &card.Object());
    list.AddComponent<rt::UIElement>().rect = {25, 100, 420, 740};
    auto& prizes = o.AddComponent<LuckyRoletaPrizeManager>();
    if (!LuckyRoletaPrizeObject::Load(kPrizeListAsset, prizes.luckyRoletaPrizeObject))
        prizes.luckyRoletaPrizeObject = {};
    prizes.PrizeObject_Prefab = BuildPrizeRow;
    prizes.sf_prizeObjectTransform = &list;
}

void BuildEntryScreen(rt::Runtime& rt, LuckyRoletaManager& m) {
    rt::Canvas& c = MakeCanvas(rt, "CanvasButtons", 20);
    rt::SceneObject& o = c.Object();
    rt::Image& card =
        MakePanel(rt, o, "Card", {1400, 250, 480, 600}, palette::NightPanel, 40, true);
    rt::SceneObject& k = card.Object();
    MakeLabel(rt, k, "Title", {0, 30, 480, 70}, "FREE SPIN", 60, palette::Gold,
              rt::TextAlign::Center, true);
    MakeLabel(rt, k, "Hint", {30, 110, 420, 150},
              "Watch a short video\nand spin the wheel\nfor coins or stars", 34, palette::PaleStar);
    MakeIcon(rt, k, "Picture", {170, 270, 140, 140}, "play");
    m.btnPlay = &MakeButton(rt, k, "BtnPlay", {60, 430, 360, 110}, palette::Gold, "PLAY", 64, {},
                            palette::Ink);
    m.btnPlay->oncePerFrame = true;
    // No advertisement is ready when the scene opens; the play button waits for one.
    m.btnPlay->interactable = false;
    m.pleaseWaitText = &MakeLabel(rt, o, "PleaseWaitText", {1400, 870, 480, 60},
                                  "Please wait, the video is loading...", 32, palette::Amber);
    m.canvasButtons = &o;
}

void BuildWheelScreen(rt::Runtime& rt, LuckyRoletaManager& m) {
    rt::Canvas& c = MakeCanvas(rt, "CanvasRoleta", 20);
    rt::SceneObject& o = c.Object();

    const wheel_set::Power power = wheel_set::BuildPower(rt, o);
    m.powerSliderObject = power.holder;
    m.powerSlider = power.slider;
    m.backround = power.gauge;

    // The controller binds these itself when it first runs.
    m.btnSpin = &MakeButton(rt, o, "BtnSpin", {1620, 660, 260, 110}, palette::Gold, "SPIN", 60, {},
                            palette::Ink);
    m.btnSpin->oncePerFrame = true;
    m.btnMove =
        &MakeButton(rt, o, "BtnMove", {1620, 785, 260, 72}, palette::ButtonDark, "MOVE", 40);

    rt::Image& panel =
        MakePanel(rt, o, "RewardPanel", {610, 330, 700, 360}, palette::NightPanel, 40, true);
    rt::SceneObject& p = panel.Object();
    MakeLabel(rt, p, "Title", {0, 30, 700, 56}, "YOU WON", 44, palette::PaleStar,
              rt::TextAlign::Center, true);
    MakeIcon(rt, p, "Picture", {290, 100, 120, 120}, "gift");
    // What a grand prize shows: the wallets take nothing, the booth hands it over.
    m.rewardWinText = &MakeLabel(rt, p, "RewardWinText", {0, 230, 700, 100},
                                 "GRAND PRIZE!\nShow this at the booth", 46, palette::Gold,
                                 rt::TextAlign::Center, true);
    m.rewardPanel = &p;
    p.SetActive(false);

    rt::SceneObject& claimGroup = rt.Create("ClaimGroup", &o);
    claimGroup.AddComponent<rt::UIElement>().rect = {710, 720, 500, 110};
    m.btnClaim = &MakeButton(
        rt, claimGroup, "BtnClaim", {0, 0, 500, 110}, palette::Gold, "CLAIM", 60,
        [] { AudioManager::Play("ButtonPress"); }, palette::Ink);
    m.btnClaim->oncePerFrame = true;
    claimGroup.SetActive(false);

    m.canvasRoleta = &o;
    o.SetActive(false);
}

}  // namespace

void BuildPrizeWheelScene(rt::Runtime& rt) {
    game_wiring::Install();

    // The whole-run components, as in every scene that can be the first: copies give way to the
    // live ones.
    rt.Create("MoneyManager").AddComponent<Quorvalen::MoneyManager>();
    rt.Create("StarMoneyManager").AddComponent<Quorvalen::StarMoneyManager>();
    rt.Create("AudioManager").AddComponent<AudioManager>().sounds = AuthoredSounds();
    // The advertising controller belongs to the scene, as in the main scene; it tells the wheel
    // when a rewarded advertisement is ready and when one was watched.
    rt.Create("AdManager").AddComponent<AdManager>();

    rt::SceneObject& world = rt.Create("PrizeWheel");
    rt::SceneObject& wheel = BuildWheel(rt, world);
    rt::SceneObject& cameraObject = rt.Create("PrizeWheelCamera");
    rt::Camera& camera = cameraObject.AddComponent<rt::Camera>();
    cameraObject.SetLocalPosition({0, kWheelHeight - 0.6f, -20});
    camera.fieldOfView = 40;

    auto& m = rt.Create("LuckyRoletaManager").AddComponent<LuckyRoletaManager>();
    m.isCheat = true;
    for (int i = 0; i < 12; ++i) m._sectorsAngles.push_back(30.0f * static_cast<float>(i));
    for (const char* asset : kChanceTableAssets) {
        MoneyChanceTable table;
        if (MoneyChanceTable::Load(asset, table))
            m.moneyChanceTablesList.push_back(std::move(table));
    }
    m.maxLerpRotationTime = 5;
    m.wheel = &wheel;

    BuildPrizeList(rt);
    BuildEntryScreen(rt, m);
    BuildWheelScreen(rt, m);
    BuildTopBar(rt, m);
}

}  // namespace scenes
