#pragma once

#include <string>

namespace engine {
class Scene;
}  // namespace engine

// The `state` line of the script driver: one JSON object, keys in this order:
//   scene    the running screen's name ("" in the loader and during a fade)
//   popups   the open popups bottom up, each {"name": ..., "kind": n} (the message popup's
//            kind; 0 for the others)
//   texts    the strings of every visible label, top of the screen first
//   player   the signed-in player's id ("" before the sign-in)
//   money, level, exp   the player record's values as shown (a tenth of what it holds)
//   options  the four on/off options in memory (music, vibration, effects, push messages)
//   musicVolume, effectsVolume   the audio engine's volumes (0 to 1)
//   slots, workingMoney, abilities, stock   on the ready screen only (ReadyState.h)
//   mission  while the mission popup is open (MissionState.h)
//   game     on the game screen only: the game's fields as quorvane-sim prints them
//            (score, shownScore, money, moneyGap, exp, ... board; tools/sim/SimState.h),
//            kept apart because they share names with the record's values
namespace game {

std::string FormatStateLine(engine::Scene* scene);

}  // namespace game
