#include "server/RequestTable.h"

#include "server/handlers/Handlers.h"

namespace server {

namespace {

using F = ServerRequestForm;

// The protocol's requests, in code order:
//   code    name    form    fields    open last field    version layout    handler
const RequestRow kRequestTable[] = {
    {"0001", "VersionCheck", F::Plain, "version", true, true, HandleVersionCheck},
    {"0101", "RankingAll", F::Plain, "player name fixed score", false, false, HandleRankingAll},
    {"0103", "RankingMy", F::Plain, "player name fixed score", false, false, HandleRankingMy},
    {"0181", "RankingLastAll", F::Plain, "player name fixed score", false, false,
     HandleRankingLastAll},
    {"0183", "RankingLastMy", F::Plain, "player name fixed score", false, false,
     HandleRankingLastMy},
    {"0199", "RankingUpdate", F::Enciphered, "player name fixed score", false, false,
     HandleRankingUpdate},
    {"0202", "AccountInsert", F::Enciphered, "player name language pushId", false, false,
     HandleAccountInsert},
    {"0203", "AccountChange", F::Enciphered, "player ...", false, false, HandleAccountChange},
    {"0204", "AccountQuery", F::Plain, "player", false, false, HandleAccountQuery},
    {"0299", "AccountTime", F::Plain, "player", false, false, HandleAccountTime},
    {"0301", "NoticeQuery", F::Plain, "player language", true, false, HandleNoticeQuery},
    {"0401", "AchievementQuery", F::Plain, "player", true, false, HandleAchievementQuery},
    {"0404", "AchievementInsert", F::Plain, "player achievement", true, false,
     HandleAchievementInsert},
    {"0501", "RewardQuery", F::Plain, "player", true, false, HandleRewardQuery},
    {"0504", "RewardAcknowledge", F::Enciphered, "player sequence", false, false,
     HandleRewardAcknowledge},
    // The catalogue queries end in the "&" before a field the client never sets.
    {"0601", "ItemCatalogue", F::Plain, "", false, false, HandleItemCatalogue},
    {"0701", "LevelTable", F::Plain, "", false, false, HandleLevelTable},
    {"0801", "PayItems", F::Plain, "", false, false, HandlePayItems},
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

int FieldCount(const RequestRow& row) {
    int count = 0;
    std::string_view fields(row.fields);
    while (!fields.empty()) {
        const std::size_t space = fields.find(' ');
        const std::string_view word = fields.substr(0, space);
        if (!word.empty() && word != "...") {
            ++count;
        }
        fields = space == std::string_view::npos ? std::string_view() : fields.substr(space + 1);
    }
    return count;
}

bool HasVariableFields(const RequestRow& row) {
    const std::string_view fields(row.fields);
    return fields.size() >= 3 && fields.substr(fields.size() - 3) == "...";
}

int RequiredSeparators(const RequestRow& row) {
    const int fields = FieldCount(row);
    if (row.form == ServerRequestForm::Enciphered) {
        return fields + 1;  // "0000" and each field, each followed by "&"
    }
    // code "&" "0000", then "&" before each field, and the closing "&" unless open.
    return 1 + fields + (row.openLastField ? 0 : 1);
}

}  // namespace server
