/*
 * Copies the server's text replies into the player record and the catalogue lists, turning numbers
 * into clamped ints and item and message texts into UTF-8. ReadDecimal does the parsing and
 * Tenfold scales its result by ten for the record. Several setters and lists append instead of
 * replacing, so the profile, level and catalogue copies expect a freshly emptied record and
 * g_Iteminfo. The catalogue's order matters later, because ItemIndexOfRewardNumber turns a
 * reward's item number straight into a position.
 */
#include "screens/TitleRecords.h"

#include <climits>
#include <cstddef>

#include "net/AccountProcess.h"
#include "net/CompensateProcess.h"
#include "net/ItemProcess.h"
#include "net/LevelProcess.h"
#include "net/NotifyProcess.h"
#include "state/Globals.h"
#include "state/UserData.h"
#include "util/MyEncoding.h"

namespace game {

namespace {

// Values scaled by this must be divided by ten again before they go back to the server as text.
constexpr int kTenfold = 10;

int Tenfold(const std::string& text) {
    // ReadDecimal already clamps to the int range, but ten times a large int can leave it again,
    // so the product is widened and clamped a second time.
    const long long value = static_cast<long long>(ReadDecimal(text)) * kTenfold;
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

int TenfoldOf(const CAccountProcess& account, ProfileKey key) {
    return Tenfold(account.GetProfileValue(key));
}

std::string Utf8(const std::string& cp949) {
    return CMyEncoding::a2u(cp949.c_str());
}

// Empty text is refused, since it would otherwise pass the loop without a single digit being seen.
bool IsAllDigits(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

// Leading spaces and a "+" are not skipped, so " 5" and "+5" read as 0, as does a lone "-".
int ReadDecimal(const std::string& text) {
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        at = 1;
    }
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // Stopping here keeps the sum far from overflowing a long long, however many digits
        // follow. The limit is one above INT_MAX so that "-2147483648" is read through to its last
        // digit and comes out as exactly INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            break;  // clamped below; more digits change nothing
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

void ReadProfileIntoRecord(const CAccountProcess& account, bool pushOn, UserData& record) {
    record.SetLevel(TenfoldOf(account, ProfileKey::UserLevel));
    record.SetCombo(TenfoldOf(account, ProfileKey::MaxCombo));
    record.SetPlayCount(TenfoldOf(account, ProfileKey::PlayCount));
    record.SetScore(TenfoldOf(account, ProfileKey::HighScore));
    record.SetBuyMoney(TenfoldOf(account, ProfileKey::PaidMoney));
    record.SetMoney(TenfoldOf(account, ProfileKey::FreeMoney));
    record.SetExp(TenfoldOf(account, ProfileKey::NowExp));
    record.SetBuyCount(TenfoldOf(account, ProfileKey::ItemBuyCount));
    record.SetMakeBombCount(TenfoldOf(account, ProfileKey::MaxMakeBomb));
    record.SetObtainMoney(TenfoldOf(account, ProfileKey::MaxObtainMoney));
    record.SetMissionIndex(TenfoldOf(account, ProfileKey::MissionIndex));
    record.SetUserLevelPlusTimeLevel(TenfoldOf(account, ProfileKey::AddLv1));
    record.SetUserLevelPlusDefaultScoreLevel(TenfoldOf(account, ProfileKey::AddLv2));
    record.SetUserLevelPlusScoreLevel(TenfoldOf(account, ProfileKey::AddLv3));
    for (int number = 1; number <= UserData::kItemKinds; ++number) {
        // Item numbers start at 1 while the record's stocks are indexed from 0, so item 1 must be
        // appended first to land at index 0.
        record.SetItemCount(TenfoldOf(account, ItemStockKey(number)));
    }
    record.SetWeekHighScore(account.GetProfileValue(ProfileKey::WeekHighJumsuDt));
    record.SetGCMID(pushOn ? account.GetProfileValue(ProfileKey::GcmId) : std::string());
}

void GiveNewPlayerValues(UserData& record) {
    record.SetLevel(1 * kTenfold);
    record.SetCombo(0);
    record.SetPlayCount(0);
    record.SetScore(0);
    record.SetBuyMoney(0);
    record.SetMoney(0);
    record.SetExp(0);
    record.SetBuyCount(0);
    // The empty stocks are appended so that later reads and changes by index find an entry for
    // each item kind.
    for (int index = 0; index < UserData::kItemKinds; ++index) {
        record.SetItemCount(0);
    }
}

void AppendItemCatalogue(const CItemProcess& items) {
    for (const CItem& item : items.GetItemList()) {
        ITEMINFO info;
        info.itemCode = item.GetItemCode();
        info.priceTenfold = Tenfold(item.GetPrice());
        info.nameKorean = Utf8(item.GetNameKorean());
        info.nameEnglish = Utf8(item.GetNameEnglish());
        info.explanationKorean = Utf8(item.GetExplanationKorean());
        info.explanationEnglish = Utf8(item.GetExplanationEnglish());
        // The position in the list stands for the item number less one, so sorting or skipping
        // items here would make rewards grant the wrong item.
        g_Iteminfo.push_back(info);
    }
}

void AppendLevelTable(const CLevelProcess& levels, UserData& record) {
    int count = 0;
    for (const CLevel& level : levels.GetLevelList()) {
        record.SetLevelExp(Tenfold(level.GetExp()));
        // The score bonus is stored as the plain product, unlike the experience and the money:
        // base "100" and rate "2" give 200.
        record.SetPlusLevelScore(ReadDecimal(level.GetScoreBase()) *
                                 ReadDecimal(level.GetScoreRate()));
        // One factor alone is scaled, which makes the product tenfold once: base "5" and rate "3"
        // give 50 * 3 = 150.
        record.SetPlusLevelMoney(Tenfold(level.GetMoneyBase()) * ReadDecimal(level.GetMoneyRate()));
        ++count;
    }
    record.SetMaxLevel(count * kTenfold);
}

NOTIFYINFO CopyNotice(const CNotifyInfo& notice) {
    NOTIFYINFO info;
    info.kept0 = notice.GetNoticeField(2);
    info.noticeId = notice.GetNoticeField(3);
    info.rewardType = notice.GetNoticeField(4);
    info.kept3 = notice.GetNoticeField(5);
    info.kept4 = notice.GetNoticeField(6);
    // Fields 8 and 7 are taken in this crossed order, so kept5 holds field 8 and kept6 holds field
    // 7.
    info.kept5 = notice.GetNoticeField(8);
    info.kept6 = notice.GetNoticeField(7);
    info.kept7 = notice.GetNoticeField(9);
    info.amount = notice.GetNoticeField(10);
    info.itemNumber = notice.GetNoticeField(11);
    info.textKorean = Utf8(notice.GetNoticeField(12));
    info.textEnglish = Utf8(notice.GetNoticeField(13));
    return info;
}

// The amount and the item number stay text here; they are parsed when the reward is granted.
COMPENSATEINFO CopyReward(const CCompensate& reward) {
    COMPENSATEINFO info;
    info.sequence = reward.GetSequence();
    info.kept1 = reward.GetKept1();
    info.kept2 = reward.GetKept2();
    info.type = reward.GetType();
    info.itemNumber = reward.GetItemNumber();
    info.amount = reward.GetAmount();
    info.message = Utf8(reward.GetMessage());
    return info;
}

int ItemIndexOfRewardNumber(const std::string& itemNumber) {
    // The digit test is needed because ReadDecimal would accept "12ab" as 12. Leading zeros are
    // fine within four characters: "0003" gives index 2.
    if (!IsAllDigits(itemNumber) || itemNumber.size() > 4) {
        return -1;
    }
    const int number = ReadDecimal(itemNumber);
    const int catalogueSize = static_cast<int>(g_Iteminfo.size());
    // Both upper limits count: with 5 items loaded, number 7 is refused even if the record has a
    // stock for it.
    if (number < 1 || number > catalogueSize || number > UserData::kItemKinds) {
        return -1;
    }
    return number - 1;
}

}  // namespace game
