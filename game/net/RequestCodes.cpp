#include "net/RequestCodes.h"

#include <cstring>
#include <iterator>

namespace game {

namespace {

constexpr RequestForm kPlain = RequestForm::Plain;
constexpr RequestForm kEnciphered = RequestForm::Enciphered;
// Whether the request text ends with a closing "&" after its last field.
constexpr bool kClosingSeparator = true;
constexpr bool kNoClosingSeparator = false;

// In code order. A plain request ends with "&" or not as its row says (the enciphered
// payload always does); the last column is the field count of a whole "0000" reply:
// result, second status and the family's fields (the profile reply's 34 include field 33,
// the weekly best; a neighbourhood has at least the player's own entry).
constexpr RequestCodeRow kRequestCodes[] = {
    {Request::VersionCheck, "0001", "CVersionProcess", "GetVersionInfo", kPlain,
     kNoClosingSeparator, 3},
    {Request::RankingAll, "0101", "CRankingProcess", "QueryAll", kPlain, kClosingSeparator, 3},
    {Request::RankingMy, "0103", "CRankingProcess", "QueryMy", kPlain, kClosingSeparator, 4},
    {Request::RankingLastAll, "0181", "CRankingProcess", "QueryLastAll", kPlain, kClosingSeparator,
     3},
    {Request::RankingLastMy, "0183", "CRankingProcess", "QueryLastMy", kPlain, kClosingSeparator,
     4},
    {Request::RankingUpdate, "0199", "CRankingProcess", "Update", kEnciphered, kClosingSeparator,
     3},
    {Request::AccountInsert, "0202", "CAccountProcess", "UserInsert", kEnciphered,
     kClosingSeparator, 2},
    {Request::AccountChange, "0203", "CAccountProcess", "UserChange", kEnciphered,
     kClosingSeparator, 2},
    {Request::AccountQuery, "0204", "CAccountProcess", "UserQuery", kPlain, kClosingSeparator, 34},
    {Request::AccountTime, "0299", "CAccountProcess", "QueryTime", kPlain, kClosingSeparator, 3},
    {Request::NoticeQuery, "0301", "CNotifyProcess", "Query", kPlain, kNoClosingSeparator, 14},
    {Request::AchievementQuery, "0401", "CArchieveProcess", "Query", kPlain, kNoClosingSeparator,
     3},
    {Request::AchievementInsert, "0404", "CArchieveProcess", "Insert", kPlain, kNoClosingSeparator,
     2},
    {Request::RewardQuery, "0501", "CCompensateProcess", "Query", kPlain, kNoClosingSeparator, 3},
    {Request::RewardAcknowledge, "0504", "CCompensateProcess", "Update", kEnciphered,
     kClosingSeparator, 2},
    {Request::ItemCatalogueQuery, "0601", "CItemProcess", "Query", kPlain, kNoClosingSeparator, 2},
    {Request::LevelTableQuery, "0701", "CLevelProcess", "Query", kPlain, kNoClosingSeparator, 2},
    {Request::PayItemQuery, "0801", "CPayItemProcess", "Query", kPlain, kNoClosingSeparator, 2},
};

// Row i describes Request i, so a request finds its row by index.
constexpr bool RowsFollowRequestOrder() {
    // A row inserted or moved without the same change in the enum stops the build here, instead of
    // giving requests the code of a neighbouring row.
    for (std::size_t i = 0; i < std::size(kRequestCodes); ++i) {
        if (kRequestCodes[i].request != static_cast<Request>(i)) {
            return false;
        }
    }
    // The loop alone would accept a table that lacks its last rows. PayItemQuery is 17, so 18 rows
    // are required; a new last enumerator has to take its place in this line.
    return std::size(kRequestCodes) == static_cast<std::size_t>(Request::PayItemQuery) + 1;
}
static_assert(RowsFollowRequestOrder(), "one row per Request, in Request order");

}  // namespace

const RequestCodeRow* GetRequestCodeTable(std::size_t* rowCount) {
    // The count is optional: a caller that passes null still gets the first row.
    if (rowCount != nullptr) {
        *rowCount = std::size(kRequestCodes);
    }
    return kRequestCodes;
}

const RequestCodeRow& GetRequestCodeRow(Request request) {
    // There is no range check, so request must be a declared enumerator. RankingUpdate, for
    // example, is 5 and selects the row with code "0199".
    return kRequestCodes[static_cast<std::size_t>(request)];
}

const RequestCodeRow* FindRequestCode(const char* code) {
    if (code == nullptr) {
        return nullptr;
    }
    for (const RequestCodeRow& row : kRequestCodes) {
        // Compares the text, not the pointers, and needs the whole code: "0199" finds a row, "019"
        // does not.
        if (std::strcmp(row.code, code) == 0) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace game
