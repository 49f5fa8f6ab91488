/*
 * Shows one message popup whose kind decides its layout, texts, buttons and result codes. init
 * takes the kind from g_nPopupIndex, loads and checks the layout, and fills in the texts. The
 * panel slides in once the scene's transition has finished, and only then are the buttons hooked
 * and the state set to ready. A press either turns a page or starts the exit slide, after which
 * the chosen code is posted and the popup removed. m_state guards this path: touches count only
 * while it is kReady.
 */
#include "screens/PopupClass.h"

#include <string>

#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/platform/Language.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "screens/PopupContent.h"
#include "screens/PopupHolder.h"
#include "screens/PopupKinds.h"
#include "screens/PopupNotifications.h"
#include "state/Globals.h"
#include "state/UserData.h"

namespace game {

namespace {

constexpr const char* kSystemFont = "default";
constexpr float kTextSize = 32.0f;
constexpr float kBreakdownTextSize = 26.0f;
const engine::Color4B kTextColour(80, 80, 80, 255);
constexpr const char* kBitmapFont = "android/fonts/uni_font.fnt";
constexpr const char* kLevelUpEffect = "android/sound/effect_levelup.ogg";
constexpr const char* kPageEffect = "android/sound/effect_page.ogg";

// The panel's stops on its way in and out (the layout places it off-screen to begin with).
const engine::Vec2 kEntryOvershoot(30.0f, 0.0f);
// The entry runs 30 past this point and comes back to it; the exit first draws back 30 to the left
// and then leaves to the right.
const engine::Vec2 kShown(0.0f, 0.0f);
const engine::Vec2 kExitWindUp(-30.0f, 0.0f);
const engine::Vec2 kGone(720.0f, 0.0f);

// A level before a level-up, set by the screen that settled the game (stored, tenfold).
int g_levelBeforeLevelUp = -1;

engine::AudioEngine* Audio() {
    return g_pAudio ? g_pAudio : engine::AudioEngine::getInstance();
}

bool IsKorean() {
    return g_CurrentLanguage == static_cast<int>(engine::LanguageType::KOREAN);
}

}  // namespace

PopupClass* PopupClass::create() {
    return engine::createAutoreleased<PopupClass>();
}

// Gives null when init refuses the kind or its layout, so the caller must check before showing the
// scene. The m_holder passed here is the one CallbackEndPopup hands to RemoveWithHolder.
engine::Scene* PopupClass::createScene() {
    PopupClass* popup = create();
    return popup ? HoldInScene(popup, popup->m_holder) : nullptr;
}

// Must be called before the popup is created, because init already reads the value while filling
// in the level-up texts.
void PopupClass::SetLevelBeforeLevelUp(int storedLevel) {
    g_levelBeforeLevelUp = storedLevel;
}

bool PopupClass::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName(kName);
    // The kind is taken here, once: the caller may open another popup (and change
    // g_nPopupIndex) while this one is still up.
    m_kind = g_nPopupIndex;
    m_info = FindPopupKind(m_kind);
    if (!m_info) {
        base::log("PopupClass::init %d is no kind of message popup", m_kind);
        return false;
    }
    // The layout comes before the texts: SettingPopup looks up its widgets under m_panel, which
    // InitJson sets.
    if (!InitJson()) {
        return false;
    }
    SettingPopup();
    return true;
}

// Checks every widget that later code uses without a null test, and attaches the layout only when
// all are there. A failure makes init fail, so a popup that could not be closed or paged never
// opens.
bool PopupClass::InitJson() {
    m_root = engine::ui::LayoutReader::widgetFromJsonFile(m_info->layoutFile);
    if (!m_root) {
        base::log("PopupClass::InitJson no layout %s", m_info->layoutFile);
        return false;
    }
    // The kind's number is also the tag of its panel in the layout.
    m_panel = dynamic_cast<engine::ui::Widget*>(m_root->getChildByTag(m_kind));
    m_mainButton = m_panel ? GetButton(MainButtonTag(m_kind)) : nullptr;
    if (!m_mainButton) {
        base::log("PopupClass::InitJson %s lacks the panel %d or its button %d", m_info->layoutFile,
                  m_kind, MainButtonTag(m_kind));
        return false;
    }
    // A paged kind without every page or both page buttons could not be read to its end.
    if (IsPagedKind()) {
        if (!GetButton(SecondButtonTag(m_kind)) || !GetButton(NextPageTag(m_kind))) {
            base::log("PopupClass::InitJson %s lacks its page buttons", m_info->layoutFile);
            return false;
        }
        for (int page = 0; page < m_info->pages; ++page) {
            if (!GetPageWidget(page)) {
                base::log("PopupClass::InitJson %s lacks page %d", m_info->layoutFile, page);
                return false;
            }
        }
    }
    // The second button has two uses under one tag: it closes the popup with secondCode, or it is
    // the previous-page button of a paged kind, which was checked above.
    if (m_info->secondCode != 0 && !GetButton(SecondButtonTag(m_kind))) {
        base::log("PopupClass::InitJson %s lacks its button %d", m_info->layoutFile,
                  SecondButtonTag(m_kind));
        return false;
    }
    addChild(m_root);
    m_panel->setVisible(true);
    // No button answers before the entry slide has finished.
    for (int tag : {MainButtonTag(m_kind), SecondButtonTag(m_kind), NextPageTag(m_kind)}) {
        // Kinds with fewer buttons have no widget for some of these tags, and those are passed
        // over.
        if (engine::ui::Button* button = GetButton(tag)) {
            button->setTouchEnabled(false);
        }
    }
    return true;
}

engine::ui::Button* PopupClass::GetButton(int tag) const {
    return ButtonWithTag(m_panel, tag);
}

engine::ui::Widget* PopupClass::GetPageWidget(int page) const {
    // Pages carry consecutive tags, so page 2 is found under kFirstPageTag + 2.
    return m_panel ? engine::ui::Helper::seekWidgetByTag(m_panel, kFirstPageTag + page) : nullptr;
}

bool PopupClass::IsPagedKind() const {
    return m_info->pages > 0;
}

// A kind with a single button has no others to hold back during a press.
bool PopupClass::GuardsOtherButtons() const {
    return m_info->secondCode != 0 || IsPagedKind();
}

void PopupClass::SettingPopup() {
    switch (m_kind) {
        case popup_kind::kReward:
            SetRewardContent();
            break;
        case popup_kind::kLevelUp:
            SetLevelUpContent();
            break;
        case popup_kind::kNotice:
            SetNoticeContent();
            break;
        case popup_kind::kDaily:
            SetDailyContent();
            break;
        case popup_kind::kTerms:
        case popup_kind::kHelp:
            // ShowPageButtons uses both page buttons without a null test. InitJson has made sure
            // of them only for kinds with a page count above 0, so these two kinds must keep one.
            m_page = 0;
            ShowPageButtons();
            break;
        default:
            break;
    }
}

void PopupClass::AddTextTo(const char* widgetName, const std::string& text,
                           const engine::Size& box) {
    engine::ui::Widget* holder = engine::ui::Helper::seekWidgetByName(m_panel, widgetName);
    // A missing holder costs only the text: the popup still opens and its buttons still work.
    if (!holder) {
        base::log("PopupClass::AddTextTo %s has no %s", m_info->layoutFile, widgetName);
        return;
    }
    engine::Label* label =
        SetDefaultFont(text, kSystemFont, kTextSize, box, engine::TextHAlignment::CENTER,
                       engine::TextVAlignment::CENTER);
    label->setTextColor(kTextColour);
    // A text without a box of its own (a server's long reward message) wraps inside its
    // holder rather than running out of the panel.
    if (box.width <= 0.0f) {
        label->setMaxLineWidth(holder->getContentSize().width);
    }
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(GetParentPos(holder, engine::Vec2(0.5f, 0.5f)));
    holder->addChild(label);
}

void PopupClass::SetRewardContent() {
    // Only a reward the title screen holds is shown; an index outside its list shows none.
    if (g_nCompensateNotiCount < 0 ||
        static_cast<size_t>(g_nCompensateNotiCount) >= g_compensateInfo.size()) {
        base::log("PopupClass::SetRewardContent no reward %d of %zu", g_nCompensateNotiCount,
                  g_compensateInfo.size());
        return;
    }
    const COMPENSATEINFO& reward = g_compensateInfo[static_cast<size_t>(g_nCompensateNotiCount)];
    AddTextTo("img_txt_1", RewardText(reward, g_Iteminfo, IsKorean()), engine::Size());
}

void PopupClass::SetLevelUpContent() {
    Audio()->playEffect(kLevelUpEffect, false, 1.0f, 0.0f, 1.0f);
    // Levels are stored tenfold, so 120 is level 12.
    const int levelNow = static_cast<int>(g_pUserData->GetLevel() * 0.1);
    // With no earlier level set, both levels are the same. A stored 100 before and 120 now asks
    // LevelRewards about levels 10 and 12.
    const int levelBefore =
        g_levelBeforeLevelUp >= 0 ? static_cast<int>(g_levelBeforeLevelUp * 0.1) : levelNow;
    // Used once: a later level-up popup must not start from this game's level.
    g_levelBeforeLevelUp = -1;
    const std::vector<LevelReward> rewards = LevelRewards(*g_pUserData, levelBefore, levelNow);
    int paid = 0;
    for (const LevelReward& reward : rewards) {
        // The coin box shows the sum over all rewards, not only that of the last level reached.
        paid += reward.money;
    }
    if (engine::ui::Widget* coinBox =
            engine::ui::Helper::seekWidgetByName(m_panel, "img_coin_box")) {
        engine::Label* bonus = engine::Label::createWithBMFont(kBitmapFont, std::to_string(paid));
        bonus->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        bonus->setScale(0.6f);
        bonus->setPosition(GetParentPos(coinBox, engine::Vec2(0.5f, 0.5f)));
        coinBox->addChild(bonus);
        // More than one level reached: each level's reward under the sum.
        if (rewards.size() > 1) {
            engine::Label* breakdown = SetDefaultFont(
                LevelRewardBreakdown(rewards), kSystemFont, kBreakdownTextSize, engine::Size(),
                engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
            breakdown->setTextColor(kTextColour);
            breakdown->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
            breakdown->setPosition(GetParentPos(coinBox, engine::Vec2(0.5f, -0.15f)));
            coinBox->addChild(breakdown);
        }
    }
    if (engine::ui::Widget* ribbon = engine::ui::Helper::seekWidgetByName(m_panel, "img_ribbon")) {
        engine::Label* level =
            engine::Label::createWithBMFont(kBitmapFont, "LV. " + std::to_string(levelNow));
        level->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        level->setScale(0.8f);
        level->setPosition(GetParentPos(ribbon, engine::Vec2(0.5f, 0.5f)) +
                           engine::Vec2(0.0f, 30.0f));
        ribbon->addChild(level);
    }
}

void PopupClass::SetNoticeContent() {
    AddTextTo("img_txt", IsKorean() ? g_notifiInfo.textKorean : g_notifiInfo.textEnglish,
              engine::Size(520.0f, 250.0f));
}

void PopupClass::SetDailyContent() {
    AddTextTo("img_txt_1", AttendanceText(IsKorean()), engine::Size());
}

void PopupClass::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // Should this callback come again, the slide must not start twice: the state rules out a popup
    // that is ready or leaving, the action count one that is still sliding in.
    if (m_state != State::kEntering || m_panel->getNumberOfRunningActions() > 0) {
        return;
    }
    m_panel->runAction(
        engine::Sequence::create(engine::MoveTo::create(kEntryOvershootSeconds, kEntryOvershoot),
                                 engine::MoveTo::create(kEntrySettleSeconds, kShown),
                                 engine::CallFunc::create([this] { CallbackReadyPopup(); })));
}

// m_buttons is the list that BlockMultiTouchButton switches on and off, so a button that is not
// hooked here is left out of that guarding. Hook each button once.
void PopupClass::HookButton(engine::ui::Button* button, bool touchable) {
    HookTouches(button, this);
    button->setTouchEnabled(touchable);
    m_buttons.push_back(button);
}

// Runs at the end of the entry slide. The state changes last, when every button is hooked and the
// page home is known.
void PopupClass::CallbackReadyPopup() {
    HookButton(m_mainButton, true);
    if (m_info->secondCode != 0) {
        HookButton(GetButton(SecondButtonTag(m_kind)), true);
    }
    if (IsPagedKind()) {
        // On page 0 there is nothing to go back to, so this button starts without touch.
        HookButton(GetButton(SecondButtonTag(m_kind)), false);
        HookButton(GetButton(NextPageTag(m_kind)), true);
        // Read before any page has moved; both slide directions take their target from it.
        m_pageHome = GetPageWidget(0)->getPosition();
    }
    m_state = State::kReady;
}

void PopupClass::touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<engine::ui::Button*>(widget);
    // Drops touches that arrive during the entry or exit slide, even from a button that is still
    // enabled.
    if (!button || m_state != State::kReady) {
        return;
    }
    // Closing removes the popup from inside this handler: keep it alive until it returns.
    engine::RefPtr<PopupClass> keepAlive(this);
    switch (type) {
        case engine::ui::Widget::TouchEventType::BEGAN:
            // Holds the other buttons off while this one is pressed, so that two fingers cannot
            // set off two actions. They come back on a cancel, at the end of a page slide, or when
            // there is no page to turn to.
            if (GuardsOtherButtons()) {
                BlockMultiTouchButton(m_buttons, button, kTouchOffExceptSender);
            }
            break;
        case engine::ui::Widget::TouchEventType::CANCELED:
            if (GuardsOtherButtons()) {
                EnableButtons();
            }
            break;
        case engine::ui::Widget::TouchEventType::ENDED:
            OnTouchEnded(button);
            break;
        case engine::ui::Widget::TouchEventType::MOVED:
            break;
    }
}

// The main button also goes off for a page turn; EnableButtons brings it back when the slide ends.
void PopupClass::OnTouchEnded(engine::ui::Button* button) {
    // The main button answers once: a second quick press posts nothing more.
    m_mainButton->setTouchEnabled(false);
    // The second code is tested before the paging, so a kind with both would close on its second
    // button instead of turning back.
    const int tag = button->getTag();
    if (tag == MainButtonTag(m_kind)) {
        ClickSound();
        // The page buttons go quiet with it, so that no slide starts under the exit.
        BlockMultiTouchButton(m_buttons, nullptr, kTouchOffForAll);
        EndPopupAction(m_info->mainCode);
    } else if (m_info->secondCode != 0 && tag == SecondButtonTag(m_kind)) {
        ClickSound();
        BlockMultiTouchButton(m_buttons, nullptr, kTouchOffForAll);
        EndPopupAction(m_info->secondCode);
    } else if (IsPagedKind() && tag == NextPageTag(m_kind)) {
        NextPage(button);
    } else if (IsPagedKind() && tag == SecondButtonTag(m_kind)) {
        PreviousPage(button);
    }
}

// The pages lie stacked at the home position with page 0 on top: the next page slides the
// top page out to the right, the previous page brings back the last page that left.
void PopupClass::NextPage(engine::ui::Button* button) {
    Audio()->playEffect(kPageEffect, false, 1.0f, 0.0f, 1.0f);
    button->setTouchEnabled(false);
    // No slide starts on the last page, so no callback would switch the buttons on again; it has
    // to happen here.
    if (m_page >= m_info->pages - 1) {
        EnableButtons();
        return;
    }
    // The target lies two home distances to the right: a home x of 360 sends the page to 1080. The
    // height stays the same.
    GetPageWidget(m_page)->runAction(engine::Sequence::create(
        engine::MoveTo::create(kPageSlideSeconds, engine::Vec2(3.0f * m_pageHome.x, m_pageHome.y)),
        engine::CallFunc::create([this] { CallbackPageSlide(); })));
    m_pageSliding = true;
    // Counted up only after the slide was given its widget, since the page that leaves is the one
    // m_page named until now.
    ++m_page;
    ShowPageButtons();
}

void PopupClass::PreviousPage(engine::ui::Button* button) {
    Audio()->playEffect(kPageEffect, false, 1.0f, 0.0f, 1.0f);
    button->setTouchEnabled(false);
    // EnableButtons switches on every hooked button, the hidden previous button included, so page
    // 0 is guarded here as well; otherwise page -1 would be looked up.
    if (m_page <= 0) {
        EnableButtons();
        return;
    }
    // The page below the current number is the last one that left: from page 2, page 1 slides back
    // over it and m_page becomes 1.
    GetPageWidget(m_page - 1)
        ->runAction(
            engine::Sequence::create(engine::MoveTo::create(kPageSlideSeconds, m_pageHome),
                                     engine::CallFunc::create([this] { CallbackPageSlide(); })));
    m_pageSliding = true;
    --m_page;
    ShowPageButtons();
}

// Changes visibility only, not touch. With three pages, page 0 shows next, page 1 shows both and
// page 2 shows previous.
void PopupClass::ShowPageButtons() {
    GetButton(SecondButtonTag(m_kind))->setVisible(m_page > 0);
    GetButton(NextPageTag(m_kind))->setVisible(m_page < m_info->pages - 1);
}

void PopupClass::CallbackPageSlide() {
    m_pageSliding = false;
    EnableButtons();
}

void PopupClass::EnableButtons() {
    // Keeps the buttons off once the popup is leaving, should a page slide's callback still
    // arrive. Page slides run on the page widgets, so stopping the panel's actions does not end
    // them.
    if (m_state == State::kReady) {
        BlockMultiTouchButton(m_buttons, nullptr, kTouchOnForAll);
    }
}

void PopupClass::EndPopupAction(int code) {
    // Set before the slide starts, so that touchEvent ignores further presses and no second exit
    // can begin. The code travels in the callback and is posted only when the panel has gone.
    m_state = State::kLeaving;
    m_panel->stopAllActions();
    m_panel->runAction(engine::Sequence::create(
        engine::MoveTo::create(kExitWindUpSeconds, kExitWindUp),
        engine::MoveTo::create(kExitSeconds, kGone),
        engine::CallFunc::create([this, code] { CallbackEndPopup(code); })));
}

void PopupClass::CallbackEndPopup(int code) {
    // Removal may release the last reference to the popup, and this one keeps it valid until the
    // function returns. The code is posted first, while the popup is still in place.
    engine::RefPtr<PopupClass> keepAlive(this);
    PostPopupCode(popup_notification::kPopupClass, code);
    RemoveWithHolder(this, m_holder);
}

}  // namespace game
