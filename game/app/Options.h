#pragma once

#include <string>

namespace game {

// The four on/off options of the settings popup, kept in the settings store under
// "option_<number>" (a missing key reads as on) and in memory in the globals below:
//   0 background music (g_bSoundBGM), 1 vibration (g_bUseVibration),
//   2 sound effects (g_bSoundEffect), 3 push messages (g_bUsePushMsg).
inline constexpr int kOptionCount = 4;
inline constexpr int kOptionMusic = 0;
inline constexpr int kOptionVibration = 1;
inline constexpr int kOptionEffects = 2;
inline constexpr int kOptionPush = 3;

// The settings-store key of option `number`.
std::string OptionKey(int number);
// The global that holds option `number` in memory; null for a number that is no option.
bool* OptionFlag(int number);

}  // namespace game
