#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "net/BaseProcess.h"
#include "net/BasicInfo.h"

namespace game {

// The notice family's fields: the player id sent and the twelve notice fields of the
// reply (reply fields 2 to 13, in reply order).
class CNotifyInfo : public CBasicInfo {
public:
    static constexpr std::size_t kFirstNoticeField = 2;
    static constexpr std::size_t kNoticeFieldCount = 12;

    const std::string& GetUserID() const { return m_strUserID; }
    void SetUserID(const std::string& userId) { m_strUserID = userId; }

    // Reply field replyField (2 to 13) of the last notice; empty for any other number.
    const std::string& GetNoticeField(std::size_t replyField) const;
    void SetNoticeField(std::size_t replyField, const std::string& text);

    const std::string& GetNoticeId() const { return GetNoticeField(3); }
    // "01"/"02" game money, "11"/"12" items, "99" no reward.
    const std::string& GetRewardType() const { return GetNoticeField(4); }
    const std::string& GetAmount() const { return GetNoticeField(10); }
    const std::string& GetItemNumber() const { return GetNoticeField(11); }
    const std::string& GetTextKorean() const { return GetNoticeField(12); }  // CP949
    const std::string& GetTextEnglish() const { return GetNoticeField(13); }

private:
    std::string m_strUserID;
    std::array<std::string, kNoticeFieldCount> m_noticeFields;
};

// The current notice ("0301"): result code "0000" with the notice, or "9907" when there is
// none. The request carries the player id and the language of the server environment.
class CNotifyProcess : public CBaseProcess {
public:
    CNotifyProcess();

    bool Query(const std::string& userId);

    std::string SerializeResult() override;
    bool DoParse() override;

    CNotifyInfo& GetNotifyInfo() { return m_info; }
    const CNotifyInfo& GetNotifyInfo() const { return m_info; }

private:
    std::string m_strLanguage;  // captured when the query is built
    CNotifyInfo m_info;
};

}  // namespace game
