#include "net/RequestCodes.h"

#include <cstring>
#include <iterator>

namespace game {

namespace {

constexpr RequestForm kPlain = RequestForm::Plain;
constexpr RequestForm kEnciphered = RequestForm::Enciphered;

// In code order. The last column says whether a plain request ends with "&"; the
// enciphered payload always does.
constexpr RequestCodeRow kRequestCodes[] = {
    {Request::VersionCheck, "0001", "CVersionProcess", "GetVersionInfo", kPlain, false},
    {Request::RankingAll, "0101", "CRankingProcess", "QueryAll", kPlain, true},
    {Request::RankingMy, "0103", "CRankingProcess", "QueryMy", kPlain, true},
    {Request::RankingLastAll, "0181", "CRankingProcess", "QueryLastAll", kPlain, true},
    {Request::RankingLastMy, "0183", "CRankingProcess", "QueryLastMy", kPlain, true},
    {Request::RankingUpdate, "0199", "CRankingProcess", "Update", kEnciphered, true},
    {Request::AccountInsert, "0202", "CAccountProcess", "UserInsert", kEnciphered, true},
    {Request::AccountChange, "0203", "CAccountProcess", "UserChange", kEnciphered, true},
    {Request::AccountQuery, "0204", "CAccountProcess", "UserQuery", kPlain, true},
    {Request::AccountTime, "0299", "CAccountProcess", "QueryTime", kPlain, true},
    {Request::NoticeQuery, "0301", "CNotifyProcess", "Query", kPlain, false},
    {Request::AchievementQuery, "0401", "CArchieveProcess", "Query", kPlain, false},
    {Request::AchievementInsert, "0404", "CArchieveProcess", "Insert", kPlain, false},
    {Request::RewardQuery, "0501", "CCompensateProcess", "Query", kPlain, false},
    {Request::RewardAcknowledge, "0504", "CCompensateProcess", "Update", kEnciphered, true},
    {Request::ItemCatalogueQuery, "0601", "CItemProcess", "Query", kPlain, false},
    {Request::LevelTableQuery, "0701", "CLevelProcess", "Query", kPlain, false},
    {Request::PayItemQuery, "0801", "CPayItemProcess", "Query", kPlain, false},
};

// Row i describes Request i, so a request finds its row by index.
constexpr bool RowsFollowRequestOrder() {
    for (std::size_t i = 0; i < std::size(kRequestCodes); ++i) {
        if (kRequestCodes[i].request != static_cast<Request>(i)) {
            return false;
        }
    }
    return std::size(kRequestCodes) == static_cast<std::size_t>(Request::PayItemQuery) + 1;
}
static_assert(RowsFollowRequestOrder(), "one row per Request, in Request order");

}  // namespace

const RequestCodeRow* GetRequestCodeTable(std::size_t* rowCount) {
    if (rowCount != nullptr) {
        *rowCount = std::size(kRequestCodes);
    }
    return kRequestCodes;
}

const RequestCodeRow& GetRequestCodeRow(Request request) {
    return kRequestCodes[static_cast<std::size_t>(request)];
}

const RequestCodeRow* FindRequestCode(const char* code) {
    if (code == nullptr) {
        return nullptr;
    }
    for (const RequestCodeRow& row : kRequestCodes) {
        if (std::strcmp(row.code, code) == 0) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace game
