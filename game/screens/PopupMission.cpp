/*
 * Shows the missions as two pages of cells, with covers over those not yet cleared, a blinking
 * cover on the next one and a text box for the chosen mission. init works out the player's
 * progress once and builds the first view from it. After that m_state directs everything: touches
 * count only in the ready state, which the entry slide and each page change reach through
 * CallbackReadyPopup. Closing slides the panel out, posts the code and then removes the popup.
 */
#include "screens/PopupMission.h"

#include <algorithm>
#include <cstdio>

#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/platform/Language.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "screens/Missions.h"
#include "screens/PopupHolder.h"
#include "screens/PopupNotifications.h"
#include "screens/PopupSlide.h"
#include "state/Globals.h"
#include "state/UserData.h"

namespace game {

namespace {

// Clearing everything gives a progress page one past the last page that has cells, so this value
// marks the finished state and is not shown as a page.
constexpr int kAllClearedPage = 2;
constexpr int kLastPage = 1;

constexpr const char* kBitmapFont = "android/fonts/uni_font.fnt";
constexpr float kExplanationScale = 0.5f;
constexpr float kExplanationSpacing = 5.0f;
const engine::Color3B kExplanationInk(58, 34, 112);
constexpr const char* kAllClearedKorean = "미션을 클리어 했습니다.\n추가 점수 %d%%가 적용됩니다.";
constexpr const char* kAllClearedEnglish =
    "Missions cleared.\nAn extra %d%% is added to your score.";
// The picture of mission n's cell, shown on whichever page the cell stands for.
constexpr const char* kCellPictureFormat = "android/json/mission/img_mission_cell_%02d.png";

constexpr float kBlinkFadeSeconds = 1.0f;
constexpr float kBlinkPauseSeconds = 0.5f;
constexpr float kBlackFadeSeconds = 0.5f;
// Lets the blink be found and stopped on a cover without touching other actions there.
constexpr int kBlinkActionTag = 77;

bool IsKorean() {
    return g_CurrentLanguage == static_cast<int>(engine::LanguageType::KOREAN);
}

// The missions cleared, 0 to 18 whatever the record holds: a larger or negative index from
// the server would otherwise name a page and cells the popup does not have.
int ClearedMissions() {
    // The index is stored tenfold: 130 means 13 missions cleared. Without user data the player
    // counts as having cleared none.
    const int cleared = g_pUserData ? static_cast<int>(g_pUserData->GetMissionIndex() * 0.1) : 0;
    return std::clamp(cleared, 0, kMissionCount);
}

int MissionBonusPercent() {
    return g_pUserData ? static_cast<int>(g_pUserData->GetMissionBonus() * 0.1) : 0;
}

}  // namespace

PopupMission* PopupMission::create() {
    return engine::createAutoreleased<PopupMission>();
}

engine::Scene* PopupMission::createScene() {
    PopupMission* popup = create();
    return popup ? HoldInScene(popup, popup->m_holder) : nullptr;
}

bool PopupMission::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName(kName);
    if (!InitJson()) {
        return false;
    }
    const int cleared = ClearedMissions();
    // With nine cells to a page, 13 cleared missions give page 1 and slot 4, the fifth cell, as
    // the next mission. The slot is also the number of cells already cleared on that page.
    m_progressPage = cleared / kCellsPerPage;
    m_currentSlot = cleared % kCellsPerPage;
    m_shownPage = m_progressPage;

    ArmButton(GetButton(kCloseTag));
    m_buttons.push_back(GetButton(kCloseTag));

    if (m_progressPage == kAllClearedPage) {
        // m_progressPage keeps the value 2, so later comparisons treat both real pages as
        // finished; only the shown page is brought back to one that exists.
        m_shownPage = kLastPage;
        m_allCleared = true;
    }
    // Each page has two decorations, tagged with a base plus the page number. They are optional: a
    // layout without them still works.
    for (int tag : {kFirstDecorationTag + m_shownPage, kSecondDecorationTag + m_shownPage}) {
        if (engine::ui::Widget* decoration = GetDecoration(tag)) {
            decoration->setVisible(true);
        }
    }
    // On page 0 the arrows are not even hooked, so a player who has not finished that page cannot
    // look ahead. Further on, the popup opens on page 1, where only the left arrow has somewhere
    // to go.
    if (m_progressPage > 0) {
        for (int tag : {kLeftTag, kRightTag}) {
            ArmButton(GetButton(tag));
            m_pageButtons.push_back(GetButton(tag));
        }
        GetButton(kLeftTag)->setVisible(true);
    }
    for (int slot = 0; slot < kCellsPerPage; ++slot) {
        engine::ui::Button* cell = GetButton(kFirstCellTag + slot);
        ArmButton(cell);
        m_buttons.push_back(cell);
        // A visible cover means the mission is not cleared. The cover at m_currentSlot stays on as
        // well, since it is the one that blinks.
        GetCover(slot)->setVisible(!(m_allCleared || slot < m_currentSlot));
    }
    ShowCellPictures();

    engine::ui::Widget* holder = engine::ui::Helper::seekWidgetByName(m_panel, "img_explanation");
    m_explanation = engine::Label::createWithBMFont(kBitmapFont, "");
    m_explanation->setScale(kExplanationScale);
    m_explanation->setAdditionalKerning(kExplanationSpacing);
    m_explanation->setAlignment(engine::TextHAlignment::CENTER);
    // The house ink, so the text stands out on the explanation's pale box.
    m_explanation->setColor(kExplanationInk);
    m_explanation->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_explanation->setPosition(GetParentPos(holder, engine::Vec2(0.5f, 0.5f)));
    holder->addChild(m_explanation);
    if (m_allCleared) {
        ShowAllClearedText();
    } else {
        // Mission indices start at 0 and run on across the pages: page 1, slot 4 is 1 x 9 + 4 =
        // 13.
        ShowMissionText(m_progressPage * kCellsPerPage + m_currentSlot);
    }
    return true;
}

// Finds and checks the widgets before the root is attached, so a failed load leaves the popup
// without children. init uses the buttons and the explanation box without null checks and
// therefore has to run after this succeeds.
bool PopupMission::InitJson() {
    engine::ui::Widget* root = engine::ui::LayoutReader::widgetFromJsonFile(kLayoutFile);
    if (!root) {
        base::log("PopupMission::InitJson no layout %s", kLayoutFile);
        return false;
    }
    m_panel = engine::ui::Helper::seekWidgetByName(root, kPanelName);
    if (!m_panel) {
        base::log("PopupMission::InitJson no panel %s", kPanelName);
        return false;
    }
    // Every widget the popup drives must be there: a missing one would end a touch on
    // nothing, or leave the screen beneath locked.
    for (int tag : {kCloseTag, kLeftTag, kRightTag}) {
        if (!ButtonWithTag(m_panel, tag)) {
            base::log("PopupMission::InitJson no button %d", tag);
            return false;
        }
    }
    for (int slot = 0; slot < kCellsPerPage; ++slot) {
        engine::ui::Button* cell = ButtonWithTag(m_panel, kFirstCellTag + slot);
        if (!cell || !cell->getChildByTag(kCoverTag)) {
            base::log("PopupMission::InitJson no cell %d or its cover", kFirstCellTag + slot);
            return false;
        }
    }
    m_black = engine::ui::Helper::seekWidgetByName(m_panel, "img_black");
    if (!m_black || !engine::ui::Helper::seekWidgetByName(m_panel, "img_explanation")) {
        base::log("PopupMission::InitJson no img_black or img_explanation");
        return false;
    }
    // The black sheet starts transparent and covers the cells only during a page change.
    m_black->setOpacity(0);
    addChild(root);
    m_root = root;
    return true;
}

engine::ui::Button* PopupMission::GetButton(int tag) const {
    return ButtonWithTag(m_panel, tag);
}

engine::ui::Widget* PopupMission::GetCover(int slot) const {
    engine::ui::Button* cell = GetButton(kFirstCellTag + slot);
    return cell ? dynamic_cast<engine::ui::Widget*>(cell->getChildByTag(kCoverTag)) : nullptr;
}

engine::ui::Widget* PopupMission::GetDecoration(int tag) const {
    return m_panel ? engine::ui::Helper::seekWidgetByTag(m_panel, tag) : nullptr;
}

bool PopupMission::IsBlinking(int slot) const {
    engine::ui::Widget* cover = GetCover(slot);
    return cover && cover->getActionByTag(kBlinkActionTag) != nullptr;
}

std::string PopupMission::GetExplanation() const {
    return m_explanation ? m_explanation->getString() : std::string();
}

void PopupMission::ArmButton(engine::ui::Button* button) {
    HookTouches(button, this);
    // Nothing answers before the entry slide is done.
    button->setTouchEnabled(false);
}

void PopupMission::ShowMissionText(int missionIndex) {
    m_explanation->setString(GetMissionText(missionIndex));
}

void PopupMission::ShowAllClearedText() {
    char text[160];
    // The doubled percent sign in the format prints a single one, so a stored bonus of 50 reads as
    // 5%.
    std::snprintf(text, sizeof text, IsKorean() ? kAllClearedKorean : kAllClearedEnglish,
                  MissionBonusPercent());
    m_explanation->setString(text);
}

void PopupMission::ShowCellPictures() {
    for (int slot = 0; slot < kCellsPerPage; ++slot) {
        char path[96];
        std::snprintf(path, sizeof path, kCellPictureFormat, m_shownPage * kCellsPerPage + slot);
        GetButton(kFirstCellTag + slot)->loadTextureNormal(path);
    }
}

void PopupMission::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // A repeated call, during the slide or after it, must not start a second entry and a second
    // ready callback.
    if (m_state != State::kEntering || m_panel->getNumberOfRunningActions() > 0) {
        return;
    }
    SlidePanelIn(m_panel, [this] { CallbackReadyPopup(); });
    // The blink starts together with the slide, while the buttons are still off.
    SetNextMissionAction();
}

void PopupMission::SetNextMissionAction() {
    if (m_allCleared) {
        return;  // no cover is left to blink
    }
    engine::ui::Widget* cover = GetCover(m_currentSlot);
    // One round lasts 2.5 seconds: one to fade out, one to fade in and a half-second pause.
    engine::Action* blink = engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeOut::create(kBlinkFadeSeconds), engine::FadeIn::create(kBlinkFadeSeconds),
        engine::DelayTime::create(kBlinkPauseSeconds)));
    blink->setTag(kBlinkActionTag);
    // The page change and the entry both come through here; stopping the old blink first keeps two
    // from fading the same cover at once.
    cover->stopActionByTag(kBlinkActionTag);
    cover->runAction(blink);
}

void PopupMission::StopBlinking() {
    for (int slot = 0; slot < kCellsPerPage; ++slot) {
        engine::ui::Widget* cover = GetCover(slot);
        cover->stopActionByTag(kBlinkActionTag);
        // A blink stopped halfway would leave the cover faint, so full opacity is put back.
        cover->setOpacity(255);
    }
}

void PopupMission::SetListTouchable(const std::vector<engine::ui::Button*>& list, bool touchable) {
    BlockMultiTouchButton(list, nullptr, touchable ? kTouchOnForAll : kTouchOffForAll);
}

// With two pages exactly one arrow is of use: right on page 0, left on page 1. The other is hidden
// and also disabled, so it cannot take a touch.
void PopupMission::CheckLeftRightButton() {
    engine::ui::Button* left = GetButton(kLeftTag);
    engine::ui::Button* right = GetButton(kRightTag);
    const bool onFirstPage = m_shownPage == 0;
    left->setVisible(!onFirstPage);
    left->setEnabled(!onFirstPage);
    left->setTouchEnabled(!onFirstPage);
    right->setVisible(onFirstPage);
    right->setEnabled(onFirstPage);
    right->setTouchEnabled(onFirstPage);
}

void PopupMission::SetLeftRightButton() {
    for (engine::ui::Button* button : m_pageButtons) {
        // The hidden arrow must stay off when touch is given back after a press.
        if (button->isVisible()) {
            button->setTouchEnabled(true);
        }
    }
}

// Ends both the entry slide and a page change. The state turns ready last, once the buttons are
// set up for the page now shown.
void PopupMission::CallbackReadyPopup() {
    SetListTouchable(m_buttons, true);
    if (m_progressPage > 0) {
        CheckLeftRightButton();
    }
    m_state = State::kReady;
}

// Swaps the page's contents while the black sheet is opaque. m_shownPage already holds the new
// page here, and direction leads back from it to the old one.
void PopupMission::CallbackSetNextImage(int direction) {
    for (int slot = 0; slot < kCellsPerPage; ++slot) {
        engine::ui::Widget* cover = GetCover(slot);
        cover->stopActionByTag(kBlinkActionTag);
        cover->setOpacity(255);
        // With 13 cleared, page 0 loses all its covers, while page 1 loses those of slots 0 to 3
        // and keeps the rest.
        const bool cleared = m_allCleared || m_shownPage < m_progressPage ||
                             (m_shownPage == m_progressPage && slot < m_currentSlot);
        cover->setVisible(!cleared);
    }
    ShowCellPictures();
    CheckLeftRightButton();
    // Once everything is cleared the progress page is 2, which no shown page equals, so both pages
    // take the other branch and show the bonus text.
    if (m_shownPage == m_progressPage) {
        ShowMissionText(m_progressPage * kCellsPerPage + m_currentSlot);
        SetNextMissionAction();
    } else {
        ShowAllClearedText();
    }
    // Going right from page 0 gives shown page 1 and direction -1, so the decorations of page 0
    // are hidden.
    const int leftBehind = m_shownPage + direction;
    for (int base : {kSecondDecorationTag, kFirstDecorationTag}) {
        if (engine::ui::Widget* decoration = GetDecoration(base + leftBehind)) {
            decoration->setVisible(false);
        }
        if (engine::ui::Widget* decoration = GetDecoration(base + m_shownPage)) {
            decoration->setVisible(true);
        }
    }
}

void PopupMission::touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<engine::ui::Button*>(widget);
    // Touches during a slide or a page change are dropped here, even if a button still reports
    // them.
    if (!button || m_state != State::kReady) {
        return;
    }
    switch (type) {
        case engine::ui::Widget::TouchEventType::BEGAN:
            // The press takes touch from the other buttons, so a second finger cannot start
            // another choice before this one ends.
            BlockMultiTouchButton(m_buttons, button, kTouchOffExceptSender);
            if (m_progressPage > 0) {
                BlockMultiTouchButton(m_pageButtons, button, kTouchOffExceptSender);
            }
            break;
        case engine::ui::Widget::TouchEventType::CANCELED:
            SetListTouchable(m_buttons, true);
            SetLeftRightButton();
            break;
        case engine::ui::Widget::TouchEventType::ENDED: {
            const int tag = button->getTag();
            if (tag == kCloseTag) {
                ClickSound();
                button->setTouchEnabled(false);
                EndPopup(popup_notification::kMissionClosed);
            } else if (tag == kLeftTag) {
                ChangePage(button, -1);
            } else if (tag == kRightTag) {
                ChangePage(button, +1);
            } else {
                ClickSound();
                SetListTouchable(m_buttons, false);
                // The remaining hooked buttons are the cells, whose tags count up from
                // kFirstCellTag; the difference is the slot on the shown page.
                ShowMissionText(m_shownPage * kCellsPerPage + (tag - kFirstCellTag));
                SetListTouchable(m_buttons, true);
                SetLeftRightButton();
            }
            break;
        }
        case engine::ui::Widget::TouchEventType::MOVED:
            break;
    }
}

void PopupMission::ChangePage(engine::ui::Button* pressed, int step) {
    SetListTouchable(m_buttons, false);
    pressed->setTouchEnabled(false);
    ClickSound();
    m_shownPage = std::clamp(m_shownPage + step, 0, kLastPage);
    // Set before the fade starts, so touchEvent ignores input until CallbackReadyPopup runs at its
    // end.
    m_state = State::kChangingPage;
    // A step left is direction +1 (the page left behind lies above), a step right -1.
    const int direction = -step;
    // The change takes one second. The contents are swapped at the half-second mark, when the
    // sheet is fully black, so the player does not see the pictures jump.
    m_black->runAction(engine::Sequence::create(
        engine::FadeIn::create(kBlackFadeSeconds),
        engine::CallFunc::create([this, direction] { CallbackSetNextImage(direction); }),
        engine::FadeOut::create(kBlackFadeSeconds),
        engine::CallFunc::create([this] { CallbackReadyPopup(); })));
}

void PopupMission::EndPopup(int code) {
    m_state = State::kLeaving;
    SetListTouchable(m_buttons, false);
    SetListTouchable(m_pageButtons, false);
    // A page change still running would call CallbackReadyPopup in the middle of the exit and make
    // the popup ready again, so its remaining steps are cancelled.
    m_black->stopAllActions();
    StopBlinking();
    SlidePanelOut(m_panel, [this, code] { CallbackEndPopup(code); });
}

void PopupMission::CallbackEndPopup(int code) {
    // Removal can drop the last reference to the popup from inside its own callback; this one
    // holds it until the method returns.
    engine::RefPtr<PopupMission> keepAlive(this);
    // The code is posted while the popup is still in place, and removal follows.
    PostPopupCode(popup_notification::kPopupMission, code);
    RemoveWithHolder(this, m_holder);
}

}  // namespace game
