// Building the game screen, the ready banner and the start of play.

#include <cstdlib>

#include "app/AppClock.h"
#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/events/NotificationCenter.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/Label.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/UI.h"
#include "play/GameLayer.h"
#include "play/ParticleCache.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr const char* kLayoutFile = "android/json/play_ui.json";
constexpr const char* kStatisFont = "android/fonts/in_statis_font.fnt";
constexpr const char* kTimeFont = "android/fonts/time_font.fnt";
constexpr const char* kUseCountFont = "android/fonts/out_statis_font.fnt";
constexpr const char* kGreySlotPicture = "android/textures/item_radial_progress.png";
constexpr float kScoreLabelScale = 0.7f;
constexpr float kMoneyLabelScale = 0.6f;
constexpr float kTimeLabelScale = 0.7f;
constexpr int kTimeLabelZ = 6;
constexpr int kBannerZ = 11;
// Out of 255, so the picture beneath stays visible through the grey.
constexpr uint8_t kGreySlotOpacity = 63;
// Shared by init, which adds an observer for each name, and onExit, which removes them; a name
// added here is covered in both places.
constexpr const char* kNotificationNames[] = {"GameResultPopup", "PopupPause", "PopupClass"};

// A missing widget is logged and returned as null, and so is a search without a root. Callers have
// to check the result before using it.
engine::ui::Widget* FindWidget(engine::ui::Widget* root, const char* name) {
    engine::ui::Widget* widget = root ? engine::ui::Helper::seekWidgetByName(root, name) : nullptr;
    if (!widget) {
        base::log("GameLayer::InitJson no widget \"%s\" in %s", name, kLayoutFile);
    }
    return widget;
}

void SetMusicVolumeByOption(float volumeWhenOn) {
    // With the music option off the volume is left as it is, so neither the ready banner nor its
    // end can turn the music up.
    if (g_bSoundBGM) {
        engine::AudioEngine::getInstance()->setBackgroundMusicVolume(volumeWhenOn);
    }
}

}  // namespace

GameLayer* GameLayer::create() {
    return engine::createAutoreleased<GameLayer>();
}

// If the layer cannot be made the scene is still returned, only without the layer in it, so a
// scene that is not null does not prove that the game was built.
engine::Scene* GameLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    GameLayer* layer = create();
    if (scene && layer) {
        scene->addChild(layer);
    }
    return scene;
}

GameLayer::~GameLayer() {
    // A screen that was built but never entered still observes its notifications.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

// The order matters: InitJson finds the widgets and makes the labels that InitValue fills, and
// InitItemSlot needs the loaded layout for its slots and pictures. Play itself does not start here
// but in StartGame, after the ready banner.
bool GameLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName("GameLayer");
    // The cast leaves whole seconds, so two games built within the same second start from the same
    // seed.
    srand48(static_cast<long>(CurrentTimeSeconds()));
    DrawColourPermutation();

    engine::AudioEngine::getInstance()->stopBackgroundMusic();
    PlayBGM("android/sound/bgm_play.ogg", true);

    engine::Layer* holder = engine::Layer::create();
    addChild(holder);
    m_rootLayout = engine::ui::LayoutReader::widgetFromJsonFile(kLayoutFile);
    if (!m_rootLayout) {
        base::log("GameLayer::init cannot load %s", kLayoutFile);
        return false;
    }
    holder->addChild(m_rootLayout);
    InitJson();
    // The board is the one widget the screen cannot do without. The time bar, timer box and ready
    // cover may be missing and are checked where they are used.
    if (!m_boardNode) {
        return false;
    }
    InitValue();
    InitItemSlot();
    PreloadPictures();
    SetGame();
    // Has to follow InitValue, which clears the flag. It stays set through the ready banner until
    // StartGame releases it.
    m_busy = true;

    for (const char* name : kNotificationNames) {
        // The callback holds a plain pointer to this layer, so it must not outlive it; onExit and
        // the destructor both remove the observers.
        g_pNoti->addObserver(this, name,
                             [this](const std::string& payload) { Notification(payload); });
    }
    return true;
}

void GameLayer::PreloadPictures() {
    // Play shows these at its first chain, clear, bomb or coin; loading them now keeps that
    // first frame as cheap as any other.
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // The picture sets are loaded in every piece colour, so no colour has to be read from storage
    // when it is first shown in one of them.
    for (int set : {0, 1, GameObject::kBombPictureSet}) {
        for (int kind = 0; kind < kPieceColours; ++kind) {
            cache->addImage(GameObject::PicturePath(set, kind));
        }
    }
    for (const char* file :
         {"android/textures/coin_0.png", "android/textures/coin_1.png",
          "android/textures/coin_2.png", "android/textures/img_flag.png",
          "android/textures/blackhole.png", "android/textures/bar_timeout.png",
          "android/textures/bar_bonustime.png", "android/textures/bar_start.png"}) {
        cache->addImage(file);
    }
    PreloadGameParticles();
    // The chain label and the floating points use their font for the first time mid-play.
    engine::BMFontConfiguration::getOrLoad("android/fonts/in_game_star_score_font.fnt");
}

// The score and coin labels become children of their bars and move with them. The time label is a
// child of the root layout instead, where its own z order applies.
void GameLayer::InitJson() {
    m_boardNode = FindWidget(m_rootLayout, "img_gameboard");
    m_timeBar = dynamic_cast<engine::ui::LoadingBar*>(FindWidget(m_rootLayout, "pg_limit_timer"));
    m_readyCover = FindWidget(m_rootLayout, "img_bg_ready");
    m_timerBox = FindWidget(m_rootLayout, "img_timer_box");

    engine::ui::Widget* scoreBar = FindWidget(m_rootLayout, "img_score_bar");
    engine::ui::Widget* coinBar = FindWidget(m_rootLayout, "img_coin_bar");
    m_scoreLabel =
        engine::Label::createWithBMFont(kStatisFont, "0", engine::TextHAlignment::CENTER);
    m_moneyLabel =
        engine::Label::createWithBMFont(kStatisFont, "0", engine::TextHAlignment::CENTER);
    m_timeLabel = engine::Label::createWithBMFont(kTimeFont, "0", engine::TextHAlignment::CENTER);
    const struct {
        engine::Label* label;
        engine::Node* parent;
        float scale;
    } labels[] = {{m_scoreLabel, scoreBar, kScoreLabelScale},
                  {m_moneyLabel, coinBar, kMoneyLabelScale}};
    for (const auto& entry : labels) {
        if (!entry.label) {
            continue;
        }
        entry.label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        entry.label->setScale(entry.scale);
        if (entry.parent) {
            // The fractions 0.5 and 0.5 ask for the middle of the bar, which matches the label's
            // middle anchor.
            entry.label->setPosition(GetParentPos(entry.parent, engine::Vec2(0.5f, 0.5f)));
            entry.parent->addChild(entry.label);
        }
    }
    if (m_timeLabel) {
        m_timeLabel->setAdditionalKerning(0.0f);
        m_timeLabel->setScale(kTimeLabelScale);
        m_timeLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        if (m_timerBox) {
            // Copies the box's position unchanged, which fits as long as the box's parent shares
            // the root layout's coordinates.
            m_timeLabel->setPosition(m_timerBox->getPosition());
        }
        m_rootLayout->addChild(m_timeLabel, kTimeLabelZ);
    }

    if (m_boardNode) {
        // The board's upper edge is the reference for GetCellScreenPoint, which counts rows
        // downwards from it.
        m_boardTop = GetObjectTopPos(m_boardNode);
        m_boardBottom = GetObjectBottomPos(m_boardNode);
    }
}

// Resets the counters and flags of a game and puts the starting values on the display. It needs
// the widgets and labels from InitJson, and init must set m_busy again afterwards.
void GameLayer::InitValue() {
    UserData* user = g_pUserData;
    user->SetGameCombo(0);
    user->SetGameExp(0);
    user->SetGameMoney(0);
    user->SetGameScore(0);
    user->SetNowGameMoney(0);
    user->SetNowGameScore(0);
    user->SetGameMakeBombCount(0);
    // The gaps are what the displays still have to count up; a new game starts with none.
    user->SetScoreGap(0);
    user->SetMoneyGap(0);

    // The time is kept in tenths of a second: a limit of 600 is shown as 60. The item's value and
    // the bonus for the player's level are added together.
    user->SetLimitTime(user->GetUseItem_2() +
                       user->GetUserLevelPlusTime(user->GetUserLevelPlusTimeLevel() / 10));
    // Starts equal to the limit, which is why the time bar can be set to 100 percent below.
    user->SetRemainTime(user->GetLimitTime());

    m_basePieceScore = kBasePieceScore;
    m_tracing = m_busy = m_resolving = m_timeUp = false;
    m_sumMoneyPending = m_bombMaking = m_endBombsUsed = m_gameOver = false;
    m_scoreCounting = m_moneyCounting = m_freezeRunning = m_shuffleRunning = false;
    m_detonationResult = false;
    m_piecesPending = m_piecesFalling = m_hintsBlinking = m_linesPending = m_coinsFlying = 0;
    m_chainLabelTag = kChainLabelTag;
    m_touchEffect = nullptr;
    m_coinTarget = engine::Vec2(630.0f, 1076.0f);

    if (m_scoreLabel) {
        m_scoreLabel->setString("0");
    }
    if (m_moneyLabel) {
        m_moneyLabel->setString("0");
    }
    // Keeps the whole second that is on the label; the cast drops the tenths, so 605 also shows
    // 60.
    m_shownSeconds = static_cast<int>(user->GetRemainTime() * 0.1f);
    if (m_timeLabel) {
        m_timeLabel->setString(std::to_string(m_shownSeconds));
    }
    if (m_timeBar) {
        m_timeBar->setPercent(100.0f);
    }

    if (m_boardNode) {
        // Height of the board's lower edge in its parent, assuming the board is anchored in its
        // middle: at y 600 with a height of 800 it is 200. BoardToRoot and the bomb's effect add
        // it to board positions.
        m_boardBottomOffset =
            m_boardNode->getPositionY() - m_boardNode->getContentSize().height * 0.5f;
    }
}

void GameLayer::InitItemSlot() {
    // Bounded by both the slots on screen and the length of the list, so a shorter list simply
    // leaves the remaining slots untouched.
    for (int slot = 0; slot < kSlots && slot < static_cast<int>(g_vtSlotIndex.size()); ++slot) {
        const int item = g_vtSlotIndex[static_cast<size_t>(slot)];
        engine::ui::Widget* slotWidget = GetItemSlot(slot);
        // A negative number marks a slot without an item.
        if (item < 0 || !slotWidget) {
            continue;
        }
        // Items 3 and 4 are the ones the player can press during play, so their slot tags are
        // remembered. Use counts are kept tenfold: 30 stands for three uses and 10 for one. The
        // change must come before the count is read below, or the slot would show the old number.
        if (item == 3) {
            m_shuffleSlotTag = kFirstSlotTag + slot;
            g_pUserData->ChangeUseItemCount(3, 30);
        } else if (item == 4) {
            m_freezeSlotTag = kFirstSlotTag + slot;
            g_pUserData->ChangeUseItemCount(4, 10);
        }

        // The layout holds a model picture for each item under its own tag. The slot gets a copy,
        // made visible and centred, and the model stays where it is.
        auto* model = dynamic_cast<engine::ui::Widget*>(
            engine::ui::Helper::seekWidgetByTag(m_rootLayout, kItemPictureTagBase + item));
        if (model) {
            engine::ui::Widget* picture = model->clone();
            picture->setVisible(true);
            picture->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
            picture->setPosition(GetParentPos(slotWidget, engine::Vec2(0.5f, 0.5f)));
            // Sits at z 1, below the grey picture that SetDisableItemSlot adds at z 2.
            slotWidget->addChild(picture, 1);
        }

        const int uses = g_pUserData->GetUseItemCount(item);
        // An item with no uses left gets the grey cover and no number.
        if (uses < 1) {
            SetDisableItemSlot(slotWidget);
        } else {
            AddUseCountBadge(slotWidget, uses);
        }
    }
}

// The count comes in tenfold and is divided for display, so 30 is written as 3. A slot without a
// badge node is left unchanged.
void GameLayer::AddUseCountBadge(engine::ui::Widget* slot, int countTenfold) {
    engine::Node* badge = slot->getChildByTag(kBadgeTag);
    if (!badge) {
        return;
    }
    badge->setVisible(true);
    engine::Label* label = engine::Label::createWithBMFont(
        kUseCountFont, std::to_string(countTenfold / 10), engine::TextHAlignment::CENTER);
    if (!label) {
        return;
    }
    label->setScale(0.5f);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setPosition(GetParentPos(badge, engine::Vec2(0.5f, 0.5f)));
    badge->addChild(label, 0, 0);
}

// Only lays a grey picture over the slot; it does not change whether the slot takes touches.
// StartGame enables those separately.
void GameLayer::SetDisableItemSlot(engine::ui::Widget* slot) {
    if (!slot) {
        return;
    }
    engine::Sprite* grey = engine::Sprite::create(kGreySlotPicture);
    if (!grey) {
        return;
    }
    grey->setOpacity(kGreySlotOpacity);
    grey->setPosition(GetParentPos(slot, engine::Vec2(0.5f, 0.5f)));
    slot->addChild(grey, 2);
}

void GameLayer::onEnter() {
    engine::Layer::onEnter();
    m_touchListener = engine::EventListenerTouchOneByOne::create();
    // A touch that onTouchBegan accepts is not passed on to listeners behind this layer.
    m_touchListener->setSwallowTouches(true);
    m_touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return onTouchBegan(t, e);
    };
    m_touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) {
        onTouchMoved(t, e);
    };
    m_touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) {
        onTouchEnded(t, e);
    };
    // Ties the listener's priority to this layer's place in the scene graph, so nodes drawn above
    // it get a touch first.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touchListener, this);
    SetKeyboard();
}

// Undoes onEnter and also takes away the observers that init added. The pointers are cleared after
// removal so that a second call finds nothing left to remove.
void GameLayer::onExit() {
    if (m_touchListener) {
        getEventDispatcher()->removeEventListener(m_touchListener);
        m_touchListener = nullptr;
    }
    RemoveKeyboard();
    for (const char* name : kNotificationNames) {
        g_pNoti->removeObserver(this, name);
    }
    engine::Layer::onExit();
}

void GameLayer::SetKeyboard() {
    // Removing the old listener first keeps it at one. Otherwise a second call would overwrite the
    // pointer and leave the earlier listener registered, and one key release would be handled
    // twice.
    RemoveKeyboard();
    m_keyboardListener = engine::EventListenerKeyboard::create();
    m_keyboardListener->onKeyReleased = [this](engine::KeyCode key, engine::Event* e) {
        onKeyReleased(key, e);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_keyboardListener, this);
}

void GameLayer::RemoveKeyboard() {
    if (m_keyboardListener) {
        getEventDispatcher()->removeEventListener(m_keyboardListener);
        m_keyboardListener = nullptr;
    }
}

// The banner waits for the scene transition to end, so its drop and its sound are not lost behind
// the change of screens.
void GameLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    SetReady();
}

void GameLayer::SetReady() {
    PlayEffectSound("android/sound/effect_ready.ogg");
    // The music is lowered for the banner and its sounds; FinishBar brings it back.
    SetMusicVolumeByOption(0.2f);

    engine::Sprite* banner = engine::Sprite::create("android/textures/bar_ready.png");
    if (!banner) {
        // Without the banner's picture play starts at once.
        StartGame();
        // FinishBar is not reached on this path, so the volume is restored here.
        SetMusicVolumeByOption(1.0f);
        return;
    }
    const float bannerHeight = banner->getContentSize().height;
    banner->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // With the anchor in the middle, half the banner's height above the screen's top edge puts it
    // just out of sight.
    banner->setPosition(g_halfWidth, g_wSize.height + bannerHeight / 2);
    m_rootLayout->addChild(banner, kBannerZ);

    using namespace engine;
    // Half a second to drop in, half a second to wait, four moves of 20 units that cancel out,
    // another wait and the way out below the screen: 2.4 seconds before StartGame runs. FinishBar
    // comes last because it removes the banner that this very sequence is running on.
    banner->runAction(Sequence::create(
        MoveTo::create(0.5f, g_halfScreen), DelayTime::create(0.5f),
        CallFunc::create([this, banner] {
            ChangeTexture(banner, "android/textures/bar_start.png");
            PlayEffectSound("android/sound/effect_start.ogg");
        }),
        MoveBy::create(0.1f, Vec2(0, 20)), MoveBy::create(0.1f, Vec2(0, -20)),
        MoveBy::create(0.1f, Vec2(0, 20)), MoveBy::create(0.1f, Vec2(0, -20)),
        DelayTime::create(0.5f), MoveTo::create(0.5f, Vec2(g_halfWidth, -bannerHeight / 2)),
        CallFunc::create([this] { StartGame(); }),
        CallFunc::create([this, banner] { FinishBar(banner); })));
}

void GameLayer::ChangeTexture(engine::Sprite* sprite, const std::string& file) {
    if (sprite) {
        sprite->setTexture(file);
    }
}

void GameLayer::PlayEffectSound(const std::string& file) {
    engine::AudioEngine::getInstance()->playEffect(file);
}

void GameLayer::FinishBar(engine::Node* banner) {
    SetMusicVolumeByOption(1.0f);
    if (banner) {
        banner->removeFromParent();
    }
}

// Opens the screen to the player: the menu button and the item slots take touches, the timed
// checks begin and m_busy is released at the end.
void GameLayer::StartGame() {
    if (auto* menu = dynamic_cast<engine::ui::Button*>(GetMenuButton())) {
        HookTouches(menu, this);
        menu->setTouchEnabled(true);
    }
    if (m_readyCover) {
        m_readyCover->removeFromParent();
        // Cleared because removing the cover may destroy it; a later call then skips this block.
        m_readyCover = nullptr;
    }
    for (int slot = 0; slot < kSlots && slot < static_cast<int>(g_vtSlotIndex.size()); ++slot) {
        const int item = g_vtSlotIndex[static_cast<size_t>(slot)];
        engine::ui::Widget* slotWidget = GetItemSlot(slot);
        // Other items stay on display only and get no touch handler.
        if ((item == 3 || item == 4) && slotWidget) {
            slotWidget->setTouchEnabled(true);
            slotWidget->addTouchEventListener(
                [this](engine::ui::Widget* w, engine::ui::Widget::TouchEventType t) {
                    touchEvent(w, t);
                });
        }
    }
    // Scheduled here and not in init, so it does not run while the ready banner is still on
    // screen.
    schedule(&GameLayer::scheduleGameOver);
    ScheduleIdleHint();
    m_busy = false;
    m_playing = true;
}

// --- lookups for drivers and tests -----------------------------------------------------

GameObject* GameLayer::GetPiece(int column, int row) const {
    // A position off the board gives null, just as an empty cell does, so callers cannot tell the
    // two apart by the result.
    if (column < 0 || column >= kBoardColumns || row < 0 || row >= kBoardRows) {
        return nullptr;
    }
    return m_board[column][row];
}

// Gives the centre of a cell. Row 0 is at the top and y falls as rows rise: row 2 lies two and a
// half cells below the board's upper edge.
engine::Vec2 GameLayer::GetCellScreenPoint(int column, int row) const {
    return engine::Vec2(SetScreenX(static_cast<float>(column)),
                        m_boardTop - (static_cast<float>(row) * kCellSize + kCellSize / 2));
}

// Slots carry consecutive tags, so slot 2 is found at kFirstSlotTag + 2. The result is null
// without a layout, for a number out of range or when the layout lacks the slot.
engine::ui::Widget* GameLayer::GetItemSlot(int slot) const {
    if (!m_rootLayout || slot < 0 || slot >= kSlots) {
        return nullptr;
    }
    return engine::ui::Helper::seekWidgetByTag(m_rootLayout, kFirstSlotTag + slot);
}

engine::ui::Widget* GameLayer::GetMenuButton() const {
    return m_rootLayout ? engine::ui::Helper::seekWidgetByName(m_rootLayout, "bt_menu") : nullptr;
}

// Works from the content size, measured from the node's lower left corner, so the anchor plays no
// part. A null widget gives the point (0, 0), which cannot be told from a real position there.
engine::Vec2 GameLayer::GetWidgetScreenPoint(const engine::Node* widget) {
    if (!widget) {
        return engine::Vec2();
    }
    const engine::Size size = widget->getContentSize();
    return widget->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
}

// Only y is shifted, which relies on the board and the root layout sharing the same left edge.
engine::Vec2 GameLayer::BoardToRoot(const engine::Vec2& boardPoint) const {
    return engine::Vec2(boardPoint.x, boardPoint.y + m_boardBottomOffset);
}

}  // namespace game
