// The clock with its warning and stops, the item slots in play, pausing and the
// notifications through which the popups and the result screen steer the screen.

#include <cstdlib>
#include <string>

#include "app/LoadingScene.h"
#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "play/GameLayer.h"
#include "screens/PopupClass.h"
#include "screens/PopupPause.h"
#include "screens/RankingScene.h"
#include "screens/RankupScene.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr const char* kAlarmMusic = "android/sound/bgm_alarm.ogg";
constexpr const char* kCountdownMusic = "android/sound/bgm_countdown.ogg";
constexpr const char* kMenuMusic = "android/sound/bgm_menu.ogg";
constexpr const char* kFreezePicture = "android/textures/item_radial_progress.png";
// Compared with the truncated second, so the alarm starts when the display changes to 9, that is,
// with just under ten seconds left.
constexpr int kAlarmSeconds = 9;
constexpr int kAutoFreezeSeconds = 4;
constexpr int kOverlayZ = 1000;
constexpr int kMessagePopupTag = 1000;
constexpr int kLevelUpPopup = 8;
constexpr uint8_t kFreezeTimerOpacity = 192;

// Pauses or resumes a node's children and their children.
void ForTwoLevels(engine::Node* node, bool pause) {
    if (!node) {
        return;
    }
    for (engine::Node* child : node->getChildren()) {
        pause ? child->pause() : child->resume();
        for (engine::Node* grandchild : child->getChildren()) {
            pause ? grandchild->pause() : grandchild->resume();
        }
    }
}

}  // namespace

// Remaining time is kept in tenths of a second: a tick of 0.5 s takes 5 off, so 100 becomes 95,
// which is 9.5 s and shows as 9.
void GameLayer::scheduleGameOver(float dt) {
    UserData* user = g_pUserData;
    // The clock stands still while a chain is resolved, and during a shuffle or freeze if the
    // matching item flag is set. Without its flag, a running shuffle or freeze does not hold the
    // time.
    if ((user->GetUseItem_4() && m_shuffleRunning) || (user->GetUseItem_5() && m_freezeRunning) ||
        m_resolving) {
        return;
    }
    user->SetRemainTime(user->GetRemainTime() - dt * 10.0f);
    // Tested before the display is touched, because TimeUp unschedules this method and the rest of
    // the tick has no more to do.
    if (user->GetRemainTime() * 0.1f <= 0.0f) {
        TimeUp();
        return;
    }
    const int seconds = static_cast<int>(user->GetRemainTime() * 0.1f);
    // The tick runs far more often than the whole second changes. This test keeps the alarm and
    // the automatic freeze from starting again on each tick within the same second.
    if (seconds != m_shownSeconds) {
        if (seconds == kAlarmSeconds) {
            LimitTimerAction();
            PlayBGM(kAlarmMusic, false);
            schedule(&GameLayer::CheckAlarmBGM);
        }
        // With the freeze flag set, the freeze starts by itself at four seconds. It begins even if
        // the slot widget is missing or no use is left; the count is lowered only when there is
        // both a use and a slot to show it.
        if (seconds == kAutoFreezeSeconds && user->GetUseItem_5()) {
            engine::ui::Widget* slot =
                engine::ui::Helper::seekWidgetByTag(m_rootLayout, m_freezeSlotTag);
            if (slot) {
                slot->setTouchEnabled(false);
            }
            m_freezeRunning = true;
            MakeFrozenProgress();
            const int uses = user->GetUseItemCount(4);
            if (uses > 0 && slot) {
                user->ChangeUseItemCount(4, uses - 10);
                ShowUseCount(slot, uses - 10);
            }
        }
        m_shownSeconds = seconds;
        if (m_timeLabel) {
            m_timeLabel->setString(std::to_string(seconds));
        }
    }
    if (m_timeBar) {
        // Both times are in tenths, so the scale cancels out: 300 left of a limit of 600 gives 50
        // percent. The limit must not be zero.
        m_timeBar->setPercent(user->GetRemainTime() * 0.1f * 100.0f /
                              (user->GetLimitTime() * 0.1f));
    }
}

void GameLayer::LimitTimerAction() {
    if (!m_timeLabel) {
        return;
    }
    m_timeLabel->setColor(engine::Color3B(255, 0, 0));
    // The blink has no end of its own. TimeUp stops it and restores full opacity, since it may be
    // cut off halfway through a fade.
    m_timeLabel->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeOut::create(0.3f), engine::FadeIn::create(0.3f))));
}

// Polled from the moment the alarm starts, to find out when that music has ended. The poll removes
// itself before starting the countdown music, which would otherwise be looked at again on the next
// tick.
void GameLayer::CheckAlarmBGM(float) {
    if (engine::AudioEngine::getInstance()->isBackgroundMusicPlaying()) {
        return;
    }
    unschedule(&GameLayer::CheckAlarmBGM);
    PlayBGM(kCountdownMusic, true);
}

void GameLayer::touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED || !widget) {
        return;
    }
    const int tag = widget->getTag();
    // Slot tags run without gaps from kFirstSlotTag, so the difference is the index into
    // g_vtSlotIndex, which gives the item number. A slot beyond the end of that list is ignored,
    // as is a tap during a resolve.
    if (tag >= kFirstSlotTag && tag < kFirstSlotTag + kSlots) {
        const size_t slot = static_cast<size_t>(tag - kFirstSlotTag);
        if (!m_resolving && slot < g_vtSlotIndex.size()) {
            SelectUseItem(tag, g_vtSlotIndex[slot]);
        }
    } else if (tag == kMenuButtonTag) {
        ClickSound();
        OpenPausePopup();
    }
}

// Item 3 is the shuffle and item 4 the freeze; other numbers do nothing. The matching flags read
// by the clock are numbered one higher, GetUseItem_4 and GetUseItem_5.
void GameLayer::SelectUseItem(int slotTag, int item) {
    engine::ui::Widget* slot = engine::ui::Helper::seekWidgetByTag(m_rootLayout, slotTag);
    if (!slot) {
        return;
    }
    if (item == 3) {
        if (!SetItemBox(slot, 3)) {
            return;
        }
        if (g_pUserData->GetUseItemCount(3) == 0) {
            SetDisableItemSlot(slot);
        }
        // The blink is stopped while m_hintPieces still names the blinking pieces; the search at
        // the end of the shuffle refills that list.
        CancelIdleHint();
        StopHintAction();
        m_busy = true;
        // Set before UseShuffleItem, which on an empty board runs CallbackEndShuffle at once and
        // clears both flags again.
        m_shuffleRunning = true;
        UseShuffleItem();
    } else if (item == 4) {
        if (!SetItemBox(slot, 4)) {
            return;
        }
        m_freezeRunning = true;
        MakeFrozenProgress();
    }
}

// Takes one use and reports whether there was one. Counts are held tenfold, so 20 means two uses
// and becomes 10. The slot is switched off first and stays off; for the shuffle,
// CallbackEndShuffle switches it on again if a use is left.
bool GameLayer::SetItemBox(engine::ui::Widget* slot, int item) {
    slot->setTouchEnabled(false);
    const int uses = g_pUserData->GetUseItemCount(item);
    if (uses < 1) {
        return false;
    }
    g_pUserData->ChangeUseItemCount(item, uses - 10);
    ShowUseCount(slot, uses - 10);
    return true;
}

// Expects the tenfold count: 20 is written as 2. At zero or below the whole badge is hidden, not
// just its number.
void GameLayer::ShowUseCount(engine::ui::Widget* slot, int countTenfold) {
    engine::Node* badge = slot->getChildByTag(kBadgeTag);
    if (!badge) {
        return;
    }
    if (auto* label = dynamic_cast<engine::Label*>(badge->getChildByTag(0))) {
        label->setString(std::to_string(countTenfold / 10));
    }
    if (countTenfold <= 0) {
        badge->setVisible(false);
    }
}

void GameLayer::MakeFrozenProgress() {
    engine::ui::Widget* slot = engine::ui::Helper::seekWidgetByTag(m_rootLayout, m_freezeSlotTag);
    engine::Sprite* picture = engine::Sprite::create(kFreezePicture);
    if (slot && picture) {
        m_freezeTimer = engine::ProgressTimer::create(picture);
        m_freezeTimer->setType(engine::ProgressTimer::Type::RADIAL);
        m_freezeTimer->setReverseDirection(true);
        m_freezeTimer->setPercentage(100.0f);
        m_freezeTimer->setOpacity(kFreezeTimerOpacity);
        m_freezeTimer->setTag(kFreezeTimerTag);
        m_freezeTimer->setPosition(GetParentPos(slot, engine::Vec2(0.5f, 0.5f)));
        slot->addChild(m_freezeTimer, 2);
    }
    // The countdown starts even when the slot or the picture is missing, so the freeze still ends
    // on time without its radial display.
    m_freezeSecondsLeft = kFreezeSeconds;
    schedule(&GameLayer::CheckFrozenProgress);
}

// Counts real seconds down and shows the share left, so half of kFreezeSeconds gives 50 percent.
// At the end the pointer is cleared along with the node, and clearing m_freezeRunning lets the
// clock run on.
void GameLayer::CheckFrozenProgress(float dt) {
    m_freezeSecondsLeft -= dt;
    if (m_freezeSecondsLeft > 0.0f) {
        if (m_freezeTimer) {
            m_freezeTimer->setPercentage(m_freezeSecondsLeft * 100.0f / kFreezeSeconds);
        }
        return;
    }
    unschedule(&GameLayer::CheckFrozenProgress);
    if (m_freezeTimer) {
        m_freezeTimer->removeFromParent();
        m_freezeTimer = nullptr;
    }
    m_freezeRunning = false;
    g_pUserData->SetUserItem_5(0);
    SetDisableItemSlot(engine::ui::Helper::seekWidgetByTag(m_rootLayout, m_freezeSlotTag));
}

void GameLayer::AllPause() {
    engine::AudioEngine::getInstance()->pauseAllEffects();
    ForTwoLevels(this, true);
    ForTwoLevels(m_boardNode, true);
    ForTwoLevels(m_rootLayout, true);
    // ForTwoLevels does not pause the layer itself, so this call is needed as well. AllResume
    // undoes the same set of nodes.
    pause();
    m_paused = true;
}

void GameLayer::AllResume() {
    engine::AudioEngine::getInstance()->resumeAllEffects();
    resume();
    ForTwoLevels(this, false);
    ForTwoLevels(m_boardNode, false);
    ForTwoLevels(m_rootLayout, false);
    m_paused = false;
}

void GameLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::KEY_BACK) {
        OpenPausePopup();
    }
}

void GameLayer::OpenPausePopup() {
    // The keyboard is released first so that a second press of the back key cannot stack another
    // popup. It comes back here if the popup fails, otherwise with notification 23.
    RemoveKeyboard();
    engine::Node* popup = PopupPause::createScene();
    if (!popup) {
        base::log("GameLayer::OpenPausePopup the pause popup could not be built");
        SetKeyboard();
        return;
    }
    addChild(popup, kOverlayZ);
}

// The payload is a number in text form. Text that does not start with a number reads as 0 and
// falls through to the default, which ignores it.
void GameLayer::Notification(const std::string& payload) {
    switch (std::atoi(payload.c_str())) {
        case 1:
            RemoveKeyboard();
            break;
        case 2:
            if (g_bIsLevelUp) {
                // The index is set before the popup is created. While the popup is shown RankCheck
                // is held back, and notification 1072 runs it later; if the popup cannot be built,
                // RankCheck runs at once so the player is not left on this screen.
                g_nPopupIndex = kLevelUpPopup;
                if (engine::Node* popup = PopupClass::createScene()) {
                    addChild(popup, kOverlayZ, kMessagePopupTag);
                } else {
                    base::log("GameLayer::Notification the level-up popup could not be built");
                    RankCheck();
                }
            } else {
                RankCheck();
            }
            break;
        case 21:
            AllPause();
            break;
        case 22:
            // Leaving from here clears the items and goes straight to the ranking, without the
            // rank comparison.
            g_pUserData->SetItemAllClear();
            engine::AudioEngine::getInstance()->stopAllEffects();
            LeaveForRanking();
            break;
        case 23:
            AllResume();
            SetKeyboard();
            break;
        case 1072:
            RankCheck();
            break;
        default:
            break;
    }
}

void GameLayer::RankCheck() {
    const int now = g_pUserData->GetNowMyRank();
    // A smaller number is a better rank: going from 12 to 9 shows the rank-up scene, while staying
    // at 9 does not. A current rank of zero or below goes to the ranking too.
    if (now > 0 && now < g_pUserData->GetBeforeMyRank()) {
        engine::Director::getInstance()->replaceScene(LoadingScene<RankupScene>::scene());
        return;
    }
    LeaveForRanking();
}

void GameLayer::LeaveForRanking() {
    PlayBGM(kMenuMusic, true);
    engine::Director::getInstance()->replaceScene(LoadingScene<RankingScene>::scene());
}

}  // namespace game
