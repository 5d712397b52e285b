#include "scenes/colour_symbols.h"

#include <algorithm>
#include <cmath>

#include "core/audio_manager.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "scenes/control_paths.h"
#include "scenes/scenes_keys.h"
#include "scenes/ui_builders.h"

namespace scenes {
namespace {

constexpr std::array<const char*, 6> kColourNames{"green",  "red",  "blue",
                                                  "yellow", "pink", "white"};

// The option whose colour `c` is, or -1 for a colour that is none of the six.
int OptionOf(rt::Color c) {
    for (int i = 0; i < 6; ++i) {
        const rt::Color o = palette::Options[static_cast<std::size_t>(i)];
        if (std::abs(o.r - c.r) + std::abs(o.g - c.g) + std::abs(o.b - c.b) < 0.02f) return i;
    }
    return -1;
}

void Mark(std::vector<rt::FaceLook>& looks, bool on) {
    for (rt::FaceLook& look : looks) {
        const int option = OptionOf(look.color);
        if (option < 0) continue;
        const std::string symbol = ColourSymbols::SymbolPicture(option);
        if (on && look.picture.empty()) look.picture = symbol;
        if (!on && look.picture == symbol) look.picture.clear();
    }
}

std::string Word(bool on) {
    return on ? "ON" : "OFF";
}

}  // namespace

std::string ColourSymbols::SymbolPicture(int option) {
    return std::string("symbol_") + kColourNames[static_cast<std::size_t>(option) % 6];
}

void ColourSymbols::Start() {
    on_ = rt::SettingsStore::GetPlainBool(keys::ColourSymbols);
    Apply();
}

void ColourSymbols::Toggle() {
    on_ = !on_;
    rt::SettingsStore::SetPlainBool(keys::ColourSymbols, on_);
    AudioManager::Play("ButtonPress");
    Apply();
}

void ColourSymbols::Apply() {
    for (rt::MeshRenderer* die : dice)
        if (die) Mark(die->faces, on_);
    if (wheel) Mark(wheel->sectors, on_);
    for (rt::MeshRenderer* s : squareSymbols)
        if (s) s->visible = on_;
    for (std::size_t i = 0; i < buttonSymbols.size(); ++i) {
        rt::Image* s = buttonSymbols[i];
        if (!s) continue;
        s->Object().SetActive(on_);
        // The word moves over to make room for the symbol at the button's left.
        rt::Text* word = i < buttonWords.size() ? buttonWords[i] : nullptr;
        if (!word) continue;
        const float button = word->Object().Parent()->GetComponent<rt::UIElement>()->rect.w;
        const float room = s->rect.x + s->rect.w;
        word->rect.x = on_ ? room : 0;
        word->rect.w = on_ ? button - room : button;
    }
    if (label) label->text = Word(on_);
}

void BuildColourSymbols(rt::Runtime& rt, rt::SceneObject& menu) {
    rt::SceneObject& host = rt.Create("ColourSymbols");
    ColourSymbols& aid = host.AddComponent<ColourSymbols>();
    for (rt::MeshRenderer* m : rt.FindAll<rt::MeshRenderer>()) {
        const rt::SceneObject& o = m->Object();
        // The colour dice: the models under the Rivod Ozoz's dice bodies.
        if (o.Name() == "Model" && o.Parent() && o.Parent()->Parent() &&
            o.Parent()->Parent()->Name() == "ColorGameTable")
            aid.dice.push_back(m);
    }
    if (rt::SceneObject* disc = rt.Find("RoletaTable/Wheel/Disc"))
        aid.wheel = disc->GetComponent<rt::MeshRenderer>();
    // A symbol in the far left corner of each of the mat's squares, clear of its word.
    for (int i = 0; i < 6; ++i) {
        rt::SceneObject* square = rt.Find("ColorGameTable/Square" + std::to_string(i + 1));
        if (!square) continue;
        rt::SceneObject& o = rt.Create("Symbol", square);
        // Standing a little proud of the square, so it is always drawn over it.
        o.SetLocalPosition({-1.05f, 0.05f, 0.6f});
        auto& mesh = o.AddComponent<rt::MeshRenderer>();
        mesh.size = {0.7f, 0.02f, 0.7f};
        mesh.material->name = "Symbol";
        for (int f = 0; f < 6; ++f)
            mesh.faces.push_back({palette::Options[static_cast<std::size_t>(i)],
                                  f == static_cast<int>(rt::BoxFace::Up)
                                      ? ColourSymbols::SymbolPicture(i)
                                      : std::string()});
        mesh.visible = false;
        aid.squareSymbols.push_back(&mesh);
    }
    // A symbol in the top left corner of each option button of the two colour tables.
    for (SelectGame table : {SelectGame::ColorGame, SelectGame::Roleta}) {
        for (int i = 0; i < 6; ++i) {
            rt::SceneObject* button = rt.Find(control_paths::Option(table, i));
            if (!button) continue;
            const rt::Rect r = button->GetComponent<rt::UIElement>()->rect;
            const float side = std::min(52.0f, r.h * 0.45f);
            rt::Image& symbol =
                MakeIcon(rt, *button, "Symbol", {14, (r.h - side) * 0.5f, side, side},
                         ColourSymbols::SymbolPicture(i));
            symbol.Object().SetActive(false);
            aid.buttonSymbols.push_back(&symbol);
            rt::SceneObject* word = button->FindChild("Label");
            aid.buttonWords.push_back(word ? word->GetComponent<rt::Text>() : nullptr);
        }
    }
    // The switch in the menu's right margin, across from the graphics choice in the left.
    MakeLabel(rt, menu, "SymbolsLabel", {1720, 560, 186, 36}, "SYMBOLS", 28, palette::PaleStar,
              rt::TextAlign::Center, true);
    ColourSymbols* target = &aid;
    rt::Button& button =
        MakeButton(rt, menu, "BtnSymbols", {1720, 600, 186, 64}, palette::ButtonDark, Word(false),
                   30, [target] { target->Toggle(); });
    if (rt::SceneObject* word = button.Object().FindChild("Label"))
        aid.label = word->GetComponent<rt::Text>();
}

}  // namespace scenes
