/*
 * Holds the constant table of request codes and answers questions about its rows. A caller looks a
 * row up by code, then asks how many fields and how many "&" a whole request of it has. Both
 * numbers are worked out from the row's field string, so editing that string changes them
 * together. The table has static storage, so the row pointers handed out stay valid for the life
 * of the program.
 */
#include "server/RequestTable.h"

#include "server/handlers/Handlers.h"

namespace server {

namespace {

using F = ServerRequestForm;
constexpr LastField kClosed = LastField::Closed;
constexpr LastField kOpen = LastField::Open;
constexpr ReplyLayout kStatus = ReplyLayout::Status;
constexpr ReplyLayout kVersion = ReplyLayout::Version;

// The protocol's requests, in code order:
//   code    name    form    fields    last field    failure reply layout    handler
const RequestRow kRequestTable[] = {
    {"0001", "VersionCheck", F::Plain, "version", kOpen, kVersion, HandleVersionCheck},
    {"0101", "RankingAll", F::Plain, "player name fixed score", kClosed, kStatus, HandleRankingAll},
    {"0103", "RankingMy", F::Plain, "player name fixed score", kClosed, kStatus, HandleRankingMy},
    {"0181", "RankingLastAll", F::Plain, "player name fixed score", kClosed, kStatus,
     HandleRankingLastAll},
    {"0183", "RankingLastMy", F::Plain, "player name fixed score", kClosed, kStatus,
     HandleRankingLastMy},
    {"0199", "RankingUpdate", F::Enciphered, "player name fixed score", kClosed, kStatus,
     HandleRankingUpdate},
    {"0202", "AccountInsert", F::Enciphered, "player name language pushId", kClosed, kStatus,
     HandleAccountInsert},
    {"0203", "AccountChange", F::Enciphered, "player ...", kClosed, kStatus, HandleAccountChange},
    {"0204", "AccountQuery", F::Plain, "player", kClosed, kStatus, HandleAccountQuery},
    {"0299", "AccountTime", F::Plain, "player", kClosed, kStatus, HandleAccountTime},
    {"0301", "NoticeQuery", F::Plain, "player language", kOpen, kStatus, HandleNoticeQuery},
    {"0401", "AchievementQuery", F::Plain, "player", kOpen, kStatus, HandleAchievementQuery},
    {"0404", "AchievementInsert", F::Plain, "player achievement", kOpen, kStatus,
     HandleAchievementInsert},
    {"0501", "RewardQuery", F::Plain, "player", kOpen, kStatus, HandleRewardQuery},
    {"0504", "RewardAcknowledge", F::Enciphered, "player sequence", kClosed, kStatus,
     HandleRewardAcknowledge},
    // The catalogue queries end in the "&" before a field the client never sets.
    {"0601", "ItemCatalogue", F::Plain, "", kClosed, kStatus, HandleItemCatalogue},
    {"0701", "LevelTable", F::Plain, "", kClosed, kStatus, HandleLevelTable},
    {"0801", "PayItems", F::Plain, "", kClosed, kStatus, HandlePayItems},
};

}  // namespace

const RequestRow* GetRequestTable(std::size_t* count) {
    *count = sizeof kRequestTable / sizeof kRequestTable[0];
    return kRequestTable;
}

// Compares the whole code, so "101" does not find "0101". An unknown code gives null, which the
// caller must check before using the row.
const RequestRow* FindRequestRow(std::string_view code) {
    for (const RequestRow& row : kRequestTable) {
        if (code == row.code) {
            return &row;
        }
    }
    return nullptr;
}

// "player name fixed score" gives 4, "player ..." gives 1 and an empty string gives 0.
int FieldCount(const RequestRow& row) {
    int count = 0;
    std::string_view fields(row.fields);
    while (!fields.empty()) {
        const std::size_t space = fields.find(' ');
        const std::string_view word = fields.substr(0, space);
        if (!word.empty() && word != "...") {
            ++count;
        }
        // The last word has no space after it, so the rest must become empty here: npos + 1 wraps
        // to 0 and would start the same string again without end.
        fields = space == std::string_view::npos ? std::string_view() : fields.substr(space + 1);
    }
    return count;
}

// The size test comes first because size() - 3 would wrap on a shorter string, such as the empty
// one of the catalogue rows.
bool HasVariableFields(const RequestRow& row) {
    const std::string_view fields(row.fields);
    return fields.size() >= 3 && fields.substr(fields.size() - 3) == "...";
}

// RankingAll (plain, closed, 4 fields) needs 1 + 4 + 1 = 6, VersionCheck (plain, open, 1 field)
// needs 2, and RankingUpdate (enciphered, 4 fields) needs 5 in its payload.
int RequiredSeparators(const RequestRow& row) {
    const int fields = FieldCount(row);
    if (row.form == ServerRequestForm::Enciphered) {
        return fields + 1;  // "0000" and each field, each followed by "&"
    }
    // code "&" "0000", then "&" before each field, and the closing "&" unless open.
    return 1 + fields + (row.lastField == LastField::Open ? 0 : 1);
}

}  // namespace server
