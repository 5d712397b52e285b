/*
 * Turns enumeration values into fixed text, with one overload for each of five enumerations. Each
 * overload is a plain switch that returns a view of a string literal, so the result stays valid
 * for the whole run and nobody has to free it. Scoped enumerations do not convert to one another,
 * so a type without an overload fails to compile.
 */
#include "core/game_types.h"

std::string_view ToString(SelectGame value) {
    switch (value) {
        case SelectGame::ColorGame:
            return "ColorGame";
        case SelectGame::Roleta:
            return "Roleta";
        case SelectGame::Pasi:
            return "Pasi";
        // This also catches integers with no enumerator: a SelectGame made from 7 reads "None",
        // just like 0.
        default:
            return "None";
    }
}

std::string_view ToString(GameMode value) {
    switch (value) {
        case GameMode::Play:
            return "Play";
        case GameMode::Practice:
            return "Practice";
        default:
            return "None";
    }
}

std::string_view ToString(GameState value) {
    switch (value) {
        case GameState::Waiting:
            return "Waiting";
        case GameState::Playing:
            return "Playing";
        case GameState::Complete:
            return "Complete";
        case GameState::Rolling:
            return "Rolling";
        case GameState::Betting:
            return "Betting";
        // With a default present, compilers usually do not warn about a missing case, so a new
        // state needs its own line here or it reads "None".
        default:
            return "None";
    }
}

std::string_view ToString(ColorNameWin value) {
    switch (value) {
        case ColorNameWin::Red_Win:
            return "Red_Win";
        case ColorNameWin::Blue_Win:
            return "Blue_Win";
        case ColorNameWin::Green_Win:
            return "Green_Win";
        case ColorNameWin::Yellow_Win:
            return "Yellow_Win";
        case ColorNameWin::Pink_Win:
            return "Pink_Win";
        case ColorNameWin::White_Win:
            return "White_Win";
        default:
            return "None";
    }
}

std::string_view ToString(NumberNameWin value) {
    switch (value) {
        case NumberNameWin::Uno_Win:
            return "Uno_Win";
        case NumberNameWin::Dos_Win:
            return "Dos_Win";
        case NumberNameWin::Tres_Win:
            return "Tres_Win";
        case NumberNameWin::Kwatro_Win:
            return "Kwatro_Win";
        case NumberNameWin::Singko_Win:
            return "Singko_Win";
        case NumberNameWin::Sais_Win:
            return "Sais_Win";
        default:
            return "None";
    }
}
