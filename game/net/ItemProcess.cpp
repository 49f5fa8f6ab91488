#include "net/ItemProcess.h"

namespace game {

namespace {

constexpr std::size_t kFirstEntryField = 2;

}  // namespace

CItemProcess::CItemProcess() : CBaseProcess("CItemProcess") {}

bool CItemProcess::Query() {
    SetRequest(Request::ItemCatalogueQuery);
    return Exchange(m_info);
}

bool CItemProcess::ItemParse(CItem& item, const std::string& entry) {
    // Position alone decides the meaning: "A1^^500" gives code "A1", an empty reserved field,
    // price "500" and four empty texts.
    const std::vector<std::string> subFields = CBasicInfo::SplitEntry(entry);
    item.SetItemCode(CBasicInfo::GetSubField(subFields, 0));
    item.SetReserved(CBasicInfo::GetSubField(subFields, 1));
    item.SetPrice(CBasicInfo::GetSubField(subFields, 2));
    item.SetNameKorean(CBasicInfo::GetSubField(subFields, 3));
    item.SetNameEnglish(CBasicInfo::GetSubField(subFields, 4));
    item.SetExplanationKorean(CBasicInfo::GetSubField(subFields, 5));
    item.SetExplanationEnglish(CBasicInfo::GetSubField(subFields, 6));
    return true;
}

std::string CItemProcess::SerializeResult() {
    return StoreRequestText({m_info.GetRequestField()});
}

bool CItemProcess::DoParse() {
    TakeStatus(m_info);
    std::vector<CItem>& items = m_info.GetItemList();
    // Without this, a second query would append to the first one's items.
    items.clear();
    for (const std::string& entry : m_info.GetListEntries(kFirstEntryField)) {
        CItem item;
        ItemParse(item, entry);
        items.push_back(item);
    }
    return true;
}

}  // namespace game
