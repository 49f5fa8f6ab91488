#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "net/BaseProcess.h"
#include "net/BasicInfo.h"

namespace game {

// The profile keys in their fixed order: the order of the change request and of the
// profile values. Unused6 is the profile reply's field 6, which has no key and is never
// sent; EventCompensateId is sent but never in the reply.
enum class ProfileKey {
    PaidMoney,
    FreeMoney,
    Unused6,
    UserLevel,
    HighScore,
    PlayCount,
    MaxCombo,
    ItemBuyCount,
    ContinueDays,
    SavedDays,
    IlIsCompensate,
    EventCompensateId,
    GcmId,
    LastUseDate,
    NowExp,
    WeekHighJumsuDt,
    Item1,  // Item1 .. Item9 are consecutive: the stock of items 1 to 9
    Item2,
    Item3,
    Item4,
    Item5,
    Item6,
    Item7,
    Item8,
    Item9,
    MaxObtainMoney,
    MaxMakeBomb,
    MissionIndex,
    AddLv1,  // time ability
    AddLv2,  // constellation-score ability
    AddLv3,  // combo-score ability
};

inline constexpr std::size_t kProfileKeyCount = static_cast<std::size_t>(ProfileKey::AddLv3) + 1;

struct ProfileKeyRow {
    ProfileKey key;
    const char* name;  // the change request's key, ending in "="; empty for Unused6
    int replyField;    // position in the profile reply ("0204"); -1 when not in the reply
};

// The profile keys table, in the fixed order (row i is ProfileKey i).
const std::array<ProfileKeyRow, kProfileKeyCount>& GetProfileKeyTable();
// ProfileKey::Item1 + itemNumber - 1, for the item numbers 1 to 9.
ProfileKey ItemStockKey(int itemNumber);

// The account family's fields. Values are texts; an empty profile value is not part of a
// change request.
class CAccountInfo : public CBasicInfo {
public:
    const std::string& GetUserID() const { return m_strUserID; }
    void SetUserID(const std::string& userId) { m_strUserID = userId; }
    // Field 2 of the last time reply (the profile reply also puts its field 2 here).
    const std::string& GetServerTime() const { return m_strServerTime; }
    void SetServerTime(const std::string& serverTime) { m_strServerTime = serverTime; }
    // The insert's name (upper-case hexadecimal of the UTF-8 name); field 3 of a profile.
    const std::string& GetUserName() const { return m_strUserName; }
    void SetUserName(const std::string& userName) { m_strUserName = userName; }
    const std::string& GetLanguage() const { return m_strLanguage; }
    void SetLanguage(const std::string& language) { m_strLanguage = language; }

    const std::string& GetProfileValue(ProfileKey key) const;
    void SetProfileValue(ProfileKey key, const std::string& value);
    // Empties every profile value (not the user id, name or language).
    void ClearProfileValues();

private:
    std::string m_strUserID;
    std::string m_strServerTime;
    std::string m_strUserName;
    std::string m_strLanguage;
    std::array<std::string, kProfileKeyCount> m_profileValues;
};

// The player's profile on the server: create it ("0202"), store changed values ("0203"),
// read it ("0204") and read the server's time ("0299"). One object, g_accountProcess, for
// the whole run; requests run on the background runner.
class CAccountProcess : public CBaseProcess {
public:
    CAccountProcess();

    // userName is the display name's UTF-8 bytes in upper-case hexadecimal. The push id of
    // the server environment becomes the "GCM_ID=" value and is sent, with the language.
    bool UserInsert(const std::string& userId, const std::string& userName);
    // Sends every non-empty profile value in key order; a non-empty push id of the server
    // environment replaces the "GCM_ID=" value first.
    bool UserChange(const std::string& userId);
    bool UserQuery(const std::string& userId);
    bool QueryTime(const std::string& userId);
    // Empties every profile value (not the user id, name or language).
    void Clear();

    std::string SerializeResult() override;
    bool DoParse() override;

    CAccountInfo& GetAccountInfo() { return m_info; }
    const CAccountInfo& GetAccountInfo() const { return m_info; }
    const std::string& GetProfileValue(ProfileKey key) const { return m_info.GetProfileValue(key); }
    void SetProfileValue(ProfileKey key, const std::string& value) {
        m_info.SetProfileValue(key, value);
    }

private:
    std::vector<std::string> InsertFields() const;
    std::vector<std::string> ChangeFields() const;
    void TakeProfile();

    CAccountInfo m_info;
};

}  // namespace game
