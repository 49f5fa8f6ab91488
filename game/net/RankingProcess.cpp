/*
 * Submits a player's score and reads the ranking lists back. Update and the four queries share one
 * m_info: each selects its request, fills in request values and calls Exchange. SerializeResult
 * writes those values as text, and DoParse stores the stamp and, for a query, the entries. The
 * selected request also decides which list a reply replaces, so it must still be set when the
 * reply is parsed.
 */
#include "net/RankingProcess.h"

#include "base/Log.h"
#include "util/MyFormat.h"

namespace game {

namespace {

constexpr std::size_t kStampField = 2;
// Fields 0 and 1 hold the two status values and field 2 the stamp, so entries start at 3.
constexpr std::size_t kFirstEntryField = 3;

}  // namespace

CRankingProcess::CRankingProcess()
    : CBaseProcess("CRankingProcess"), m_strFixedField(kFixedField) {}

bool CRankingProcess::Update(const std::string& userId, const std::string& userName, int score) {
    SetRequest(Request::RankingUpdate);
    m_info.SetUserID(userId);
    m_info.SetUserName(userName);
    // Sent as given: ChangeRank has already divided the tenfold game score by 10, so 12340 arrives
    // here as 1234.
    m_info.SetScore(CMyFormat::ToString(score));
    return Exchange(m_info);
}

bool CRankingProcess::QueryAll(const std::string& userId) {
    return Query(Request::RankingAll, userId);
}

bool CRankingProcess::QueryMy(const std::string& userId) {
    return Query(Request::RankingMy, userId);
}

bool CRankingProcess::QueryLastAll(const std::string& userId) {
    return Query(Request::RankingLastAll, userId);
}

bool CRankingProcess::QueryLastMy(const std::string& userId) {
    return Query(Request::RankingLastMy, userId);
}

// A query sets only the user id: name and score are those of the last Update.
bool CRankingProcess::Query(Request request, const std::string& userId) {
    SetRequest(request);
    m_info.SetUserID(userId);
    return Exchange(m_info);
}

// For example, "4142^1^500" gives name "4142", rank "1" and score "500"; the name stays
// hexadecimal here.
bool CRankingProcess::RankingParse(CRanking& ranking, const std::string& entry) {
    const std::vector<std::string> subFields = CBasicInfo::SplitEntry(entry);
    ranking.SetUserName(CBasicInfo::GetSubField(subFields, 0));
    ranking.SetRank(CBasicInfo::GetSubField(subFields, 1));
    ranking.SetScore(CBasicInfo::GetSubField(subFields, 2));
    return true;
}

std::string CRankingProcess::SerializeResult() {
    // The order is part of the request format: the fixed field stands between name and score.
    return StoreRequestText(
        {m_info.GetUserID(), m_info.GetUserName(), m_strFixedField, m_info.GetScore()});
}

bool CRankingProcess::DoParse() {
    TakeStatus(m_info);
    m_info.SetStamp(m_info.GetField(kStampField));
    const std::optional<Request> request = GetRequest();
    // This week and last week share a list, so the later reply replaces the earlier one. After an
    // Update neither branch runs: only the status and the stamp change, and both lists keep their
    // entries.
    if (request == Request::RankingAll || request == Request::RankingLastAll) {
        m_info.GetRankingList() = ParseEntries(true);
    } else if (request == Request::RankingMy || request == Request::RankingLastMy) {
        m_info.GetMyRankingList() = ParseEntries(false);
    }
    return true;
}

std::vector<CRanking> CRankingProcess::ParseEntries(bool logEntries) {
    const std::vector<std::string>& fields = m_info.GetFields();
    if (logEntries) {
        base::logVerbose("CRankingProcess::DoParse size(%d)", static_cast<int>(fields.size()));
    }
    std::vector<CRanking> entries;
    // A reply of three fields or fewer skips the loop and gives an empty list.
    for (std::size_t index = kFirstEntryField; index < fields.size(); ++index) {
        if (logEntries) {
            // Logged before the test for empty text, so empty fields show up in the log too.
            base::logVerbose("CRankingProcess::DoParse(%d:%s)", static_cast<int>(index),
                             fields[index].c_str());
        }
        // Skipped fields close up the list: with fields 3 and 5 filled and 4 empty, field 5
        // becomes entry 1. An entry's position therefore need not match its field number.
        if (!fields[index].empty()) {
            CRanking ranking;
            RankingParse(ranking, fields[index]);
            entries.push_back(ranking);
        }
    }
    return entries;
}

}  // namespace game
