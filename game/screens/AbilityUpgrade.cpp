/*
 * Translates an ability number into the user record's levels, the account field, the price and the
 * text shown for an upgrade. Callers deal in plain levels while the record holds them tenfold, so
 * reading divides by 10 and writing multiplies by 10. Nothing is kept between calls: the record is
 * passed in, and only SetLevelOf changes it.
 */
#include "screens/AbilityUpgrade.h"

#include <algorithm>
#include <cstdio>

#include "state/UserData.h"

namespace game::ability_upgrade {

namespace {

// Text beyond 127 characters is cut off, as snprintf keeps the last byte of the buffer for the
// terminator.
std::string Format(const char* format, float value) {
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
}

std::string Format(const char* format, int value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

int LevelOf(const UserData& user, int ability) {
    switch (ability) {
        case 0:
            return user.GetUserLevelPlusTimeLevel() / 10;
        case 1:
            return user.GetUserLevelPlusDefaultScoreLevel() / 10;
        case 2:
            return user.GetUserLevelPlusScoreLevel() / 10;
        default:
            return 0;
    }
}

// Plain level 7 is stored as 70. The level is not clamped here, so the caller keeps it within
// range; an unknown ability changes nothing.
void SetLevelOf(UserData& user, int ability, int plainLevel) {
    switch (ability) {
        case 0:
            user.SetUserLevelPlusTimeLevel(plainLevel * 10);
            break;
        case 1:
            user.SetUserLevelPlusDefaultScoreLevel(plainLevel * 10);
            break;
        case 2:
            user.SetUserLevelPlusScoreLevel(plainLevel * 10);
            break;
        default:
            break;
    }
}

// Ability 0 has no case of its own and is answered by the default.
ProfileKey FieldOf(int ability) {
    switch (ability) {
        case 1:
            return ProfileKey::AddLv2;
        case 2:
            return ProfileKey::AddLv3;
        default:
            return ProfileKey::AddLv1;
    }
}

int PriceOf(const UserData& user, int plainLevel) {
    return user.GetUserLevelPlusTimeCoin(plainLevel);
}

std::string Prompt(bool korean) {
    return korean ? "강화 선택" : "Choose an ability";
}

std::string Description(const UserData& user, int ability, bool korean) {
    // A record of 120 is level 12, so the text describes level 13. At level 30 the cap makes it
    // describe the level already held.
    const int next = std::min(LevelOf(user, ability) + 1, kMaxLevel);
    switch (ability) {
        case 0: {
            // The time table holds tenths of a second.
            const float seconds = static_cast<float>(user.GetUserLevelPlusTime(next)) * 0.1f;
            // The test looks at the level, not at the bonus, so at levels 10, 20 and 30 "%.0f"
            // rounds whatever the table holds.
            const bool whole = next % 10 == 0;
            if (korean) {
                return Format(whole ? "시간이 %.0f초 증가해요." : "시간이 %.1f초 증가해요.",
                              seconds);
            }
            return Format(whole ? "Time +%.0f s per game." : "Time +%.1f s per game.", seconds);
        }
        case 1: {
            // The table value is tenfold, and the integer division drops a remainder: 125 is shown
            // as 12.
            const int points = user.GetUserLevelPlusDefaultScore(next) / 10;
            return Format(korean ? "별자리 점수가 %d점 증가해요." : "Every star scores %d more.",
                          points);
        }
        case 2: {
            const int points = user.GetUserLevelPlusScore(next) / 10;
            return Format(korean ? "콤보 점수가 %d점 증가해요." : "Every chain scores %d more.",
                          points);
        }
        default:
            return Prompt(korean);
    }
}

}  // namespace game::ability_upgrade
