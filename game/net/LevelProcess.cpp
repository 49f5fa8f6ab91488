#include "net/LevelProcess.h"

namespace game {

namespace {

constexpr std::size_t kFirstEntryField = 2;

}  // namespace

CLevelProcess::CLevelProcess() : CBaseProcess("CLevelProcess") {}

bool CLevelProcess::Query() {
    SetRequest(Request::LevelTableQuery);
    return Exchange(m_info);
}

bool CLevelProcess::LevelParse(CLevel& level, const std::string& entry) {
    const std::vector<std::string> subFields = CBasicInfo::SplitEntry(entry);
    level.SetLevel(CBasicInfo::GetSubField(subFields, 0));
    level.SetExp(CBasicInfo::GetSubField(subFields, 1));
    level.SetScoreBase(CBasicInfo::GetSubField(subFields, 2));
    level.SetScoreRate(CBasicInfo::GetSubField(subFields, 3));
    // Base and rate stay separate here: base "100" with rate "3" stands for 300 game money.
    level.SetMoneyBase(CBasicInfo::GetSubField(subFields, 4));
    level.SetMoneyRate(CBasicInfo::GetSubField(subFields, 5));
    return true;
}

std::string CLevelProcess::SerializeResult() {
    return StoreRequestText({m_info.GetRequestField()});
}

// Entries are in level order from level 1.
bool CLevelProcess::DoParse() {
    TakeStatus(m_info);
    std::vector<CLevel>& levels = m_info.GetLevelList();
    levels.clear();
    for (const std::string& entry : m_info.GetListEntries(kFirstEntryField)) {
        CLevel level;
        LevelParse(level, entry);
        // Appending keeps reply order, so index 0 is level 1; the entry's own level text is not
        // checked against its position.
        levels.push_back(level);
    }
    return true;
}

}  // namespace game
