#include "net/ArchieveProcess.h"

namespace game {

namespace {

constexpr std::size_t kArchieveField = 2;

}  // namespace

CArchieveProcess::CArchieveProcess() : CBaseProcess("CArchieveProcess") {}

bool CArchieveProcess::Query(const std::string& userId) {
    SetRequest(Request::AchievementQuery);
    m_info.SetUserID(userId);
    return Exchange(m_info);
}

bool CArchieveProcess::Insert(const std::string& userId, const std::string& archieve) {
    SetRequest(Request::AchievementInsert);
    m_info.SetUserID(userId);
    m_info.SetArchieve(archieve);
    return Exchange(m_info);
}

std::string CArchieveProcess::SerializeResult() {
    if (GetRequest() == Request::AchievementInsert) {
        return StoreRequestText({m_info.GetUserID(), m_info.GetArchieve()});
    }
    return StoreRequestText({m_info.GetUserID()});
}

bool CArchieveProcess::DoParse() {
    TakeStatus(m_info);
    // An insert reply leaves the list as the last query filled it, so a newly recorded achievement
    // shows up only after another Query.
    if (GetRequest() != Request::AchievementQuery) {
        return true;
    }
    std::vector<std::string>& archieves = m_info.GetArchieveList();
    archieves.clear();
    for (const std::string& piece : CBasicInfo::SplitEntry(m_info.GetField(kArchieveField))) {
        // Splitting an empty field still gives one empty piece, so without this test a player with
        // no achievements would get a list of one; "a^^b" gives two entries.
        if (!piece.empty()) {
            archieves.push_back(piece);
        }
    }
    return true;
}

}  // namespace game
