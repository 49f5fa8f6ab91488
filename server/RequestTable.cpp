#include "server/RequestTable.h"

#include "server/handlers/Handlers.h"

namespace {

using F = ServerRequestForm;

// The protocol's requests, in code order. Separators count every "&" of a complete plain
// request (the one after the code included) or of a deciphered payload.
const RequestRow kRequestTable[] = {
    // code    name                 form           &  var    open   version handler
    {"0001", "VersionCheck", F::Plain, 2, false, true, true, HandleVersionCheck},
    {"0101", "RankingAll", F::Plain, 6, false, false, false, HandleRankingAll},
    {"0103", "RankingMy", F::Plain, 6, false, false, false, HandleRankingMy},
    {"0181", "RankingLastAll", F::Plain, 6, false, false, false, HandleRankingLastAll},
    {"0183", "RankingLastMy", F::Plain, 6, false, false, false, HandleRankingLastMy},
    {"0199", "RankingUpdate", F::Enciphered, 5, false, false, false, HandleRankingUpdate},
    {"0202", "AccountInsert", F::Enciphered, 5, false, false, false, HandleAccountInsert},
    {"0203", "AccountChange", F::Enciphered, 2, true, false, false, HandleAccountChange},
    {"0204", "AccountQuery", F::Plain, 3, false, false, false, HandleAccountQuery},
    {"0299", "AccountTime", F::Plain, 3, false, false, false, HandleAccountTime},
    {"0301", "NoticeQuery", F::Plain, 3, false, true, false, HandleNoticeQuery},
    {"0401", "AchievementQuery", F::Plain, 2, false, true, false, HandleAchievementQuery},
    {"0404", "AchievementInsert", F::Plain, 3, false, true, false, HandleAchievementInsert},
    {"0501", "RewardQuery", F::Plain, 2, false, true, false, HandleRewardQuery},
    {"0504", "RewardAcknowledge", F::Enciphered, 3, false, false, false, HandleRewardAcknowledge},
    // The catalogue queries end in the "&" before a field the client never sets.
    {"0601", "ItemCatalogue", F::Plain, 2, false, false, false, HandleItemCatalogue},
    {"0701", "LevelTable", F::Plain, 2, false, false, false, HandleLevelTable},
    {"0801", "PayItems", F::Plain, 2, false, false, false, HandlePayItems},
};

}  // namespace

const RequestRow* GetRequestTable(std::size_t* count) {
    *count = sizeof kRequestTable / sizeof kRequestTable[0];
    return kRequestTable;
}

const RequestRow* FindRequestRow(std::string_view code) {
    for (const RequestRow& row : kRequestTable) {
        if (code == row.code) {
            return &row;
        }
    }
    return nullptr;
}
