// The settings keys of the wallets, the game flow and the sound switches, named once. Keys are
// compared exactly, letter case included; the texts are what stored files hold, so they never
// change. Each subsystem names its own keys in a header like this one.
#pragma once

#include <string_view>

namespace keys {

// Protected entries.
/// Coin balance (int; the wallet's starting balance when absent).
inline constexpr std::string_view Money = "MONEY";
/// Star balance (int).
inline constexpr std::string_view StarMoney = "STARMONEY";
/// The first-run cosmetic defaults have been written (bool).
inline constexpr std::string_view IsFirstTime = "IsFirstTime";
/// Rivod Ozoz board, table, background and skin set IDs (int).
inline constexpr std::string_view Board = "Board";
inline constexpr std::string_view Table = "Table";
inline constexpr std::string_view ColorGameBackground = "ColorGameBackground";
inline constexpr std::string_view SkinSet = "SkinSet";
inline constexpr std::string_view SkinSetActive = "SkinSetActive";
/// Pasi board, table, background and skin set IDs (int).
inline constexpr std::string_view BoardPasi = "BoardPasi";
inline constexpr std::string_view TablePasi = "TablePasi";
inline constexpr std::string_view PasiBackground = "PasiBackground";
inline constexpr std::string_view SkinSetPasi = "SkinSetPasi";
inline constexpr std::string_view SkinSetActivePasi = "SkinSetActivePasi";
/// Roleta wheel colour ID (int).
inline constexpr std::string_view RoletaWheel = "RoletaWheel";
/// Starts of the main scene, counted up to 3 (int).
inline constexpr std::string_view RateGame = "RateGame";
/// The table a restart returns to: "ColorGame", "Roleta" or "Pasi" (string).
inline constexpr std::string_view SelectGame = "SelectGame";
/// 0 = music on, 1 = off (int).
inline constexpr std::string_view MusicVolume = "MusicVolume";
/// 0 = sound effects on, 1 = off (int).
inline constexpr std::string_view SFXVolume = "SFXVolume";

// Plain entries (flags).
/// The mode a restart returns to: 1 Play, 0 Practice.
inline constexpr std::string_view CheckIsPlayOrNot = "CheckIsPlayOrNot";

}  // namespace keys
