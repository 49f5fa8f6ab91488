#include "host/HostCallbacks.h"

#include <cstring>
#include <string>
#include <utility>

#include "engine/scene/Director.h"
#include "host/HostBilling.h"
#include "host/HostNotice.h"
#include "net/OutsideWait.h"
#include "net/ServerEnv.h"
#include "net/StatisProcess.h"
#include "state/Globals.h"
#include "state/HostScreens.h"

namespace game {

namespace HostCallbacks {

namespace {

void OnFrameLoop(std::function<void()> work) {
    engine::Director::getInstance()->runOnFrameLoop(std::move(work));
}

void RestoreButtons() {
    // The pointers are read when the queued work runs, so a screen that has closed by then is null
    // and is skipped.
    for (HostButtonScreen* screen : {g_pReadyGame, g_pRankingScene, g_pGameResult}) {
        if (screen != nullptr) {
            screen->SetButton();
        }
    }
}

}  // namespace

void SetData(const char* key, const char* value) {
    if (key == nullptr) {
        return;
    }
    if (value == nullptr) {
        value = "";
    }
    // The order of the comparisons is the host contract's; the first equal key decides.
    if (std::strcmp(key, "GCM_REG_ID") == 0) {
        g_pSrvEnv->SetGCMRegID(value);
        g_bGCMIDResult.store(true, std::memory_order_release);
        g_pushIdAnswerWait.Close();  // the answer is here: the title's poll takes it
    } else if (std::strcmp(key, "BUILD_MODEL") == 0) {
        g_pSrvEnv->SetDeviceModel(value);
    } else if (std::strcmp(key, "BUILD_VERSION") == 0) {
        g_pSrvEnv->SetOSVersion(value);
    } else if (std::strcmp(key, "LANGUAGE") == 0) {
        g_pSrvEnv->SetLanguage(value);
    } else if (std::strcmp(key, "OS") == 0) {
        g_pSrvEnv->SetOSName(value);
    } else if (std::strcmp(key, "APP_VERSION_NAME") == 0) {
        g_strVersionName = value;
    } else if (std::strcmp(key, "APP_VERSION_CODE") == 0) {
        g_strVersionCode = value;
    }
}

SignInName SplitSignInText(const std::string& text) {
    const size_t separatorBytes = std::strlen(kSignInSeparator);
    const size_t first = text.find(kSignInSeparator);
    if (first == std::string::npos) {
        return {text, std::string()};
    }
    // With "7#@!Ann#@!x", first is 1 and rest is "Ann#@!x"; the second separator is found at 3, so
    // the name is "Ann". Without a second separator find gives npos and substr takes the whole
    // rest.
    const std::string rest = text.substr(first + separatorBytes);
    return {text.substr(0, first), rest.substr(0, rest.find(kSignInSeparator))};
}

void LoginSuccess(bool finished, bool success, const char* text) {
    SignInName signIn = SplitSignInText(text != nullptr ? text : "");
    OnFrameLoop([signIn = std::move(signIn), finished, success] {
        g_pUserData->SetUserID(signIn.id);
        g_statisSrv.SetUserID(signIn.id);
        g_pUserData->SetUserName(signIn.name);
        g_statisSrv.SetUserName(signIn.name);
        g_bFuncResult.store(finished, std::memory_order_release);
        g_bLoginSuccess.store(success, std::memory_order_release);
    });
    // The answer is here: nothing outside the game is awaited any more, the frame loop
    // delivers it and the title's next poll takes it.
    g_signInAnswerWait.Close();
}

void SetButtonEnable(int code) {
    // The five codes are not told apart: 10002, say, restores all the screens in RestoreButtons.
    if (code >= kFirstButtonCode && code <= kLastButtonCode) {
        OnFrameLoop(RestoreButtons);
    } else if (code == kReadyTouchKeyCode) {
        OnFrameLoop([] {
            if (g_pReadyGame != nullptr) {
                g_pReadyGame->AddTouchKeyEvent();
            }
        });
    }
}

void SendResult(bool ok) {
    // The store is looked up when the work runs: it may close before then. Without a store
    // the answer still reaches what keeps a confirmed purchase (the pending credit).
    OnFrameLoop([ok] {
        if (g_pItemStore == nullptr) {
            if (g_purchaseAnswerWithoutStore != nullptr) {
                g_purchaseAnswerWithoutStore(ok);
            }
            return;
        }
        if (ok) {
            g_pItemStore->SuccessResult();
        } else {
            g_pItemStore->FailedResult();
        }
    });
}

void SendReceiptNumber(const char* receipt) {
    // The capture makes its own string, so the receipt pointer is not used after this call
    // returns.
    OnFrameLoop([receipt = std::string(receipt != nullptr ? receipt : "")] {
        g_statisSrv.SendReceiptNumberUDP(receipt);
    });
}

void SendViewAdUDP() {
    OnFrameLoop([] { g_statisSrv.SendViewAdUDP(); });
}

void ShowNotice(const char* text) {
    OnFrameLoop([notice = std::string(text != nullptr ? text : "")] { HostNotice::Show(notice); });
}

void ShowBillingDialog(const char* productId) {
    OnFrameLoop([product = std::string(productId != nullptr ? productId : "")] {
        HostBilling::Show(product);
    });
}

}  // namespace HostCallbacks

}  // namespace game
