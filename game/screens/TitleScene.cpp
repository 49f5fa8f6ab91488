/*
 * Runs the title screen from its fade-in through the start-up requests to the touch that opens the
 * ranking. init builds the widgets, the stars and the request objects, OpenTitle fades the
 * pictures in and then starts the version check, and the terms step leads on to the sign-in.
 * Popups report back through the notification centre, and Notification picks the next popup or
 * SetReadyTouch. The request objects are reached through globals but owned by this screen, so its
 * destructor has to detach and release them.
 */
#include "screens/TitleScene.h"

#include <cstdlib>

#include "app/AppClock.h"
#include "app/GameApplication.h"
#include "app/LoadingScene.h"
#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Language.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "host/JniBridge.h"
#include "net/CompensateProcess.h"
#include "net/ExchangeMeaning.h"
#include "net/ItemProcess.h"
#include "net/LevelProcess.h"
#include "net/NotifyProcess.h"
#include "net/OutsideWait.h"
#include "net/RankingProcess.h"
#include "net/RequestRunner.h"
#include "net/ServerEnv.h"
#include "net/StatisProcess.h"
#include "net/VersionProcess.h"
#include "screens/PopupClass.h"
#include "screens/PopupNotifications.h"
#include "screens/RankingScene.h"
#include "state/Globals.h"

namespace game {

namespace {

// The star positions are computed in this design space, not in the real window size.
constexpr float kDesignWidth = 720.0f;
constexpr float kDesignHeight = 1280.0f;
constexpr float kMessageScale = 0.5f;
constexpr float kMessageY = 300.0f;
constexpr float kProgressY = 250.0f;
constexpr int kLabelZOrder = 10;

// The starry band scrolls from (-720, 0) to (0, 0) in 30 s, then starts again.
constexpr float kBandSeconds = 30.0f;
// One design width to the left of the band's end position.
constexpr float kBandStartX = -720.0f;

constexpr float kTitleFadeSeconds = 1.0f;

// The terms step: the agreed widgets wait, then fade; the spinner turns once a second.
constexpr float kTermsFadeDelaySeconds = 0.5f;
constexpr float kTermsFadeSeconds = 0.5f;
constexpr float kSpinnerX = 360.0f;
constexpr float kSpinnerY = 440.0f;
constexpr int kSpinnerZOrder = 1000;

constexpr float kReviewDelaySeconds = 0.2f;
constexpr int kStarZOrder = 1;

constexpr const char* kStatisticsFixedField = "00000000";
constexpr const char* kWhiteStar = "android/textures/twinkle_white.png";
constexpr const char* kYellowStar = "android/textures/twinkle_yellow.png";

// lrand48 reduced to 0 .. n - 1.
long Random(long n) {
    // n must be above 0, since the remainder of a division by zero is undefined. lrand48 gives no
    // negative numbers, so the result needs no sign check.
    return lrand48() % n;
}

// The low bound is tested first, so it wins if the two bounds ever cross.
float Clamp(float value, float low, float high) {
    if (value < low) {
        return low;
    }
    return value > high ? high : value;
}

// The observer is added and removed through this same choice, so that onExit addresses the centre
// init registered with.
engine::NotificationCenter* Notifications() {
    return g_pNoti ? g_pNoti : engine::NotificationCenter::getInstance();
}

// The global stops pointing at this screen's object (a newer screen's object stays); the
// object is freed once no request of this screen can still read it.
template <class Process>
void ReleaseRequestObject(Process*& global, Process* own, bool inFlight) {
    if (global == own) {
        global = nullptr;
    }
    ReleaseWhenRequestEnds(own, inFlight);
}

// g_CurrentLanguage is a plain int, so the enum value is cast for the comparison.
bool IsKorean() {
    return g_CurrentLanguage == static_cast<int>(engine::LanguageType::KOREAN);
}

}  // namespace

// Returns null if either part could not be made, for instance when init finds no layout.
engine::Scene* TitleScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    TitleScene* layer = create();
    if (!scene || !layer) {
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

TitleScene* TitleScene::create() {
    return engine::createAutoreleased<TitleScene>();
}

// Image completions hold a weak reference to this flag, so one that arrives after the screen has
// gone finds it expired or false and does not touch the screen.
TitleScene::TitleScene() : m_alive(std::make_shared<bool>(true)) {}

// Repeats the closing of waits that onExit does, which also covers a screen destroyed without
// having been shown. The request objects go last, once it is known whether a request still uses
// them.
TitleScene::~TitleScene() {
    *m_alive = false;
    CloseHostWait();
    CloseLoadWait();
    if (m_touchListener) {
        // Matches the retain in SetReadyTouch. onExit takes the listener off the dispatcher but
        // leaves this reference.
        m_touchListener->release();
    }
    // A request still running reads its family object: such an object is freed only after
    // that request (only when the application ends mid-request).
    const bool inFlight = m_bRequestRunning && !IsRequestFinished();
    if (inFlight) {
        base::log("TitleScene::~TitleScene a request is still running; its objects are kept");
    }
    // The global is passed by reference and may be cleared, while the member tells which object is
    // this screen's own.
    ReleaseRequestObject(g_versionProcess, m_versionProcess, inFlight);
    ReleaseRequestObject(g_itemProcess, m_itemProcess, inFlight);
    ReleaseRequestObject(g_levelProcess, m_levelProcess, inFlight);
    ReleaseRequestObject(g_notifiProcess, m_notifiProcess, inFlight);
    ReleaseRequestObject(g_compensateProcess, m_compensateProcess, inFlight);
    ReleaseRequestObject(g_rankingProcess, m_rankingProcess, inFlight);
}

bool TitleScene::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName("TitleScene");
    // This has to succeed before the steps below, which use the layout's widgets without testing
    // them.
    if (!InitJson()) {
        return false;
    }
    // A cold start: the record holds nothing from an earlier title screen of this process.
    g_UserData = UserData();
    // The catalogue and reward lists are filled by appending, so leftovers would shift the item
    // positions and show old rewards again.
    g_Iteminfo.clear();
    g_compensateInfo.clear();
    g_notifiInfo = NOTIFYINFO();

    // The global is what the result checks read, and the member remembers ownership. If a newer
    // screen replaces the global, the destructor can still release the right object.
    g_versionProcess = m_versionProcess = new CVersionProcess();
    g_itemProcess = m_itemProcess = new CItemProcess();
    g_levelProcess = m_levelProcess = new CLevelProcess();
    g_notifiProcess = m_notifiProcess = new CNotifyProcess();
    g_compensateProcess = m_compensateProcess = new CCompensateProcess();
    // Seeded before the first stars are made below, as they draw their picture, place and timing
    // from lrand48.
    srand48(static_cast<long>(CurrentTimeSeconds()));

    PlayBGM(kMenuMusic, true);
    engine::AudioEngine::getInstance()->setEffectsVolume(g_bSoundEffect ? 1.0f : 0.0f);

    m_bTermsAgreed = engine::UserDefault::getInstance()->getBoolForKey(kTermsAgreedKey, false);
    CreateLabels();
    StartStarBand();
    // A player who agreed earlier does not see the terms widgets; ShowTermsStep is what turns them
    // on again.
    if (m_bTermsAgreed) {
        m_personalCheck->setEnabled(false);
        m_personalCheck->setVisible(false);
        m_viewPersonalButton->setEnabled(false);
        m_viewPersonalButton->setVisible(false);
    }
    // The callback captures this screen, so the observer must be removed before the screen goes;
    // onExit does that.
    Notifications()->addObserver(this, popup_notification::kPopupClass,
                                 [this](const std::string& payload) { Notification(payload); });
    FillStatisticsFields();
    for (int i = 0; i < kTwinkleStarCount; ++i) {
        // The first stars are spread over the screen, whereas later ones come in from the left
        // edge.
        SetTwinkleAction(true);
    }
    return true;
}

bool TitleScene::InitJson() {
    m_root = engine::ui::LayoutReader::widgetFromJsonFile(kLayoutFile);
    if (!m_root) {
        base::log("TitleScene::InitJson no layout %s", kLayoutFile);
        return false;
    }
    addChild(m_root);
    m_imgStar = engine::ui::Helper::seekWidgetByName(m_root, "img_star");
    m_imgTitle = engine::ui::Helper::seekWidgetByName(m_root, "img_title");
    m_panelTitleStar = engine::ui::Helper::seekWidgetByName(m_root, "panel_title_star");
    // The cast gives null both for a missing widget and for one of another type, so the check
    // below catches a layout that changed either.
    m_personalCheck = dynamic_cast<engine::ui::CheckBox*>(
        engine::ui::Helper::seekWidgetByName(m_root, "cb_personal"));
    m_viewPersonalButton = dynamic_cast<engine::ui::Button*>(
        engine::ui::Helper::seekWidgetByName(m_root, "bt_view_personal"));
    if (!m_imgStar || !m_imgTitle || !m_panelTitleStar || !m_personalCheck ||
        !m_viewPersonalButton) {
        base::log("TitleScene::InitJson %s lacks one of its named widgets", kLayoutFile);
        return false;
    }
    return true;
}

void TitleScene::CreateLabels() {
    // Without a known window width the centre falls back to 720 * 0.5 = 360.
    const float centreX = g_wSize.width > 0.0f ? g_wSize.width * 0.5f : kDesignWidth * 0.5f;
    m_messageLine =
        engine::Label::createWithBMFont(kMessageFont, "", engine::TextHAlignment::CENTER);
    m_progressLine =
        engine::Label::createWithBMFont(kMessageFont, "", engine::TextHAlignment::CENTER);
    // Both lines start empty and share one look; they differ just in height, set below.
    for (engine::Label* label : {m_messageLine, m_progressLine}) {
        label->setScale(kMessageScale);
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        addChild(label, kLabelZOrder);
    }
    m_messageLine->setPosition(centreX, kMessageY);
    m_progressLine->setPosition(centreX, kProgressY);
}

void TitleScene::StartStarBand() {
    // Place jumps back without being seen as movement, which closes the loop. The first pass
    // starts wherever the layout put the panel.
    m_panelTitleStar->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveTo::create(kBandSeconds, engine::Vec2(0.0f, 0.0f)),
                                 engine::Place::create(engine::Vec2(kBandStartX, 0.0f)))));
}

void TitleScene::FillStatisticsFields() {
    // The version goes to both the statistics service and the server environment, so a change to
    // it must reach both.
    g_statisSrv.SetFixedField(kStatisticsFixedField);
    g_statisSrv.SetAppVersion(g_strVersionName);
    g_SrvEnv.SetAppVersion(g_strVersionName.c_str());
}

// Makes one star with two independent actions: a single crossing to the right that ends in
// CallbackSprite, and an endless blinking.
void TitleScene::SetTwinkleAction(bool initial) {
    engine::Sprite* star = engine::Sprite::create(Random(2) == 0 ? kWhiteStar : kYellowStar);
    // A missing picture ends this star's chain, because the replacement is made by the callback of
    // a star that existed.
    if (!star) {
        return;
    }
    const float w = star->getContentSize().width * 0.5f;
    const float h = star->getContentSize().height * 0.5f;
    // Keeps the unscaled picture fully inside the height. With a half height of 20, a draw of 5
    // becomes 20 and a draw of 1275 becomes 1260.
    const float y =
        Clamp(static_cast<float>(Random(static_cast<long>(kDesignHeight))), h, kDesignHeight - h);
    // Half a width left of the edge places a centred star just out of sight. The first stars get a
    // place on the screen instead.
    float x = -w;
    float startDelay = 0.0f;
    if (initial) {
        x = Clamp(static_cast<float>(Random(static_cast<long>(kDesignWidth))), w, kDesignWidth - w);
    } else {
        // Gives 0 to 2.0 seconds in steps of 0.1, so replacements do not enter in a visible
        // rhythm.
        startDelay = static_cast<float>(Random(21)) * 0.1f;
    }
    m_root->addChild(star, kStarZOrder);
    star->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    star->setPosition(x, y);
    // Starting at no size and no opacity lets the first blink grow the star instead of popping it
    // in.
    star->setScale(0.0f);
    star->setOpacity(0);
    star->setRotation(static_cast<float>(Random(91)));

    // Stars that start in the right half have less of the screen left to cross.
    const float travelSeconds =
        static_cast<float>(x > kDesignWidth * 0.5f ? Random(3) + 5 : Random(16) + 5);
    // The target is half a width past the right edge, so the star has left the screen before it is
    // removed.
    star->runAction(engine::Sequence::create(
        engine::DelayTime::create(startDelay),
        engine::MoveTo::create(travelSeconds, engine::Vec2(kDesignWidth + w, y)),
        engine::CallFunc::create([this, star] { CallbackSprite(star); })));

    // A blink lasts 0.5 to 1.0 seconds each way, between a bright scale of 0.3 to 0.5 and a dim
    // one of 0.1 to 0.2, followed by a rest of up to 0.5 seconds.
    const float blinkSeconds = static_cast<float>(Random(6) + 5) * 0.1f;
    const float brightScale = static_cast<float>(Random(3) + 3) * 0.1f;
    const float dimScale = static_cast<float>(Random(2) + 1) * 0.1f;
    const float restSeconds = static_cast<float>(Random(6)) * 0.1f;
    star->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(blinkSeconds, brightScale),
                              engine::FadeIn::create(blinkSeconds)),
        engine::Spawn::create(engine::ScaleTo::create(blinkSeconds, dimScale),
                              engine::FadeOut::create(blinkSeconds)),
        engine::DelayTime::create(restSeconds))));
}

// Each star that finishes is replaced by one new star, which keeps their number steady.
void TitleScene::CallbackSprite(engine::Sprite* star) {
    // The blinking repeats forever and has no end of its own, so it is stopped here. The star must
    // not be used after the removal on the next line.
    star->stopAllActions();
    star->removeFromParent();
    SetTwinkleAction(false);
}

void TitleScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // The opening waits for the transition to finish, so the fade-in is not spent while the screen
    // is still coming in.
    OpenTitle();
}

void TitleScene::OpenTitle() {
    m_imgStar->setOpacity(0);
    m_imgTitle->setOpacity(0);
    // The fades are nested to run one after the other: the star picture for one second, the title
    // for another, and then the version check.
    m_imgStar->runAction(engine::Sequence::create(
        engine::FadeIn::create(kTitleFadeSeconds), engine::CallFunc::create([this] {
            m_imgTitle->runAction(engine::Sequence::create(
                engine::FadeIn::create(kTitleFadeSeconds),
                engine::CallFunc::create([this] { StartVersionCheck(); })));
        })));
}

void TitleScene::StartVersionCheck() {
    ShowMessage(title_text::kVersionCheck);
    // StartAndPoll pairs the request with the method that reads its answer. CheckVersion chooses
    // the step after it.
    StartAndPoll(GetVersion, &TitleScene::CheckVersion);
}

void TitleScene::onExit() {
    // From here on a popup's message no longer reaches this screen.
    Notifications()->removeObserver(this, popup_notification::kPopupClass);
    if (m_touchListener) {
        getEventDispatcher()->removeEventListener(m_touchListener);
    }
    // A wait left open would outlast the screen that was waiting, so leaving closes both kinds.
    CloseHostWait();
    CloseLoadWait();
    engine::Layer::onExit();
}

// --- the terms step ------------------------------------------------------------------------

void TitleScene::ShowTermsStep() {
    // Empties the message line while the player reads the terms; CallbackPersonalInfoAgree fills
    // it again with the sign-in text.
    m_messageLine->setString("");
    m_personalCheck->setEnabled(true);
    m_personalCheck->setVisible(true);
    m_personalCheck->addEventListener(
        [this](engine::ui::CheckBox*, engine::ui::CheckBox::EventType type) {
            // Clearing the box is no answer; only selecting it agrees.
            if (type == engine::ui::CheckBox::EventType::SELECTED) {
                OnPersonalChecked();
            }
        });
    m_viewPersonalButton->setEnabled(true);
    m_viewPersonalButton->setVisible(true);
    m_viewPersonalButton->setPressedActionEnabled(true);
    m_viewPersonalButton->addTouchEventListener(
        [this](engine::ui::Widget*, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::ENDED) {
                // Both widgets stop taking touches while the terms popup is open, so it cannot be
                // opened twice or agreed to underneath. The kTermsClosed message turns them on
                // again.
                SetTermsTouchable(false);
                ShowPopup(7);
            }
        });
}

void TitleScene::SetTermsTouchable(bool touchable) {
    m_personalCheck->setTouchEnabled(touchable);
    m_viewPersonalButton->setTouchEnabled(touchable);
}

void TitleScene::OnPersonalChecked() {
    m_spinner = engine::Sprite::create(kSpinnerPicture);
    // The spinner is decoration: if its picture is missing, the agreement goes on without it.
    if (m_spinner) {
        m_spinner->setColor(engine::Color3B::WHITE);
        m_spinner->setPosition(kSpinnerX, kSpinnerY);
        m_spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
        addChild(m_spinner, kSpinnerZOrder);
    }
    // Touches are turned off for the whole fade, since a second selection would reset the fade
    // count and start the fades again.
    SetTermsTouchable(false);
    // Must equal the number of widgets in the loop below, because each one counts this down once
    // when its fade ends.
    m_nPendingFades = 2;
    for (engine::ui::Widget* widget : {static_cast<engine::ui::Widget*>(m_personalCheck),
                                       static_cast<engine::ui::Widget*>(m_viewPersonalButton)}) {
        widget->runAction(engine::Sequence::create(
            engine::DelayTime::create(kTermsFadeDelaySeconds),
            engine::FadeOut::create(kTermsFadeSeconds),
            engine::CallFunc::create([this] { CallbackPersonalInfoAgree(); })));
    }
}

void TitleScene::CallbackPersonalInfoAgree() {
    --m_nPendingFades;
    // Both fades end after 0.5 + 0.5 = 1 second and call this in turn. The count goes 2, 1, 0 and
    // the sign-in starts on the second call only.
    if (m_nPendingFades == 0) {
        ShowMessage(title_text::kSignIn);
        GPGSLogin();
    }
}

// --- popups --------------------------------------------------------------------------------

void TitleScene::ShowPopup(int kind) {
    // The kind must be set before the popup is created, because createScene takes no argument and
    // this global is what carries it.
    g_nPopupIndex = kind;
    engine::Scene* popup = PopupClass::createScene();
    if (!popup) {
        base::log("TitleScene::ShowPopup no popup of kind %d", kind);
        return;
    }
    addChild(popup, PopupClass::kZOrder, PopupClass::kTag);
}

void TitleScene::FailNetwork(const char* what, const CBaseProcess* process) {
    // The process adds the failure's meaning to the log. The popup opens with or without it.
    if (process) {
        base::log("TitleScene %s failed: network popup (%s)", what,
                  ExchangeFailureMeaning(*process, g_bCheckError).c_str());
    } else {
        base::log("TitleScene %s failed: network popup", what);
    }
    ShowPopup(4);
}

void TitleScene::Notification(const std::string& payload) {
    namespace code = popup_notification;
    // atoi turns text without leading digits into 0 instead of failing, and values without a case
    // below are ignored.
    const int value = std::atoi(payload.c_str());
    switch (value) {
        case code::kUpdateConfirmed:
            // The store page opens after a short delay, not inside the popup's own message. The
            // callback captures nothing of this screen.
            scheduleOnce(
                [](float) {
                    JniBridge::showReview();
                    EndGame();
                },
                kReviewDelaySeconds, "TitleScene::OpenStorePage");
            break;
        case code::kNetworkClosed:
            EndGame();
            break;
        case code::kTermsClosed:
            SetTermsTouchable(true);
            break;
        case code::kAttendanceClosed:
            if (m_bNoticePresent) {
                ShowPopup(9);
            } else {
                // With no notice to show, the step after it is entered as though a notice had just
                // been closed, so the choice between rewards and the touch prompt stays in one
                // place.
                Notification(std::to_string(code::kNoticeClosed));
            }
            break;
        case code::kNoticeClosed:
            if (!g_compensateInfo.empty()) {
                // Counting starts at the first reward, and this must be set before OpenRewardPopup
                // reads it.
                g_nCompensateNotiCount = 0;
                OpenRewardPopup();
            } else {
                SetReadyTouch();
            }
            break;
        case code::kRewardClosed:
            // With two rewards, closing the first moves the count from 0 to 1 and opens the
            // second; closing that one makes it 2, which ends the chain.
            ++g_nCompensateNotiCount;
            // The sign is tested before the cast, as a negative count would turn into a huge
            // unsigned one.
            if (g_nCompensateNotiCount >= 0 &&
                static_cast<std::size_t>(g_nCompensateNotiCount) < g_compensateInfo.size()) {
                OpenRewardPopup();
            } else {
                SetReadyTouch();
            }
            break;
        default:
            break;
    }
}

// --- the touch that starts the game --------------------------------------------------------

void TitleScene::SetReadyTouch() {
    // The last step before the game. It can run again without harm to the labels or the listener:
    // the pointers are cleared after removal and the listener is made once.
    ShowMessage(title_text::kTouchPrompt);
    if (m_progressLine) {
        m_progressLine->removeFromParent();
        m_progressLine = nullptr;
    }
    // Nothing is awaited any more: the spinner of the terms step goes with the waiting.
    if (m_spinner) {
        m_spinner->removeFromParent();
        m_spinner = nullptr;
    }
    m_messageLine->setScale(0.75f);
    m_messageLine->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeOut::create(0.5f), engine::FadeIn::create(0.5f))));
    if (!m_touchListener) {
        m_touchListener = engine::EventListenerTouchOneByOne::create();
        // Keeps the listener alive for as long as the member points at it; the destructor gives
        // this reference back.
        m_touchListener->retain();
        m_touchListener->setSwallowTouches(true);
        // The touch is accepted wherever it falls, and the game starts on its end.
        m_touchListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
        m_touchListener->onTouchEnded = [this](engine::Touch*, engine::Event*) { StartGame(); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touchListener, this);
    }
    // Unlocked last, when the prompt and the listener are both in place.
    m_bTouchLocked = false;
}

void TitleScene::StartGame() {
    // The lock makes the first touch count once; without it a second touch would replace the scene
    // again while the change is under way.
    if (m_bTouchLocked) {
        return;
    }
    // The prompt may be half faded at this moment, so the blinking is stopped and full opacity
    // restored.
    m_messageLine->stopAllActions();
    m_messageLine->setOpacity(255);
    m_bTouchLocked = true;
    JniBridge::KeepScreen(false);
    engine::Director::getInstance()->replaceScene(LoadingScene<RankingScene>::scene());
}

// --- shared steps --------------------------------------------------------------------------

void TitleScene::ShowMessage(const title_text::StepText& text) {
    // The language is looked up for each message, and languages other than Korean get the English
    // text.
    m_messageLine->setString(IsKorean() ? text.korean : text.english);
}

// The host's answer closes its wait itself when it arrives (host/HostCallbacks.cpp).
void TitleScene::OpenHostWait(OutsideAnswerWait& wait) {
    wait.Open();
}

void TitleScene::CloseHostWait() {
    // The sign-in and the push id have separate waits, and both are closed without asking which
    // one is open.
    g_signInAnswerWait.Close();
    g_pushIdAnswerWait.Close();
}

}  // namespace game
