#pragma once

#include <string>
#include <string_view>

// Every key the game keeps in the preferences store. Keys are exact and
// case-sensitive ("HightScore" is the stored spelling); indexed keys are a
// prefix plus a decimal number with no separator (currentWeapon3).
namespace keys {

// Commando mode.
inline constexpr std::string_view HightScore = "HightScore";
inline constexpr std::string_view Scene = "Scene";
inline constexpr std::string_view currentWeapon = "currentWeapon";  // also the prefix of the unlock flags
inline constexpr std::string_view AdsRemoved = "AdsRemoved";
inline constexpr std::string_view CURRENTWAVE = "CURRENTWAVE";
inline constexpr std::string_view EnemyKilled = "EnemyKilled";
inline constexpr std::string_view LastRewarded = "LastRewarded";
inline constexpr std::string_view day = "day";
inline constexpr std::string_view Once = "Once";
inline constexpr std::string_view CrossEnable = "CrossEnable";

// Settings.
inline constexpr std::string_view SoundOn = "SoundOn";
inline constexpr std::string_view MusicOn = "MusicOn";
inline constexpr std::string_view LensFlares = "LensFlares";
inline constexpr std::string_view ControllerType = "ControllerType";

// Vehicle mode.
inline constexpr std::string_view PlayerCoins = "PlayerCoins";
inline constexpr std::string_view PlayerVolume = "PlayerVolume";
inline constexpr std::string_view CarIndex = "CarIndex";
inline constexpr std::string_view SceneIndex = "SceneIndex";
inline constexpr std::string_view OwnedCarIndex = "OwnedCarIndex";    // prefix
inline constexpr std::string_view OwnedModeIndex = "OwnedModeIndex";  // prefix
inline constexpr std::string_view TotalArenaPlays = "TotalArenaPlays";
inline constexpr std::string_view TotalHighwayPlays = "TotalHighwayPlays";
inline constexpr std::string_view FreeRoamPlays = "FreeRoamPlays";

// The switches stored as text compare exactly against these.
inline constexpr std::string_view True = "True";
inline constexpr std::string_view False = "False";

// prefix + decimal index: indexed(currentWeapon, 3) is "currentWeapon3".
inline std::string indexed(std::string_view prefix, int index) { return std::string(prefix) + std::to_string(index); }

}  // namespace keys
