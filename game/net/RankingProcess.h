#pragma once

#include <string>
#include <vector>

#include "net/BaseProcess.h"
#include "net/BasicInfo.h"

namespace game {

// One ranking entry, in sub-field order; any text may be empty.
class CRanking {
public:
    // The display name as upper-case hexadecimal of its UTF-8 bytes.
    const std::string& GetUserName() const { return m_strUserName; }
    void SetUserName(const std::string& userName) { m_strUserName = userName; }
    const std::string& GetRank() const { return m_strRank; }
    void SetRank(const std::string& rank) { m_strRank = rank; }
    const std::string& GetScore() const { return m_strScore; }
    void SetScore(const std::string& score) { m_strScore = score; }

private:
    std::string m_strUserName;
    std::string m_strRank;
    std::string m_strScore;
};

// The ranking family's fields: the request's player id, hexadecimal name and score, and
// the last replies' stamp, whole list and neighbourhood.
class CRankingInfo : public CBasicInfo {
public:
    const std::string& GetUserID() const { return m_strUserID; }
    void SetUserID(const std::string& userId) { m_strUserID = userId; }
    const std::string& GetUserName() const { return m_strUserName; }
    void SetUserName(const std::string& userName) { m_strUserName = userName; }
    const std::string& GetScore() const { return m_strScore; }
    void SetScore(const std::string& score) { m_strScore = score; }
    // The server's date and time, 14 digits YYYYMMDDhhmmss, from field 2 of the last reply.
    const std::string& GetStamp() const { return m_strStamp; }
    void SetStamp(const std::string& stamp) { m_strStamp = stamp; }

    // Entries of the last whole-list reply ("0101", "0181"), in rank order.
    std::vector<CRanking>& GetRankingList() { return m_vtRankingList; }
    const std::vector<CRanking>& GetRankingList() const { return m_vtRankingList; }
    // Entries of the last neighbourhood reply ("0103", "0183"): the player, above, below.
    std::vector<CRanking>& GetMyRankingList() { return m_vtMyRankingList; }
    const std::vector<CRanking>& GetMyRankingList() const { return m_vtMyRankingList; }

private:
    std::string m_strUserID;
    std::string m_strUserName;
    std::string m_strScore;
    std::string m_strStamp;
    std::vector<CRanking> m_vtRankingList;
    std::vector<CRanking> m_vtMyRankingList;
};

// The weekly ranking: submit a score ("0199", enciphered) and read this week's and last
// week's whole list and neighbourhood ("0101", "0103", "0181", "0183", plain). A query
// carries the name and score of the last Update through the same object (empty when
// there was none).
class CRankingProcess : public CBaseProcess {
public:
    // The fixed field of every ranking request.
    static constexpr const char* kFixedField = "00000000";

    CRankingProcess();

    bool Update(const std::string& userId, const std::string& userName, int score);
    bool QueryAll(const std::string& userId);
    bool QueryMy(const std::string& userId);
    bool QueryLastAll(const std::string& userId);
    bool QueryLastMy(const std::string& userId);

    // Splits entry at "^" with trimming into ranking's name, rank and score; sub-fields the
    // entry does not carry become empty. True.
    bool RankingParse(CRanking& ranking, const std::string& entry);

    std::string SerializeResult() override;
    bool DoParse() override;

    // The runner empties the list before a whole-list query and the neighbourhood before a
    // neighbourhood query.
    void ClearRankingList() { m_info.GetRankingList().clear(); }
    void ClearMyRankingList() { m_info.GetMyRankingList().clear(); }

    CRankingInfo& GetRankingInfo() { return m_info; }
    const CRankingInfo& GetRankingInfo() const { return m_info; }
    const std::string& GetStamp() const { return m_info.GetStamp(); }
    const std::vector<CRanking>& GetRankingList() const { return m_info.GetRankingList(); }
    const std::vector<CRanking>& GetMyRankingList() const { return m_info.GetMyRankingList(); }
    const std::string& GetFixedField() const { return m_strFixedField; }

private:
    bool Query(Request request, const std::string& userId);
    std::vector<CRanking> ParseEntries(bool logEntries);

    CRankingInfo m_info;
    std::string m_strFixedField;
};

}  // namespace game
