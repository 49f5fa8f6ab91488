#pragma once

namespace game {

// What the host callbacks need of the screens they reach, and the live-screen pointers they
// reach them through. Each screen sets its pointer when it initialises and clears it when it
// is destroyed, so a null pointer means that the screen is not showing. The pointers are
// touched on the frame-loop thread only: the callbacks hand their screen work to it.

// The ready, ranking and result screens: their buttons are restored when the host is done
// with something they started (SetButtonEnable 10000 to 10004).
class HostButtonScreen {
public:
    // Makes the screen's buttons touchable again (the result screen; a no-op on the ready
    // and ranking screens).
    virtual void SetButton() = 0;
    // Re-registers the back-key handling and the play button's touch handler (SetButtonEnable
    // 11000). Only the ready screen's is called.
    virtual void AddTouchKeyEvent() {}

protected:
    ~HostButtonScreen() = default;
};

// The item store: the outcome of the billing flow it started (SendResult).
class HostPurchaseScreen {
public:
    virtual void SuccessResult() = 0;
    virtual void FailedResult() = 0;

protected:
    ~HostPurchaseScreen() = default;
};

// What takes the billing's answer when no store shows (the store's scene was replaced while
// the host was answering): the store installs it when it asks the host, so a purchase the
// billing confirmed outlives the store. Null: the answer is dropped.
using PurchaseAnswerWithoutStore = void (*)(bool confirmed);

extern HostButtonScreen* g_pReadyGame;
extern HostButtonScreen* g_pRankingScene;
extern HostButtonScreen* g_pGameResult;
extern HostPurchaseScreen* g_pItemStore;
extern PurchaseAnswerWithoutStore g_purchaseAnswerWithoutStore;

}  // namespace game
