/*
 * Asks the server for one player's current notice and keeps its fields as text. Query picks the
 * request and stores the player id and language that SerializeResult later reads, so both are set
 * before Exchange. DoParse then copies the reply's notice fields into the array inside m_info.
 */
#include "net/NotifyProcess.h"

#include "net/ServerEnv.h"

namespace game {

namespace {

// Static, so the reference GetNoticeField returns for a number out of range stays valid after the
// call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

// With first field 2 and count 12, numbers 2 to 13 pass; 1 and 14 do not.
bool IsNoticeField(std::size_t replyField) {
    return replyField >= CNotifyInfo::kFirstNoticeField &&
           replyField < CNotifyInfo::kFirstNoticeField + CNotifyInfo::kNoticeFieldCount;
}

}  // namespace

const std::string& CNotifyInfo::GetNoticeField(std::size_t replyField) const {
    return IsNoticeField(replyField) ? m_noticeFields[replyField - kFirstNoticeField] : EmptyText();
}

void CNotifyInfo::SetNoticeField(std::size_t replyField, const std::string& text) {
    if (IsNoticeField(replyField)) {
        // Reply field 2 lands in slot 0 and field 13 in slot 11.
        m_noticeFields[replyField - kFirstNoticeField] = text;
    }
}

CNotifyProcess::CNotifyProcess() : CBaseProcess("CNotifyProcess") {}

bool CNotifyProcess::Query(const std::string& userId) {
    SetRequest(Request::NoticeQuery);
    m_info.SetUserID(userId);
    m_strLanguage = g_pSrvEnv->GetLanguage();
    return Exchange(m_info);
}

std::string CNotifyProcess::SerializeResult() {
    return StoreRequestText({m_info.GetUserID(), m_strLanguage});
}

// "9907" (no notice) carries no notice fields, so they all become empty.
bool CNotifyProcess::DoParse() {
    TakeStatus(m_info);
    for (std::size_t offset = 0; offset < CNotifyInfo::kNoticeFieldCount; ++offset) {
        const std::size_t replyField = CNotifyInfo::kFirstNoticeField + offset;
        // Each parse overwrites all twelve slots, so no text of an earlier notice remains.
        m_info.SetNoticeField(replyField, m_info.GetField(replyField));
    }
    return true;
}

}  // namespace game
