// The paths of the controls a player taps, from the scene root, built from the tables'
// records and the names the scene builders give. The tests, the audits and the runner scripts
// in docs/scripts all reach the game through these (the scripts spell them out).
#pragma once

#include <string>

#include "core/game_types.h"
#include "scenes/table_record.h"

namespace control_paths {

// Names the scene builders give to the controls every table screen has.
inline constexpr const char* kMenu = "Canvas_Menu";
inline constexpr const char* kTablePanel = "TablePanel";
inline constexpr const char* kBetBoard = "BetBoard";
inline constexpr const char* kAmountField = "AmountField";
inline constexpr const char* kConfirm = "BtnConfirm";
inline constexpr const char* kPowerSlider = "PowerSlider";
inline constexpr const char* kSpin = "BtnSpin";
inline constexpr const char* kMove = "BtnMove";
inline constexpr const char* kBack = "BtnBack";
inline constexpr const char* kInfo = "BtnInfo";
inline constexpr const char* kRestart = "BtnRestart";
inline constexpr const char* kHelpClose = "Card/BtnClose";

/// The table's canvas: "ColorGameCanvas".
inline std::string Canvas(SelectGame table) {
    return std::string(scenes::RecordOf(table).prefix) + "Canvas";
}
/// The table's help canvas: "ColorGameInfoCanvas".
inline std::string InfoCanvas(SelectGame table) {
    return std::string(scenes::RecordOf(table).prefix) + "InfoCanvas";
}
/// A control on the table's canvas: Control(ColorGame, kSpin) is "ColorGameCanvas/BtnSpin".
inline std::string Control(SelectGame table, const std::string& name) {
    return Canvas(table) + "/" + name;
}
/// The table's card on the menu.
inline std::string MenuTable(SelectGame table) {
    return std::string(kMenu) + "/" + kTablePanel + "/" + scenes::RecordOf(table).menuButton;
}
/// Play or Practice (or, with None, Back) on the table's mode panel.
inline std::string Mode(SelectGame table, GameMode mode) {
    const char* button = mode == GameMode::Play       ? "BtnPlay"
                         : mode == GameMode::Practice ? "BtnPractice"
                                                      : "BtnBack";
    return std::string(kMenu) + "/" + scenes::RecordOf(table).modePanel + "/" + button;
}
/// The close button of the help the table shows the first time it opens.
inline std::string HelpClose(SelectGame table) {
    return InfoCanvas(table) + "/" + kHelpClose;
}
/// The option button at `option` (0 to 5).
inline std::string Option(SelectGame table, int option) {
    return Control(table, scenes::RecordOf(table).buttonNames[static_cast<std::size_t>(option)]);
}
/// A control of the table's bet board: BetBoard(ColorGame, kConfirm).
inline std::string BetBoard(SelectGame table, const std::string& name) {
    return Control(table, std::string(kBetBoard) + "/" + name);
}

}  // namespace control_paths

// The timed gifts.
namespace control_paths {

/// A table's coin gift button (claimed through an advertisement):
/// "ColorGameCanvas/CoinGift/BtnGift".
inline std::string CoinGift(SelectGame table) {
    return Control(table, "CoinGift/BtnGift");
}
/// A table's star gift button (taken with a tap).
inline std::string StarGift(SelectGame table) {
    return Control(table, "StarGift/BtnGift");
}
/// The menu's random gift of coins or stars.
inline constexpr const char* kRandomGift = "Canvas_Menu/RandomGift/BtnGift";
/// The label under a gift button: CoinGift(table) with "GiftText" for "BtnGift".
inline std::string GiftLabel(const std::string& button) {
    return button.substr(0, button.rfind('/')) + "/GiftText";
}
/// The reward screen's done button and texts.
inline constexpr const char* kGiftDone = "CanvasGift/RewardPanel/BtnDone";
inline constexpr const char* kGiftRewardText = "CanvasGift/RewardPanel/RewardText";
inline constexpr const char* kGiftCongrats = "CanvasGift/RewardPanel/CongratsText";

}  // namespace control_paths
