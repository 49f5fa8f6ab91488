#pragma once

#include <string>

#include "net/AccountProcess.h"

namespace game {

class UserData;

// The three permanent abilities the ready screen upgrades with game money, one level at a
// time up to level 30: 0 the time, 1 the constellation score, 2 the combo score.
namespace ability_upgrade {

inline constexpr int kAbilities = 3;
inline constexpr int kMaxLevel = 30;  // plain level; the record stores it tenfold (300)

// The ability's plain level (the record's tenfold level / 10, truncated).
int LevelOf(const UserData& user, int ability);
// Stores a plain level into the record (tenfold).
void SetLevelOf(UserData& user, int ability, int plainLevel);
// The account field that stores the ability's level.
ProfileKey FieldOf(int ability);
// The price of the plain level (1 to 30), tenfold; the three abilities share one list.
int PriceOf(const UserData& user, int plainLevel);

// The text box line for the ability's next level (its level + 1, at most 30): the time
// bonus in whole seconds when the level is a multiple of ten, else with one decimal; the
// constellation and combo bonuses in points. Any other ability gives the prompt.
std::string Description(const UserData& user, int ability, bool korean);
// The prompt of the text box when no ability is chosen.
std::string Prompt(bool korean);

}  // namespace ability_upgrade
}  // namespace game
