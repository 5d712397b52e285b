// The colour-blind aid: the game is read by colour, and about one man in twelve cannot tell
// red from green. While it is on, each of the six colours carries a symbol of its own (green a
// triangle, red a disc, blue a square, yellow a star, pink a cross, white a ring) on the colour
// dice's faces, the Rivod Ozoz mat's squares, the Roleta's sectors and both tables' option
// buttons. Off by default; the menu's switch turns it on and the settings store keeps it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace scenes {

class ColourSymbols : public rt::Component {
public:
    /// The picture of option `i`'s symbol (0 to 5, option order).
    static std::string SymbolPicture(int option);

    /// The meshes whose faces or sectors carry colours: their symbols follow the colours.
    std::vector<rt::MeshRenderer*> dice;
    rt::MeshRenderer* wheel = nullptr;
    /// The symbols beside the mat's squares, in option order, shown while the aid is on.
    std::vector<rt::MeshRenderer*> squareSymbols;
    /// The symbols on the option buttons, shown while the aid is on.
    std::vector<rt::Image*> buttonSymbols;
    /// The buttons' words, in the same order, moved aside for the symbols.
    std::vector<rt::Text*> buttonWords;
    /// The switch's word.
    rt::Text* label = nullptr;

    void Start() override;
    /// Turns the aid on or off and keeps the choice.
    void Toggle();
    bool On() const { return on_; }

private:
    void Apply();
    bool on_ = false;
};

/// Adds the aid to the main scene: the symbols on the colour tables and the menu's switch.
void BuildColourSymbols(rt::Runtime& rt, rt::SceneObject& menu);

}  // namespace scenes
