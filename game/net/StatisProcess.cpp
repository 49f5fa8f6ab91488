/*
 * Builds usage statistics and receipt transactions as "&"-separated texts and sends each as one
 * UDP datagram to the statistics server. The public send methods fill the inherited fields, then
 * SendDatagram serialises them and hands the text to CSocketProcess. Fields persist between sends,
 * so the user id, fixed field and application version must be set before the first statistic, and
 * item codes gather until a statistic is sent successfully.
 */
#include "net/StatisProcess.h"

#include <utility>
#include <vector>

#include "net/ServerEnv.h"
#include "net/SocketProcess.h"
#include "state/Globals.h"
#include "util/MyFormat.h"
#include "util/MyTime.h"

namespace game {

CStatisProcess g_statisSrv;

namespace {

constexpr const char* kHeaderField = "0000";

// The local date and time as YYYYMMDD directly followed by hhmmss.
std::string LocalStamp() {
    CMyTime now;
    std::string stamp = now.GetDateSeqYMD();
    stamp += now.GetTimeSeqHMS();
    return stamp;
}

// Empty fields keep their separator, so the position of each later field never shifts: {"a", "",
// "b"} gives "a&&b", and a final empty field gives a closing "&".
std::string JoinWithSeparator(const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (index > 0) {
            text += CBasicInfo::kFieldSeparator;
        }
        text += fields[index];
    }
    return text;
}

// The item code of the store's selected pack in the item catalogue, or empty when the
// selection has no catalogue entry.
std::string SelectedItemCode() {
    if (g_nBuyItemIndex < 0 || static_cast<std::size_t>(g_nBuyItemIndex) >= g_Iteminfo.size()) {
        return std::string();
    }
    return g_Iteminfo[static_cast<std::size_t>(g_nBuyItemIndex)].itemCode;
}

}  // namespace

CStatisProcess::CStatisProcess() : m_stampSource(LocalStamp) {}

bool CStatisProcess::SendStatis(const std::string& code, int value1, int value2) {
    CopyDeviceFacts();
    m_strCode = code;
    m_strValue1 = CMyFormat::ToString(value1);
    m_strValue2 = CMyFormat::ToString(value2);
    if (!SendDatagram()) {
        return false;  // the items stay for the next statistic
    }
    ClearItems();
    return true;
}

// The code selects the layout in SerializeResult, so kind and text go out only when it equals
// kTransactionCode. Device facts are not refreshed because that layout holds none.
bool CStatisProcess::SendTransaction(const std::string& code, const std::string& kind,
                                     const std::string& text) {
    m_strCode = code;
    m_strTransactionKind = kind;
    m_strTransactionText = text;
    return SendDatagram();
}

// Codes are joined without a separator: "0001" then "0003" leaves "00010003".
void CStatisProcess::AddItem(const std::string& code) {
    m_strItems += code;
}

std::string CStatisProcess::SerializeResult() {
    if (m_strCode == kTransactionCode) {
        // The transaction datagram ends with "&"; its text is sent as it stands.
        m_strDatagram = JoinWithSeparator(
            {m_strCode, kHeaderField, m_strUserID, m_strTransactionKind, m_strTransactionText, ""});
    } else {
        // The stamp source is called here, at serialisation, so each call of this branch takes a
        // fresh time.
        m_strDatagram =
            JoinWithSeparator({m_strCode, kHeaderField, m_strUserID, m_strFixedField, m_strValue1,
                               m_strValue2, m_strItems, m_stampSource(), m_strOSName,
                               m_strOSVersion, m_strDeviceModel, m_strLanguage, m_strAppVersion});
    }
    return m_strDatagram;
}

bool CStatisProcess::SendReceiptNumberUDP(const std::string& receipt) {
    const std::string text =
        "Receipt Number (" + receipt + ") Buy Item (" + SelectedItemCode() + ")";
    return SendTransaction(kTransactionCode, kReceiptKind, text);
}

bool CStatisProcess::SendViewAdUDP() {
    return SendStatis(kViewAdCode, 0, 0);
}

void CStatisProcess::SetStampSource(StampSource source) {
    // Calling an empty std::function throws, so an empty source is replaced and m_stampSource
    // stays callable.
    m_stampSource = source ? std::move(source) : StampSource(LocalStamp);
}

bool CStatisProcess::SendDatagram() {
    const std::string datagram = SerializeResult();
    // The temporary address string lives until the full call ends, which keeps its c_str() pointer
    // valid throughout the send.
    return CSocketProcess::SendUDPPacket(g_pSrvEnv->GetStatisServerAddress().c_str(),
                                         g_pSrvEnv->GetStatisServerPort(), datagram.c_str(),
                                         static_cast<int>(datagram.size()));
}

void CStatisProcess::CopyDeviceFacts() {
    m_strOSName = g_pSrvEnv->GetOSName();
    m_strOSVersion = g_pSrvEnv->GetOSVersion();
    m_strDeviceModel = g_pSrvEnv->GetDeviceModel();
    m_strLanguage = g_pSrvEnv->GetLanguage();
}

}  // namespace game
