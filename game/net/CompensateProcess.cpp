#include "net/CompensateProcess.h"

namespace game {

namespace {

constexpr std::size_t kKeptField = 2;
constexpr std::size_t kFirstEntryField = 3;

}  // namespace

CCompensateProcess::CCompensateProcess() : CBaseProcess("CCompensateProcess") {}

bool CCompensateProcess::Query(const std::string& userId) {
    SetRequest(Request::RewardQuery);
    m_info.SetUserID(userId);
    return Exchange(m_info);
}

bool CCompensateProcess::Update(const std::string& userId, const std::string& sequence) {
    SetRequest(Request::RewardAcknowledge);
    m_info.SetUserID(userId);
    m_info.SetSequence(sequence);
    return Exchange(m_info);
}

bool CCompensateProcess::ItemParse(CCompensate& compensate, const std::string& entry) {
    const std::vector<std::string> subFields = CBasicInfo::SplitEntry(entry);
    // Sub-fields missing from a short entry are set to empty texts: "7^a^b^01^^500" gives sequence
    // "7", type "01", an empty item number, amount "500" and an empty message.
    compensate.SetSequence(CBasicInfo::GetSubField(subFields, 0));
    compensate.SetKept1(CBasicInfo::GetSubField(subFields, 1));
    compensate.SetKept2(CBasicInfo::GetSubField(subFields, 2));
    compensate.SetType(CBasicInfo::GetSubField(subFields, 3));
    compensate.SetItemNumber(CBasicInfo::GetSubField(subFields, 4));
    compensate.SetAmount(CBasicInfo::GetSubField(subFields, 5));
    compensate.SetMessage(CBasicInfo::GetSubField(subFields, 6));
    return true;
}

std::string CCompensateProcess::SerializeResult() {
    if (GetRequest() == Request::RewardAcknowledge) {
        return StoreRequestText({m_info.GetUserID(), m_info.GetSequence()});
    }
    return StoreRequestText({m_info.GetUserID()});
}

bool CCompensateProcess::DoParse() {
    TakeStatus(m_info);
    // An acknowledgement changes no entries, so the acknowledged reward stays in the list until
    // the next successful Query.
    if (GetRequest() != Request::RewardQuery) {
        return true;
    }
    m_info.SetKeptField(m_info.GetField(kKeptField));
    std::vector<CCompensate>& rewards = m_info.GetCompensateList();
    // Each query reply replaces the whole list; without this, rewards still pending would appear
    // twice.
    rewards.clear();
    // Blank fields are already dropped here, so a reply ending in "&" adds no empty reward, and
    // list positions need not match field numbers.
    for (const std::string& entry : m_info.GetListEntries(kFirstEntryField)) {
        CCompensate compensate;
        ItemParse(compensate, entry);
        rewards.push_back(compensate);
    }
    return true;
}

}  // namespace game
