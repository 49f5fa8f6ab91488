/*
 * Fetches the store's game-money packs and turns each list entry of the reply into a CPayItem.
 * Query sends the request, DoParse rebuilds the list inside m_info, and PayItemParse fills one
 * pack from one entry.
 */
#include "net/PayItemProcess.h"

namespace game {

namespace {

constexpr std::size_t kFirstEntryField = 2;

}  // namespace

CPayItemProcess::CPayItemProcess() : CBaseProcess("CPayItemProcess") {}

bool CPayItemProcess::Query() {
    SetRequest(Request::PayItemQuery);
    return Exchange(m_info);
}

// Sub-fields are matched by position alone: "1^2^3" sets pack number, price and money and leaves
// the last two texts empty.
bool CPayItemProcess::PayItemParse(CPayItem& payItem, const std::string& entry) {
    const std::vector<std::string> subFields = CBasicInfo::SplitEntry(entry);
    payItem.SetPackNumber(CBasicInfo::GetSubField(subFields, 0));
    payItem.SetPrice(CBasicInfo::GetSubField(subFields, 1));
    payItem.SetMoney(CBasicInfo::GetSubField(subFields, 2));
    payItem.SetReplaceSwitch(CBasicInfo::GetSubField(subFields, 3));
    payItem.SetProductID(CBasicInfo::GetSubField(subFields, 4));
    return true;
}

std::string CPayItemProcess::SerializeResult() {
    return StoreRequestText({m_info.GetRequestField()});
}

bool CPayItemProcess::DoParse() {
    TakeStatus(m_info);
    std::vector<CPayItem>& packs = m_info.GetPayItemList();
    // Emptied first, so a new reply replaces the old packs instead of adding to them; references
    // to earlier packs end here.
    packs.clear();
    for (const std::string& entry : m_info.GetListEntries(kFirstEntryField)) {
        CPayItem pack;
        PayItemParse(pack, entry);
        packs.push_back(pack);
    }
    return true;
}

}  // namespace game
