/*
 * Builds the account requests and reads their replies, with m_info holding the data for both
 * directions. Each public request method records its kind with SetRequest, fills m_info and then
 * calls Exchange; SerializeResult and DoParse look at that kind to choose the fields to send and
 * to take. The kProfileKeys table drives both the "KEY=value" fields of a change and the reply
 * positions of a query. Values stay in m_info between requests, so a change also sends what an
 * earlier query stored, unless Clear came first.
 */
#include "net/AccountProcess.h"

#include "base/Log.h"
#include "net/ServerEnv.h"

namespace game {

namespace {

// The profile keys in their fixed order, with each value's position in the profile reply.
constexpr std::array<ProfileKeyRow, kProfileKeyCount> kProfileKeys = {{
    {ProfileKey::PaidMoney, "PAID_MONEY=", 4},
    {ProfileKey::FreeMoney, "FREE_MONEY=", 5},
    {ProfileKey::Unused6, "", 6},
    {ProfileKey::UserLevel, "USER_LEVEL=", 7},
    {ProfileKey::HighScore, "HIGH_SCORE=", 8},
    {ProfileKey::PlayCount, "PLAY_COUNT=", 9},
    {ProfileKey::MaxCombo, "MAX_COMBO=", 10},
    {ProfileKey::ItemBuyCount, "ITEM_BUY_COUNT=", 11},
    {ProfileKey::ContinueDays, "CONTINUE_DAYS=", 12},
    {ProfileKey::SavedDays, "SAVED_DAYS=", 13},
    {ProfileKey::IlIsCompensate, "IL_IS_COMPENSATE=", 14},
    {ProfileKey::EventCompensateId, "EVENT_COMPENSATE_ID=", -1},
    {ProfileKey::GcmId, "GCM_ID=", 15},
    {ProfileKey::LastUseDate, "LAST_USE_DATE=", 16},
    {ProfileKey::NowExp, "NOW_EXP=", 17},
    {ProfileKey::WeekHighJumsuDt, "WEEK_HIGH_JUMSU_DT=", 18},
    {ProfileKey::Item1, "ITEM1=", 19},
    {ProfileKey::Item2, "ITEM2=", 20},
    {ProfileKey::Item3, "ITEM3=", 21},
    {ProfileKey::Item4, "ITEM4=", 22},
    {ProfileKey::Item5, "ITEM5=", 23},
    {ProfileKey::Item6, "ITEM6=", 24},
    {ProfileKey::Item7, "ITEM7=", 25},
    {ProfileKey::Item8, "ITEM8=", 26},
    {ProfileKey::Item9, "ITEM9=", 27},
    {ProfileKey::MaxObtainMoney, "MAX_OBTAIN_MONEY=", 28},
    {ProfileKey::MaxMakeBomb, "MAX_MAKE_BOMB=", 29},
    {ProfileKey::MissionIndex, "MISSION_INDEX=", 30},
    {ProfileKey::AddLv1, "ADD_LV_1=", 31},
    {ProfileKey::AddLv2, "ADD_LV_2=", 32},
    {ProfileKey::AddLv3, "ADD_LV_3=", 33},
}};

// Evaluated at compile time by the assertion below, so a row added or moved out of enum order
// stops the build.
constexpr bool ProfileRowsFollowKeyOrder() {
    for (std::size_t i = 0; i < kProfileKeys.size(); ++i) {
        if (kProfileKeys[i].key != static_cast<ProfileKey>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(ProfileRowsFollowKeyOrder(), "row i of the profile keys is ProfileKey i");

// Fields 2 and 3 of the profile reply: the server time and the user name.
constexpr std::size_t kServerTimeField = 2;
constexpr std::size_t kUserNameField = 3;

std::size_t IndexOf(ProfileKey key) {
    return static_cast<std::size_t>(key);
}

}  // namespace

const std::array<ProfileKeyRow, kProfileKeyCount>& GetProfileKeyTable() {
    return kProfileKeys;
}

// Clamps the number to 1 to 9, then counts on from Item1: 5 gives offset 4 and so Item5, while 0
// gives Item1 and 12 gives Item9. This needs Item1 to Item9 to be consecutive in the enum, which
// the row order check enforces.
ProfileKey ItemStockKey(int itemNumber) {
    const int offset = itemNumber < 1 ? 0 : (itemNumber > 9 ? 8 : itemNumber - 1);
    return static_cast<ProfileKey>(IndexOf(ProfileKey::Item1) + static_cast<std::size_t>(offset));
}

// The key is used as an index without a bounds check, so it must be one of the enum's real keys.
// The reference sees later changes to that value.
const std::string& CAccountInfo::GetProfileValue(ProfileKey key) const {
    return m_profileValues[IndexOf(key)];
}

void CAccountInfo::SetProfileValue(ProfileKey key, const std::string& value) {
    m_profileValues[IndexOf(key)] = value;
}

void CAccountInfo::ClearProfileValues() {
    for (std::string& value : m_profileValues) {
        value.clear();
    }
}

CAccountProcess::CAccountProcess() : CBaseProcess("CAccountProcess") {}

// Stores the push id even when it is empty, unlike UserChange, because the insert request has a
// fixed place for it.
bool CAccountProcess::UserInsert(const std::string& userId, const std::string& userName) {
    base::logVerbose("CAccountProcess::UserInsert userNM(%s)", userName.c_str());
    SetRequest(Request::AccountInsert);
    m_info.SetUserID(userId);
    m_info.SetUserName(userName);
    m_info.SetLanguage(g_pSrvEnv->GetLanguage());
    m_info.SetProfileValue(ProfileKey::GcmId, g_pSrvEnv->GetGCMRegID());
    return Exchange(m_info);
}

bool CAccountProcess::UserChange(const std::string& userId) {
    SetRequest(Request::AccountChange);
    m_info.SetUserID(userId);
    const std::string pushId = g_pSrvEnv->GetGCMRegID();
    // An empty id must not overwrite the stored one; ChangeFields then still sends the earlier
    // value, if there is one.
    if (!pushId.empty()) {
        m_info.SetProfileValue(ProfileKey::GcmId, pushId);
    }
    return Exchange(m_info);
}

bool CAccountProcess::UserQuery(const std::string& userId) {
    SetRequest(Request::AccountQuery);
    m_info.SetUserID(userId);
    return Exchange(m_info);
}

bool CAccountProcess::QueryTime(const std::string& userId) {
    SetRequest(Request::AccountTime);
    m_info.SetUserID(userId);
    return Exchange(m_info);
}

void CAccountProcess::Clear() {
    // Empties the profile values only; the user id, user name, language and server time are kept.
    m_info.ClearProfileValues();
}

std::string CAccountProcess::SerializeResult() {
    const std::optional<Request> request = GetRequest();
    if (request == Request::AccountInsert) {
        return StoreRequestText(InsertFields());
    }
    if (request == Request::AccountChange) {
        return StoreRequestText(ChangeFields());
    }
    // Query and time requests send just the user id, and so does the case where no request has
    // been set, since an empty optional equals neither kind above.
    return StoreRequestText({m_info.GetUserID()});
}

// The fields are positional and carry no key names, so their order is part of the request format
// and an empty value still keeps its place.
std::vector<std::string> CAccountProcess::InsertFields() const {
    return {m_info.GetUserID(), m_info.GetUserName(), m_info.GetLanguage(),
            m_info.GetProfileValue(ProfileKey::GcmId)};
}

// The user id, then "KEY=value" for every non-empty value in key order.
std::vector<std::string> CAccountProcess::ChangeFields() const {
    std::vector<std::string> fields = {m_info.GetUserID()};
    for (const ProfileKeyRow& row : kProfileKeys) {
        const std::string& value = m_info.GetProfileValue(row.key);
        // Skipping empty values means a change cannot blank a value; it can only set one. Rows
        // with an empty name are never sent, even if a query filled them. A MaxCombo of "120" goes
        // out as "MAX_COMBO=120".
        if (row.name[0] != '\0' && !value.empty()) {
            fields.push_back(row.name + value);
        }
    }
    return fields;
}

bool CAccountProcess::DoParse() {
    // The status is taken for every kind of request; insert and change replies use nothing more.
    // The result is true whatever the reply held, so it does not tell whether the request was
    // accepted.
    TakeStatus(m_info);
    const std::optional<Request> request = GetRequest();
    if (request == Request::AccountQuery) {
        TakeProfile();
    } else if (request == Request::AccountTime) {
        m_info.SetServerTime(m_info.GetField(kServerTimeField));
    }
    return true;
}

// Every value that has a reply field takes it, also from a short reply (for a player who
// has no profile yet), where the missing fields read as empty.
void CAccountProcess::TakeProfile() {
    m_info.SetServerTime(m_info.GetField(kServerTimeField));
    m_info.SetUserName(m_info.GetField(kUserNameField));
    for (const ProfileKeyRow& row : kProfileKeys) {
        // A negative position marks a value the reply does not carry, such as EventCompensateId,
        // which keeps what it had. The test must come before the cast, which would turn -1 into a
        // huge index.
        if (row.replyField >= 0) {
            m_info.SetProfileValue(row.key,
                                   m_info.GetField(static_cast<std::size_t>(row.replyField)));
        }
    }
}

}  // namespace game
