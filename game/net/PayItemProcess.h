#pragma once

#include <string>
#include <vector>

#include "net/BaseProcess.h"
#include "net/BasicInfo.h"

namespace game {

// One game-money pack of the store, its five sub-fields in order.
class CPayItem {
public:
    const std::string& GetPackNumber() const { return m_strPackNumber; }
    void SetPackNumber(const std::string& text) { m_strPackNumber = text; }
    const std::string& GetPrice() const { return m_strPrice; }
    void SetPrice(const std::string& text) { m_strPrice = text; }
    const std::string& GetMoney() const { return m_strMoney; }  // game money, shown units
    void SetMoney(const std::string& text) { m_strMoney = text; }
    const std::string& GetReplaceSwitch() const { return m_strReplaceSwitch; }
    void SetReplaceSwitch(const std::string& text) { m_strReplaceSwitch = text; }
    const std::string& GetProductID() const { return m_strProductID; }  // billing product id
    void SetProductID(const std::string& text) { m_strProductID = text; }

private:
    std::string m_strPackNumber;
    std::string m_strPrice;
    std::string m_strMoney;
    std::string m_strReplaceSwitch;
    std::string m_strProductID;
};

// The store family's fields: one request field that no operation sets, and the packs.
class CPayItemInfo : public CBasicInfo {
public:
    const std::string& GetRequestField() const { return m_strRequestField; }
    void SetRequestField(const std::string& field) { m_strRequestField = field; }
    std::vector<CPayItem>& GetPayItemList() { return m_vtPayItemList; }
    const std::vector<CPayItem>& GetPayItemList() const { return m_vtPayItemList; }

private:
    std::string m_strRequestField;
    std::vector<CPayItem> m_vtPayItemList;
};

// The store's game-money packs ("0801"): every non-empty reply field from 2 on is a pack.
class CPayItemProcess : public CBaseProcess {
public:
    CPayItemProcess();

    bool Query();
    // Splits entry at "^" with trimming into payItem; missing sub-fields become empty. True.
    bool PayItemParse(CPayItem& payItem, const std::string& entry);

    std::string SerializeResult() override;
    bool DoParse() override;

    const std::vector<CPayItem>& GetPayItemList() const { return m_info.GetPayItemList(); }
    CPayItemInfo& GetPayItemInfo() { return m_info; }
    const CPayItemInfo& GetPayItemInfo() const { return m_info; }

private:
    CPayItemInfo m_info;
};

}  // namespace game
