#include "screens/Missions.h"

#include <algorithm>
#include <array>

#include "engine/platform/Language.h"
#include "state/Globals.h"

namespace game {

namespace {

// The quantity of the game just ended that a mission reads.
enum class MissionQuantity {
    kGameCombo,
    kBombsMade,
    kGameMoney,
    kExperience,
    kItemsEquipped,
    kFinalScore,
    kNewBestScore,
    kNewBombRecord,
    kNewBestCombo,
};

// Rows are filled by position, so the field order here must match the table's initialisers. For a
// tenfold counter, least is ten times the number in the text: 15 combos are held as 150, while two
// items stay 2.
struct MissionRow {
    const char* korean;
    const char* english;
    MissionQuantity quantity;
    // The least value that meets the mission, in the units the quantity is held in (tenfold
    // counters, a plain slot count); unused by the record missions, which read a flag.
    int least;
};

// The Korean texts are shown exactly as they stand, their irregularities included: entry 5
// has a space inside "획득 하세요" and entry 6 no final full stop. Entry 17 repeats entry 8.
constexpr std::array<MissionRow, kMissionCount> kMissions = {{
    {"15 콤보 이상 연결하세요.", "Connect a combo of 15 or more.", MissionQuantity::kGameCombo,
     150},
    {"폭탄을 20개 이상 만드세요.", "Make 20 or more bombs.", MissionQuantity::kBombsMade, 200},
    {"게임머니를 300 이상 획득하세요.", "Earn 300 or more game money.", MissionQuantity::kGameMoney,
     3000},
    {"경험치 300 이상 획득하세요.", "Earn 300 or more experience.", MissionQuantity::kExperience,
     3000},
    {"아이템 2개 이상 장착하고 진행하세요.", "Play with 2 or more items equipped.",
     MissionQuantity::kItemsEquipped, 2},
    {"60만점 이상 획득 하세요.", "Score 600,000 points or more.", MissionQuantity::kFinalScore,
     6000000},
    {"폭탄을 40개 이상 만드세요", "Make 40 or more bombs.", MissionQuantity::kBombsMade, 400},
    {"25 콤보 이상 연결하세요.", "Connect a combo of 25 or more.", MissionQuantity::kGameCombo,
     250},
    {"내 최고기록 점수를 넘으세요.", "Beat your best score.", MissionQuantity::kNewBestScore, 0},
    {"폭탄을 50개 이상 획득하세요.", "Get 50 or more bombs.", MissionQuantity::kBombsMade, 500},
    {"경험치 400점 이상 획득하세요.", "Earn 400 or more experience.", MissionQuantity::kExperience,
     4000},
    {"폭탄을 70개 이상 만드세요.", "Make 70 or more bombs.", MissionQuantity::kBombsMade, 700},
    {"28 콤보 이상 연결하세요.", "Connect a combo of 28 or more.", MissionQuantity::kGameCombo,
     280},
    {"아이템 3개 장착하고 진행하세요.", "Play with 3 items equipped.",
     MissionQuantity::kItemsEquipped, 3},
    {"내 최대 폭탄생성 기록을 넘으세요.", "Beat your record of bombs made in one game.",
     MissionQuantity::kNewBombRecord, 0},
    {"내 최대 콤보 기록을 넘으세요.", "Beat your best combo.", MissionQuantity::kNewBestCombo, 0},
    {"100만점 이상 획득하세요.", "Score 1,000,000 points or more.", MissionQuantity::kFinalScore,
     10000000},
    {"내 최고기록 점수를 넘으세요.", "Beat your best score.", MissionQuantity::kNewBestScore, 0},
}};

// Guards each index into kMissions. A negative index is refused here, before the callers' cast to
// size_t could turn it into a huge one.
bool IsKnownMission(int missionIndex) {
    return missionIndex >= 0 && missionIndex < kMissionCount;
}

bool Reaches(int value, int least) {
    return value >= least;
}

// There is no default case, so a compiler can warn when a new MissionQuantity is left out; the
// return after the switch covers values outside the enum.
bool IsRowMet(const MissionRow& row, const MissionFacts& facts) {
    switch (row.quantity) {
        case MissionQuantity::kGameCombo:
            return Reaches(facts.gameComboTenfold, row.least);
        case MissionQuantity::kBombsMade:
            return Reaches(facts.bombsMadeTenfold, row.least);
        case MissionQuantity::kGameMoney:
            return Reaches(facts.gameMoneyTenfold, row.least);
        case MissionQuantity::kExperience:
            return Reaches(facts.experienceTenfold, row.least);
        case MissionQuantity::kItemsEquipped:
            return Reaches(facts.itemsEquipped, row.least);
        case MissionQuantity::kFinalScore:
            return Reaches(facts.finalScoreTenfold, row.least);
        case MissionQuantity::kNewBestScore:
            return facts.newBestScore;
        case MissionQuantity::kNewBombRecord:
            return facts.newBombRecord;
        case MissionQuantity::kNewBestCombo:
            return facts.newBestCombo;
    }
    return false;
}

}  // namespace

bool IsMissionMet(int missionIndex, const MissionFacts& facts) {
    if (!IsKnownMission(missionIndex)) {
        return false;
    }
    return IsRowMet(kMissions[static_cast<std::size_t>(missionIndex)], facts);
}

const char* GetMissionText(int missionIndex, bool korean) {
    if (!IsKnownMission(missionIndex)) {
        return "";
    }
    const MissionRow& row = kMissions[static_cast<std::size_t>(missionIndex)];
    return korean ? row.korean : row.english;
}

// The language is read at each call, so a changed g_CurrentLanguage takes effect at the next one.
const char* GetMissionText(int missionIndex) {
    const bool korean = g_CurrentLanguage == static_cast<int>(engine::LanguageType::KOREAN);
    return GetMissionText(missionIndex, korean);
}

int CountEquippedSlots(const std::vector<int>& slots) {
    int equipped = 0;
    for (int item : slots) {
        // Index 0 counts as an item: {3, -1, 0} gives 2.
        if (item >= 0) {
            ++equipped;
        }
    }
    return equipped;
}

int MissionBonusTenths(int missionsCleared) {
    // A count from the server beyond the table is all of it cleared, never a bonus past 2 %.
    const int cleared = std::clamp(missionsCleared, 0, kMissionCount);
    return cleared / kMissionsPerBonusStep * 10;
}

}  // namespace game
