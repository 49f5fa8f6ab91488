#pragma once

#include <vector>

namespace game {

// The mission table: eighteen goals for a single game, given to the player one at a time in
// index order. The stored mission index of the player record counts the missions cleared
// (tenfold); its shown value (0 to 18) is the index of the current mission, and at 18 none
// remains. The result screen tests the current mission against the game just ended and the
// mission popup shows the texts.

inline constexpr int kMissionCount = 18;
// Every ninth mission cleared raises the result-score bonus by one percent.
inline constexpr int kMissionsPerBonusStep = 9;

// What the result screen knows about the game just ended when it tests the mission. The
// counters are tenfold like the player record's; the flags are set only when the game's
// value strictly exceeded the stored record.
struct MissionFacts {
    int gameComboTenfold = 0;   // the longest chain of the game
    int bombsMadeTenfold = 0;   // bombs made from loops in the game
    int gameMoneyTenfold = 0;   // game money earned in the game
    int experienceTenfold = 0;  // the game's experience, doubled by the experience item
    int itemsEquipped = 0;      // slots that held an item (0 to 3)
    int finalScoreTenfold = 0;  // with the level and mission bonuses
    bool newBestScore = false;
    bool newBombRecord = false;
    bool newBestCombo = false;
};

// True when the game meets mission `missionIndex` (shown units, 0 to 17); false for any
// other index, which includes 18, "no mission left".
bool IsMissionMet(int missionIndex, const MissionFacts& facts);

// The text of mission `missionIndex` (0 to 17) in Korean or English; an empty text for any
// other index.
const char* GetMissionText(int missionIndex, bool korean);
// The same in the device language (g_CurrentLanguage): Korean, else English.
const char* GetMissionText(int missionIndex);

// The number of slots of `slots` (g_vtSlotIndex) that hold an item rather than -1.
int CountEquippedSlots(const std::vector<int>& slots);

// The result-score bonus in tenths of a percent for `missionsCleared` (shown units):
// 0 for 0 to 8, 10 (1 %) for 9 to 17, 20 (2 %) for 18 (and for any larger count a server
// might send).
int MissionBonusTenths(int missionsCleared);

}  // namespace game
