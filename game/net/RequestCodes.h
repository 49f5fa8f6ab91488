#pragma once

#include <cstddef>

namespace game {

// The protocol's request codes as one table: every operation a family can send, with its
// four-digit code and the shape of its request text. A family takes its code and form from
// its row, so a new message is a new row (and a new Request value, in the same place).
enum class Request {
    VersionCheck,        // CVersionProcess::GetVersionInfo
    RankingAll,          // CRankingProcess::QueryAll: this week's ranking
    RankingMy,           // CRankingProcess::QueryMy: the player's neighbourhood this week
    RankingLastAll,      // CRankingProcess::QueryLastAll: last week's ranking
    RankingLastMy,       // CRankingProcess::QueryLastMy: the neighbourhood last week
    RankingUpdate,       // CRankingProcess::Update: submit a score
    AccountInsert,       // CAccountProcess::UserInsert
    AccountChange,       // CAccountProcess::UserChange
    AccountQuery,        // CAccountProcess::UserQuery
    AccountTime,         // CAccountProcess::QueryTime
    NoticeQuery,         // CNotifyProcess::Query
    AchievementQuery,    // CArchieveProcess::Query
    AchievementInsert,   // CArchieveProcess::Insert
    RewardQuery,         // CCompensateProcess::Query
    RewardAcknowledge,   // CCompensateProcess::Update
    ItemCatalogueQuery,  // CItemProcess::Query
    LevelTableQuery,     // CLevelProcess::Query
    PayItemQuery,        // CPayItemProcess::Query
};

enum class RequestForm {
    // code "&" "0000", then each field preceded by "&"; optionally a closing "&".
    Plain,
    // code "&" and the upper-case hexadecimal cipher text of the payload "0000", each field
    // preceded by "&", and a closing "&". Only the code travels in clear.
    Enciphered,
};

struct RequestCodeRow {
    Request request;
    const char* code;       // four decimal digits
    const char* family;     // the request class
    const char* operation;  // its method
    RequestForm form;
    bool endsWithSeparator;  // plain form only: a closing "&" after the last field
    // The fields of a whole "0000" reply: one with fewer was cut on its way (the server
    // always sends them all), and is a failure of the exchange, never a success with empty
    // values.
    std::size_t successFields;
};

// The whole table, in code order.
const RequestCodeRow* GetRequestCodeTable(std::size_t* rowCount);
// The row of a request (every Request value has exactly one).
const RequestCodeRow& GetRequestCodeRow(Request request);
// The row whose code is code, or null for a code the client does not send.
const RequestCodeRow* FindRequestCode(const char* code);

}  // namespace game
