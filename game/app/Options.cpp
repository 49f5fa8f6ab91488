/*
 * Turns an option number into its settings key and the address of its live global flag; OptionKey
 * checks no range, so 7 gives "option_7" while OptionFlag gives null.
 */
#include "app/Options.h"

#include "state/Globals.h"

namespace game {

namespace {

constexpr const char* kOptionKeyPrefix = "option_";

}  // namespace

std::string OptionKey(int number) {
    return kOptionKeyPrefix + std::to_string(number);
}

bool* OptionFlag(int number) {
    switch (number) {
        case kOptionMusic:
            return &g_bSoundBGM;
        case kOptionVibration:
            return &g_bUseVibration;
        case kOptionEffects:
            return &g_bSoundEffect;
        case kOptionPush:
            return &g_bUsePushMsg;
        default:
            return nullptr;
    }
}

}  // namespace game
