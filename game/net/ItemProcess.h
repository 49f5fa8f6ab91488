#pragma once

#include <string>
#include <vector>

#include "net/BaseProcess.h"
#include "net/BasicInfo.h"

namespace game {

// One entry of the item catalogue, its seven sub-fields in order. The four texts arrive in
// CP949.
class CItem {
public:
    const std::string& GetItemCode() const { return m_strItemCode; }
    void SetItemCode(const std::string& text) { m_strItemCode = text; }
    const std::string& GetReserved() const { return m_strReserved; }  // not used by the client
    void SetReserved(const std::string& text) { m_strReserved = text; }
    const std::string& GetPrice() const { return m_strPrice; }  // game money, shown units
    void SetPrice(const std::string& text) { m_strPrice = text; }
    const std::string& GetNameKorean() const { return m_strNameKorean; }
    void SetNameKorean(const std::string& text) { m_strNameKorean = text; }
    const std::string& GetNameEnglish() const { return m_strNameEnglish; }
    void SetNameEnglish(const std::string& text) { m_strNameEnglish = text; }
    const std::string& GetExplanationKorean() const { return m_strExplanationKorean; }
    void SetExplanationKorean(const std::string& text) { m_strExplanationKorean = text; }
    const std::string& GetExplanationEnglish() const { return m_strExplanationEnglish; }
    void SetExplanationEnglish(const std::string& text) { m_strExplanationEnglish = text; }

private:
    std::string m_strItemCode;
    std::string m_strReserved;
    std::string m_strPrice;
    std::string m_strNameKorean;
    std::string m_strNameEnglish;
    std::string m_strExplanationKorean;
    std::string m_strExplanationEnglish;
};

// The item family's fields: one request field that no operation sets, and the catalogue.
class CItemInfo : public CBasicInfo {
public:
    const std::string& GetRequestField() const { return m_strRequestField; }
    void SetRequestField(const std::string& field) { m_strRequestField = field; }
    std::vector<CItem>& GetItemList() { return m_vtItemList; }
    const std::vector<CItem>& GetItemList() const { return m_vtItemList; }

private:
    std::string m_strRequestField;
    std::vector<CItem> m_vtItemList;
};

// The item catalogue ("0601"): every non-empty reply field from 2 on is one CItem.
class CItemProcess : public CBaseProcess {
public:
    CItemProcess();

    bool Query();
    // Splits entry at "^" with trimming into item; missing sub-fields become empty. True.
    bool ItemParse(CItem& item, const std::string& entry);

    std::string SerializeResult() override;
    bool DoParse() override;

    const std::vector<CItem>& GetItemList() const { return m_info.GetItemList(); }
    CItemInfo& GetItemInfo() { return m_info; }
    const CItemInfo& GetItemInfo() const { return m_info; }

private:
    CItemInfo m_info;
};

}  // namespace game
