/*
 * Binds the betting desk's fields for one table to a common set of roles, so that code such as the
 * dice settlement can read stakes and write labels without naming the table. Nothing is copied:
 * single fields become references and the six-option groups become arrays of addresses, so a write
 * through the view changes the desk at once. The initialisers match DeskTable's members by
 * position, so each list has to follow the declaration order.
 */
#include "tables/desk_table.h"

#include "tables/game_manager.h"

// The reference members rule out assigning one DeskTable to another, which is why the dice
// settlement builds its optional with emplace.
std::optional<DeskTable> DeskTable::Of(GameManager& d, SelectGame table) {
    switch (table) {
        case SelectGame::Roleta:
            // Neighbours such as lineLeft and lineRight, or wordText and amountText, share a type,
            // so a swapped pair would still compile and bind the wrong field.
            return DeskTable{
                SelectGame::Roleta,
                d.roleta_CurrentBetValue,
                d.roleta_betSlider,
                d.roleta_betInputField,
                d.roletaPesoParent,
                d.roleta_lineLeft,
                d.roleta_lineRight,
                d.roleta_currentStarText,
                d.roleta_currentMoneyText,
                d.roleta_betColorText,
                d.roleta_betValueText,
                d.roleta_CountdownText,
                d.roleta_betColors,
                {&d.roleta_btnGreen, &d.roleta_btnRed, &d.roleta_btnBlue, &d.roleta_btnYellow,
                 &d.roleta_btnPink, &d.roleta_btnWhite},
                {&d.roleta_InventoryBetGreen, &d.roleta_InventoryBetRed, &d.roleta_InventoryBetBlue,
                 &d.roleta_InventoryBetYellow, &d.roleta_InventoryBetPink,
                 &d.roleta_InventoryBetWhite},
                {&d.roleta_greenBetText, &d.roleta_redBetText, &d.roleta_blueBetText,
                 &d.roleta_yellowBetText, &d.roleta_pinkBetText, &d.roleta_whiteBetText},
                {&d.roleta_isGreenBet, &d.roleta_isRedBet, &d.roleta_isBlueBet,
                 &d.roleta_isYellowBet, &d.roleta_isPinkBet, &d.roleta_isWhiteBet},
                d.roleta_ColorID,
                d.roleta_inputBetValue};
        // The four groups must agree on one order, here green, red, blue, yellow, pink, white:
        // StandingStake(1) tests colorGame_isRedBet and, when it is set, returns
        // colorGame_InventoryBetRed. The round pays in another order, so it looks stakes up by
        // option index and not by its loop position.
        case SelectGame::ColorGame:
            // Buttons and labels are held as addresses of the desk's pointers, so a widget
            // assigned to the desk later is seen through the view; the inner pointer can still be
            // null and needs its own check, as the payout does for labels.
            return DeskTable{
                SelectGame::ColorGame,
                d.colorGame_CurrentBetValue,
                d.colorGame_betSlider,
                d.colorGame_betInputField,
                d.colorGamePesoParent,
                d.colorGame_lineLeft,
                d.colorGame_lineRight,
                d.colorGame_currentStarText,
                d.colorGame_currentMoneyText,
                d.colorGame_betColorText,
                d.colorGame_betValueText,
                d.colorGame_CountdownText,
                d.colorGame_betColors,
                {&d.colorGame_btnGreen, &d.colorGame_btnRed, &d.colorGame_btnBlue,
                 &d.colorGame_btnYellow, &d.colorGame_btnPink, &d.colorGame_btnWhite},
                {&d.colorGame_InventoryBetGreen, &d.colorGame_InventoryBetRed,
                 &d.colorGame_InventoryBetBlue, &d.colorGame_InventoryBetYellow,
                 &d.colorGame_InventoryBetPink, &d.colorGame_InventoryBetWhite},
                {&d.colorGame_greenBetText, &d.colorGame_redBetText, &d.colorGame_blueBetText,
                 &d.colorGame_yellowBetText, &d.colorGame_pinkBetText, &d.colorGame_whiteBetText},
                {&d.colorGame_isGreenBet, &d.colorGame_isRedBet, &d.colorGame_isBlueBet,
                 &d.colorGame_isYellowBet, &d.colorGame_isPinkBet, &d.colorGame_isWhiteBet},
                d.colorGame_ColorID,
                d.colorGame_inputBetValue};
        // Uno to Sais take indexes 0 to 5, so StandingStake(2) reads pasi_isTresBet and
        // pasi_InventoryBetTres. The chosen role binds to pasi_NumberID here, where the other two
        // tables bind a ColorID.
        case SelectGame::Pasi:
            return DeskTable{
                SelectGame::Pasi,
                d.pasi_CurrentBetValue,
                d.pasi_betSlider,
                d.pasi_betInputField,
                d.pasiPesoParent,
                d.pasi_lineLeft,
                d.pasi_lineRight,
                d.pasi_currentStarText,
                d.pasi_currentMoneyText,
                d.pasi_betColorText,
                d.pasi_betValueText,
                d.pasi_CountdownText,
                d.pasi_betColors,
                {&d.pasi_btnUno, &d.pasi_btnDos, &d.pasi_btnTres, &d.pasi_btnKwatro,
                 &d.pasi_btnSingko, &d.pasi_btnSais},
                {&d.pasi_InventoryBetUno, &d.pasi_InventoryBetDos, &d.pasi_InventoryBetTres,
                 &d.pasi_InventoryBetKwatro, &d.pasi_InventoryBetSingko, &d.pasi_InventoryBetSais},
                {&d.pasi_UnoBetText, &d.pasi_DosBetText, &d.pasi_TresBetText, &d.pasi_KwatroBetText,
                 &d.pasi_SingkoBetText, &d.pasi_SaisBetText},
                {&d.pasi_isUnoBet, &d.pasi_isDosBet, &d.pasi_isTresBet, &d.pasi_isKwatroBet,
                 &d.pasi_isSingkoBet, &d.pasi_isSaisBet},
                d.pasi_NumberID,
                d.pasi_inputBetValue};
        default:
            // The colour round's kTable has a case above, so its lookups do not end here.
            return std::nullopt;
    }
}
