#pragma once

#include <functional>
#include <string>

#include "net/BasicInfo.h"

namespace game {

// The usage statistics' fields, all texts. The user id, user name, fixed field and
// application version are filled once (sign-in, title screen) and sent with every
// statistic; the device facts are copied from the server environment at each send.
class CStatisInfo : public CBasicInfo {
public:
    const std::string& GetCode() const { return m_strCode; }
    void SetCode(const std::string& code) { m_strCode = code; }
    const std::string& GetUserID() const { return m_strUserID; }
    void SetUserID(const std::string& userId) { m_strUserID = userId; }
    // Kept, not sent.
    const std::string& GetUserName() const { return m_strUserName; }
    void SetUserName(const std::string& userName) { m_strUserName = userName; }
    // "00000000" once the title screen has set it; empty before.
    const std::string& GetFixedField() const { return m_strFixedField; }
    void SetFixedField(const std::string& field) { m_strFixedField = field; }
    const std::string& GetValue1() const { return m_strValue1; }
    const std::string& GetValue2() const { return m_strValue2; }
    // Four-digit item codes one after another, without separators.
    const std::string& GetItems() const { return m_strItems; }
    const std::string& GetOSName() const { return m_strOSName; }
    const std::string& GetOSVersion() const { return m_strOSVersion; }
    const std::string& GetDeviceModel() const { return m_strDeviceModel; }
    const std::string& GetLanguage() const { return m_strLanguage; }
    // g_strVersionName once the title screen has set it; empty before.
    const std::string& GetAppVersion() const { return m_strAppVersion; }
    void SetAppVersion(const std::string& version) { m_strAppVersion = version; }
    const std::string& GetTransactionKind() const { return m_strTransactionKind; }
    const std::string& GetTransactionText() const { return m_strTransactionText; }
    // The datagram text built last.
    const std::string& GetDatagram() const { return m_strDatagram; }

protected:
    std::string m_strCode;
    std::string m_strUserID;
    std::string m_strUserName;
    std::string m_strFixedField;
    std::string m_strValue1;
    std::string m_strValue2;
    std::string m_strItems;
    std::string m_strOSName;
    std::string m_strOSVersion;
    std::string m_strDeviceModel;
    std::string m_strLanguage;
    std::string m_strAppVersion;
    std::string m_strTransactionKind;
    std::string m_strTransactionText;
    std::string m_strDatagram;
};

// The usage-statistics sender: each statistic or transaction is one UDP datagram to the
// statistics server of the server environment, unanswered and never retried. One object,
// g_statisSrv, for the whole run; used on the main thread only.
class CStatisProcess : public CStatisInfo {
public:
    // The code of the transaction datagrams.
    static constexpr const char* kTransactionCode = "8101";
    static constexpr const char* kViewAdCode = "8006";
    static constexpr const char* kReceiptKind = "9998";

    // Gives the local date and time as the 14 digits YYYYMMDDhhmmss.
    using StampSource = std::function<std::string()>;

    CStatisProcess();

    // Copies the device facts, sets the code and the two values and sends the statistic.
    // On success the items are emptied; on failure they stay for the next statistic.
    bool SendStatis(const std::string& code, int value1, int value2);
    // Sends the transaction (code "8101") with its kind and text; the items stay as they are.
    bool SendTransaction(const std::string& code, const std::string& kind, const std::string& text);
    // Appends a four-digit item code ("0001" to "0009") to the items field.
    void AddItem(const std::string& code);
    void ClearItems() { m_strItems.clear(); }

    // The datagram of the current fields, stored as the datagram and returned:
    //   "8101": code&0000&user id&kind&text&
    //   other:  code&0000&user id&fixed&value1&value2&items&YYYYMMDDhhmmss&OS name&
    //           OS version&model&language&application version  (no "&" at the end)
    std::string SerializeResult();

    // The receipt transaction "9998": "Receipt Number (%s) Buy Item (%s)" with the receipt
    // and the item code of g_Iteminfo[g_nBuyItemIndex] (empty when there is no such entry).
    bool SendReceiptNumberUDP(const std::string& receipt);
    // The advertisement statistic "8006" with the values 0 and 0.
    bool SendViewAdUDP();

    // The clock of the datagrams' date and time; an empty source restores the local clock.
    void SetStampSource(StampSource source);

private:
    bool SendDatagram();
    void CopyDeviceFacts();

    StampSource m_stampSource;
};

// The process-wide statistics sender.
extern CStatisProcess g_statisSrv;

}  // namespace game
