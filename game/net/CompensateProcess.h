#pragma once

#include <string>
#include <vector>

#include "net/BaseProcess.h"
#include "net/BasicInfo.h"

namespace game {

// One pending reward, its seven sub-fields in order.
class CCompensate {
public:
    // The reward's key, sent back when the reward is acknowledged.
    const std::string& GetSequence() const { return m_strSequence; }
    void SetSequence(const std::string& text) { m_strSequence = text; }
    const std::string& GetKept1() const { return m_strKept1; }
    void SetKept1(const std::string& text) { m_strKept1 = text; }
    const std::string& GetKept2() const { return m_strKept2; }
    void SetKept2(const std::string& text) { m_strKept2 = text; }
    // "01" game money, "02" items.
    const std::string& GetType() const { return m_strType; }
    void SetType(const std::string& text) { m_strType = text; }
    // 1 to 9, for type "02".
    const std::string& GetItemNumber() const { return m_strItemNumber; }
    void SetItemNumber(const std::string& text) { m_strItemNumber = text; }
    // Game money (type "01") or item count (type "02"), shown units.
    const std::string& GetAmount() const { return m_strAmount; }
    void SetAmount(const std::string& text) { m_strAmount = text; }
    // The reward popup's message, CP949.
    const std::string& GetMessage() const { return m_strMessage; }
    void SetMessage(const std::string& text) { m_strMessage = text; }

private:
    std::string m_strSequence;
    std::string m_strKept1;
    std::string m_strKept2;
    std::string m_strType;
    std::string m_strItemNumber;
    std::string m_strAmount;
    std::string m_strMessage;
};

// The reward family's fields: the player id and the acknowledged sequence (request), reply
// field 2 (kept, not used) and the pending rewards.
class CCompensateInfo : public CBasicInfo {
public:
    const std::string& GetUserID() const { return m_strUserID; }
    void SetUserID(const std::string& userId) { m_strUserID = userId; }
    const std::string& GetSequence() const { return m_strSequence; }
    void SetSequence(const std::string& sequence) { m_strSequence = sequence; }
    const std::string& GetKeptField() const { return m_strKeptField; }
    void SetKeptField(const std::string& text) { m_strKeptField = text; }
    std::vector<CCompensate>& GetCompensateList() { return m_vtCompensateList; }
    const std::vector<CCompensate>& GetCompensateList() const { return m_vtCompensateList; }

private:
    std::string m_strUserID;
    std::string m_strSequence;
    std::string m_strKeptField;
    std::vector<CCompensate> m_vtCompensateList;
};

// Pending rewards ("0501", plain: result code "0000" with rewards from field 3 on, "9907"
// when none) and the acknowledgement of one reward ("0504", enciphered).
class CCompensateProcess : public CBaseProcess {
public:
    CCompensateProcess();

    bool Query(const std::string& userId);
    bool Update(const std::string& userId, const std::string& sequence);
    // Splits entry at "^" with trimming into compensate; missing sub-fields become empty.
    bool ItemParse(CCompensate& compensate, const std::string& entry);

    std::string SerializeResult() override;
    // Every query reply replaces the list with its non-empty entries (none for "9907"), so
    // a reward is never reported twice; the acknowledgement takes only the status fields.
    bool DoParse() override;

    const std::vector<CCompensate>& GetCompensateList() const { return m_info.GetCompensateList(); }
    CCompensateInfo& GetCompensateInfo() { return m_info; }
    const CCompensateInfo& GetCompensateInfo() const { return m_info; }

private:
    CCompensateInfo m_info;
};

}  // namespace game
