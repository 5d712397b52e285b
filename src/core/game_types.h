// The game's shared enumerations. Every one is a 32-bit integer with 0 meaning None; the
// numbers are written into the save files, so they never change.
#pragma once

#include <cstdint>
#include <string_view>

enum class SelectGame : std::int32_t { None = 0, ColorGame = 1, Roleta = 2, Pasi = 3 };
enum class GameMode : std::int32_t { None = 0, Play = 1, Practice = 2 };
enum class GameState : std::int32_t {
    None = 0,
    Waiting = 1,
    Playing = 2,
    Complete = 3,
    Rolling = 4,
    Betting = 5
};
enum class ColorNameWin : std::int32_t {
    None = 0,
    Red_Win = 1,
    Blue_Win = 2,
    Green_Win = 3,
    Yellow_Win = 4,
    Pink_Win = 5,
    White_Win = 6
};
enum class NumberNameWin : std::int32_t {
    None = 0,
    Uno_Win = 1,
    Dos_Win = 2,
    Tres_Win = 3,
    Kwatro_Win = 4,
    Singko_Win = 5,
    Sais_Win = 6
};
enum class LuckyRoletaPrizeWin : std::int32_t {
    None = 0,
    GrandPrize_1 = 1,
    GrandPrize_2 = 2,
    Star_5 = 3,
    Star_15 = 4,
    Star_20 = 5,
    Star_25 = 6,
    Coin_10 = 7,
    Coin_100 = 8,
    Coin_200 = 9,
    Coin_300 = 10,
    Coin_400 = 11,
    Coin_500 = 12
};
enum class MissionType : std::int32_t { None = 0, WatchAds = 1, Mission = 2 };
enum class PaymentType : std::int32_t { None = 0, Coin = 1, Stars = 2 };
/// The tables in the shop's own order, which is not the order of SelectGame.
enum class ShopType : std::int32_t { None = 0, Roleta = 1, ColorGame = 2, Pasi = 3 };
enum class ShopItemType : std::int32_t { None = 0, Set = 1, NotSet = 2 };
enum class ItemType : std::int32_t {
    None = 0,
    Board = 1,
    Table = 2,
    SkinSet = 3,
    ColorGameBackground = 4,
    RoletaWheel = 5,
    PasiGameBackground = 6
};
enum class RewardType : std::int32_t {
    None = 0,
    CoinReward = 1,
    StarsReward = 2,
    RandomReward = 3
};

/// The value's own name ("ColorGame", "Roleta", "Pasi", "None"), as stored for a restart.
std::string_view ToString(SelectGame value);
std::string_view ToString(GameMode value);
std::string_view ToString(GameState value);
std::string_view ToString(ColorNameWin value);
std::string_view ToString(NumberNameWin value);
