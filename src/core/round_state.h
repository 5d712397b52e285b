// The values every table consults while the main scene is loaded: which table is selected,
// whether the player stakes coins or practises, where the round stands, and whether the bet
// board is open. The flow controller owns the one live copy (it is rebuilt with each load of
// the main scene); the tables and the other subsystems read and set it here, below the flow
// controller, so no lower layer needs to know the controller itself.
#pragma once

#include "core/game_types.h"
#include "platform/event.h"

class RoundState {
public:
    /// The live state of the loaded main scene; null when no main scene is loaded.
    static inline RoundState* current = nullptr;

    // Raised inside the setters, after the field is assigned: (new value, previous value).
    static inline rt::Event<SelectGame, SelectGame> SelectGameChanged;
    static inline rt::Event<GameMode, GameMode> GameModeChanged;
    static inline rt::Event<GameState, GameState> GameStateChanged;

    // Backing values of the three properties; their values at load are authored.
    SelectGame selectGamePreference = SelectGame::None;
    GameMode gameModePreference = GameMode::None;
    GameState gameState = GameState::None;

    /// Whether the bet board is open; one flag for the three tables.
    bool isOpen = false;
    /// The throw or spin has fixed this round's stakes: none is placed, changed or returned
    /// after it (the scene's next load starts a fresh round).
    bool stakesFixed = false;
    /// The colour the Roleta stopped on, written just before its result is shown.
    ColorNameWin colorName = ColorNameWin::None;

    SelectGame GetSelectGame() const { return selectGamePreference; }
    void SetSelectGame(SelectGame value) {
        if (value == selectGamePreference) return;
        const SelectGame previous = selectGamePreference;
        selectGamePreference = value;
        SelectGameChanged.Raise(value, previous);
    }
    GameMode GetGameMode() const { return gameModePreference; }
    void SetGameMode(GameMode value) {
        if (value == gameModePreference) return;
        const GameMode previous = gameModePreference;
        gameModePreference = value;
        GameModeChanged.Raise(value, previous);
    }
    GameState GetGameState() const { return gameState; }
    void SetGameState(GameState value) {
        if (value == gameState) return;
        const GameState previous = gameState;
        gameState = value;
        GameStateChanged.Raise(value, previous);
    }
};

namespace round_state {

/// The selected table, or None with no main scene loaded.
inline SelectGame Table() {
    return RoundState::current ? RoundState::current->GetSelectGame() : SelectGame::None;
}
/// The mode, or None with no main scene loaded.
inline GameMode Mode() {
    return RoundState::current ? RoundState::current->GetGameMode() : GameMode::None;
}
/// The round's state, or None with no main scene loaded.
inline GameState State() {
    return RoundState::current ? RoundState::current->GetGameState() : GameState::None;
}
/// Sets the round's state when a main scene is loaded.
inline void SetState(GameState value) {
    if (RoundState::current) RoundState::current->SetGameState(value);
}

}  // namespace round_state
