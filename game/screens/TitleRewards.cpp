// The title screen from the notice to the touch prompt: the grants of this start (daily
// attendance, the notice's event reward, the pending rewards), the one change request that
// stores them, the acknowledgement of each pending reward, and the popups that show them.
#include <climits>
#include <cstdio>
#include <string>

#include "base/Log.h"
#include "host/JniBridge.h"
#include "net/AccountProcess.h"
#include "net/CompensateProcess.h"
#include "net/NotifyProcess.h"
#include "net/RequestRunner.h"
#include "net/StatisProcess.h"
#include "screens/TitleRecords.h"
#include "screens/TitleScene.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr const char* kResultOk = "0000";
constexpr const char* kResultNothing = "9907";  // no notice, or no pending reward
constexpr const char* kTransactionKind = "0001";
constexpr int kTenfold = 10;

// These types read the notice's amount as money; the item types below read it as a count of the
// item the notice names.
bool IsNoticeMoney(const std::string& type) {
    return type == "01" || type == "02";
}

bool IsNoticeItems(const std::string& type) {
    return type == "11" || type == "12";
}

// A notice of this type is still shown, but it grants nothing and its id is not sent with the
// change request.
constexpr const char* kNoReward = "99";

// A stored value plus a grant, held at the largest stored value rather than wrapped past it
// (a grant of the server's largest amount, in tenfold units, is beyond an int).
int SaturatingAdd(int stored, long long grant) {
    // Adding in 64 bits lets the overflow be seen before narrowing: 2147483640 plus 100 gives
    // INT_MAX instead of a negative number.
    const long long sum = static_cast<long long>(stored) + grant;
    if (sum > INT_MAX) {
        return INT_MAX;
    }
    return sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

std::string Decimal(int value) {
    return std::to_string(value);
}

// The first call measures the text and the second writes it, so no fixed buffer can cut it short.
// The format must hold exactly one %s.
std::string Format(const char* format, const std::string& text) {
    const int length = std::snprintf(nullptr, 0, format, text.c_str());
    std::string out(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    // The size is one more than the string's length because snprintf also writes the terminating
    // zero, which falls on the string's own terminator.
    std::snprintf(out.data(), out.size() + 1, format, text.c_str());
    return out;
}

}  // namespace

// Polled until the request is done. "0000" keeps the notice and "9907" means there is none; both
// go on to the pending rewards, while another code ends in the network popup.
void TitleScene::CheckNotifyInfo(float) {
    if (!RequestDone(&TitleScene::CheckNotifyInfo)) {
        return;
    }
    if (g_bCheckError) {
        FailNetwork("CheckNotifyInfo", g_notifiProcess);
        return;
    }
    const std::string& code = g_notifiProcess->GetResultCode();
    if (code == kResultOk) {
        // Set for a notice without a reward as well, since CheckNoti and the popup chain use it to
        // decide whether the notice is shown.
        m_bNoticePresent = true;
        g_notifiInfo = CopyNotice(g_notifiProcess->GetNotifyInfo());
    } else if (code != kResultNothing) {
        FailNetwork("CheckNotifyInfo", g_notifiProcess);
        return;
    }
    StartAndPoll(GetCompensateInfo, &TitleScene::CheckCompensateInfo);
}

void TitleScene::AddMoney(long long tenfold) {
    g_UserData.SetMoney(SaturatingAdd(g_UserData.GetMoney(), tenfold));
    // The account gets the new total in shown units, not the grant, so several grants in one start
    // simply overwrite it. Money 1200 with grants of 500 and 300 sets "170" and then "200".
    g_accountProcess->SetProfileValue(ProfileKey::FreeMoney, Decimal(g_UserData.GetMoney() / 10));
}

void TitleScene::AddItems(const std::string& itemNumber, const std::string& count) {
    // An item number the catalogue does not know grants nothing (and sets nothing).
    const int index = ItemIndexOfRewardNumber(itemNumber);
    if (index < 0) {
        base::log("TitleScene::AddItems item number %s is not in the catalogue",
                  itemNumber.c_str());
        return;
    }
    // A count of "3" adds 30 to the stock, so a stock of 20 becomes 50 and goes to the server as
    // "5".
    g_UserData.ChangeItemCount(
        index, SaturatingAdd(g_UserData.GetItemCount(index),
                             static_cast<long long>(ReadDecimal(count)) * kTenfold));
    SetAccountItemAndMoney();
}

// Sets item stocks alone; the money is set by AddMoney. It sends the record's totals, so calling
// it after each granted item is harmless.
void TitleScene::SetAccountItemAndMoney() {
    const int items = static_cast<int>(g_Iteminfo.size());
    // The loop stops at the smaller of the loaded catalogue and the stocks the record keeps.
    // Account keys count from 1, hence the index + 1 below.
    for (int index = 0; index < items && index < UserData::kItemKinds; ++index) {
        const int stock = g_UserData.GetItemCount(index);
        if (stock != 0) {
            g_accountProcess->SetProfileValue(ItemStockKey(index + 1), Decimal(stock / 10));
        }
    }
}

// Gathers the grants of this start in the record and the account object, so that one
// ChangeUserInfo stores them together.
void TitleScene::CheckCompensateInfo(float) {
    if (!RequestDone(&TitleScene::CheckCompensateInfo)) {
        return;
    }
    if (g_bCheckError) {
        FailNetwork("CheckCompensateInfo", g_compensateProcess);
        return;
    }
    bool changed = false;
    // This must come before the first grant, because AddMoney and AddItems write their totals into
    // the same account object.
    g_accountProcess->Clear();

    if (!m_bAttendanceGiven) {
        AddMoney(kAttendanceRewardTenfold);
        // The mark travels in the same request as the money, so the server gets both together.
        // m_bAttendanceGiven itself stays false, which lets CheckNoti show the attendance popup
        // later.
        g_accountProcess->SetProfileValue(ProfileKey::IlIsCompensate, "1");
        changed = true;
    }
    if (m_bPushIdToStore) {
        g_accountProcess->SetProfileValue(ProfileKey::GcmId, g_UserData.GetGCMID());
        changed = true;
    }
    if (m_bNoticePresent && g_notifiInfo.rewardType != kNoReward) {
        // The notice's id is sent even when its item is unknown to the catalogue and AddItems
        // grants nothing.
        g_accountProcess->SetProfileValue(ProfileKey::EventCompensateId, g_notifiInfo.noticeId);
        changed = true;
        if (IsNoticeMoney(g_notifiInfo.rewardType)) {
            AddMoney(static_cast<long long>(ReadDecimal(g_notifiInfo.amount)) * kTenfold);
        } else if (IsNoticeItems(g_notifiInfo.rewardType)) {
            AddItems(g_notifiInfo.itemNumber, g_notifiInfo.amount);
        }
    }

    const std::string& code = g_compensateProcess->GetResultCode();
    if (code == kResultOk) {
        for (const CCompensate& reward : g_compensateProcess->GetCompensateList()) {
            // The copy outlives this step: the acknowledgements count through this list, and later
            // the popups do too.
            g_compensateInfo.push_back(CopyReward(reward));
            if (reward.GetType() == "01") {
                AddMoney(static_cast<long long>(ReadDecimal(reward.GetAmount())) * kTenfold);
            } else if (reward.GetType() == "02") {
                AddItems(reward.GetItemNumber(), reward.GetAmount());
            }
        }
        m_bRewardsToAcknowledge = !g_compensateInfo.empty();
        StartAndPoll(ChangeUserInfo, &TitleScene::CheckChangeUserInfo);
        return;
    }
    if (code != kResultNothing) {
        FailNetwork("CheckCompensateInfo", g_compensateProcess);
        return;
    }
    // Without pending rewards the change request is skipped unless something above set a value,
    // and loading starts directly.
    if (changed) {
        StartAndPoll(ChangeUserInfo, &TitleScene::CheckChangeUserInfo);
        return;
    }
    Preloading();
}

void TitleScene::CheckChangeUserInfo(float) {
    if (!RequestDone(&TitleScene::CheckChangeUserInfo)) {
        return;
    }
    if (g_bCheckError || g_accountProcess->GetResultCode() != kResultOk) {
        FailNetwork("CheckChangeUserInfo", g_accountProcess);
        return;
    }
    // Rewards are acknowledged only after the server has stored the new totals. In the other
    // order, a failed change could lose rewards the server already counts as handed out.
    if (m_bRewardsToAcknowledge) {
        g_nCompensateIndex = 0;
        StartAndPoll(ChangeCompensateInfo, &TitleScene::CheckChangeCompensateInfo);
        return;
    }
    Preloading();
}

void TitleScene::CheckChangeCompensateInfo(float) {
    if (!RequestDone(&TitleScene::CheckChangeCompensateInfo)) {
        return;
    }
    if (g_bCheckError || g_compensateProcess->GetResultCode() != kResultOk) {
        FailNetwork("CheckChangeCompensateInfo", g_compensateProcess);
        return;
    }
    // The requests run one at a time: with three rewards the index goes 0, 1, 2 and the third
    // answer leads on to the preloading. The size is cast before the subtraction so that an empty
    // list gives -1 rather than a huge unsigned number.
    if (g_nCompensateIndex < static_cast<int>(g_compensateInfo.size()) - 1) {
        ++g_nCompensateIndex;
        StartAndPoll(ChangeCompensateInfo, &TitleScene::CheckChangeCompensateInfo);
        return;
    }
    Preloading();
}

// Opens just the first popup that applies, in the order attendance, notice, rewards. Notification
// opens the following ones as each is closed.
void TitleScene::CheckNoti() {
    JniBridge::KeepScreen(false);
    if (!m_bAttendanceGiven) {
        ShowPopup(10);
        return;
    }
    if (m_bNoticePresent) {
        ShowPopup(9);
        if (g_notifiInfo.rewardType != kNoReward) {
            g_statisSrv.SendTransaction(
                CStatisProcess::kTransactionCode, kTransactionKind,
                Format("Daily Compensate Complete SEQ(%s)", g_notifiInfo.noticeId));
        }
        return;
    }
    if (!g_compensateInfo.empty()) {
        g_nCompensateNotiCount = 0;
        OpenRewardPopup();
        return;
    }
    SetReadyTouch();
}

// The caller sets g_nCompensateNotiCount first, as it selects the reward whose sequence is
// reported.
void TitleScene::OpenRewardPopup() {
    ShowPopup(3);
    SendRewardTransaction(static_cast<std::size_t>(g_nCompensateNotiCount));
}

void TitleScene::SendRewardTransaction(std::size_t index) {
    // A negative count cast to size_t becomes very large, so this test stops it as well.
    if (index >= g_compensateInfo.size()) {
        return;
    }
    g_statisSrv.SendTransaction(
        CStatisProcess::kTransactionCode, kTransactionKind,
        Format("Compensate Complete SEQ(%s)", g_compensateInfo[index].sequence));
}

}  // namespace game
