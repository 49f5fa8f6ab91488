/*
 * Builds a celebration screen from a layout and plays it as a chain in which the callback ending
 * one stage starts the next. The build step fills the labels from the player record and
 * g_MyBeforeRank, both read just once, so they must hold their values before the screen is
 * created. The title waits for the entry transition; its landings count m_titlePiecesLeft down,
 * and zero starts the exchange of the two boxes. Their finishes count m_boxMovesLeft down, and the
 * first one hooks OK, whose release replaces the scene. Missing widgets are skipped or counted as
 * done, so the chain doesn't stall on them.
 */
#include "screens/RankupScene.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppClock.h"
#include "app/LoadingScene.h"
#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/platform/Language.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "screens/RankingScene.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr const char* kNumberFont = "android/fonts/result_font.fnt";
constexpr const char* kNameFont = "default";
constexpr float kNameFontSize = 32.0f;
constexpr const char* kRankupSound = "android/sound/effect_rankup.ogg";
constexpr const char* kClickSound = "android/sound/effect_click.ogg";
constexpr const char* kMenuMusic = "android/sound/bgm_menu.ogg";
constexpr int kPlacesHolderTag = 0;
constexpr int kBlinkTag = 1;
constexpr int kRankNameHolderTag = 0;
constexpr int kScoreHolderTag = 1;
constexpr float kPlacesScale = 0.5f;
constexpr float kScoreScale = 0.8f;
// The boxes' hop height, sideways swing of their curves, and timings in seconds.
constexpr float kHop = 10.0f;
constexpr float kHopSeconds = 0.1f;
constexpr float kSwing = 60.0f;
constexpr float kCurveSeconds = 1.0f;
const engine::Size kNameShadowOffset(2.0f, -2.0f);

// The generator's next non-negative value (the process-wide 48-bit generator, which this
// screen reseeds from the device time when it is built).
int NextRandom() {
    // lrand48 yields 0 to 2^31 - 1, so the cast cannot turn negative and the remainders taken from
    // it below stay in range.
    return static_cast<int>(lrand48());
}

bool IsKorean() {
    return g_CurrentLanguage == static_cast<int>(engine::LanguageType::KOREAN);
}

// "%s위 %s" of a rank text and a name; the English screens write "#%s %s".
std::string RankAndName(const std::string& rank, const std::string& name) {
    // Every language but Korean takes the "#" form: rank "12" and name "Ann" give "#12 Ann".
    return (IsKorean() ? rank + "위 " : "#" + rank + " ") + name;
}

// The two outer pieces of the four; both swing functions give them smaller angles and shorter
// periods than the inner pair.
bool IsSidePiece(int piece) {
    return piece == 1 || piece == 4;
}

}  // namespace

engine::Scene* RankupScene::createScene() {
    RankupScene* screen = create();
    if (!screen) {
        return nullptr;
    }
    // A null screen has already returned, so no empty holder is ever handed to the caller.
    engine::Scene* holder = engine::Scene::create();
    holder->addChild(screen);
    return holder;
}

RankupScene* RankupScene::create() {
    return engine::createAutoreleased<RankupScene>();
}

RankupScene::~RankupScene() = default;

// The order matters: the generator is seeded before SetStars draws from it, and the layout is
// loaded before the later steps, which look their widgets up in m_root.
bool RankupScene::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName(kName);
    srand48(static_cast<long>(CurrentTimeSeconds()));
    if (!InitJson()) {
        return false;
    }
    ShowPlacesGained();
    BreatheUpMark();
    UserData* user = g_pUserData;
    // The score is stored in tenths and the cast drops the fraction: 12345 becomes 1234.5, then
    // 1234.
    FillBox("img_my_rank", RankAndName(AddComma(user->GetNowMyRank()), user->GetUserName()),
            AddComma(static_cast<int>(user->GetGameScore() * 0.1)));
    // The rival's rank and score are ready-made texts, so neither is scaled or given commas here.
    FillBox("img_enemy_rank", RankAndName(g_MyBeforeRank.rank, g_MyBeforeRank.name),
            g_MyBeforeRank.score);
    SetStars(0);
    return true;
}

bool RankupScene::InitJson() {
    m_root = engine::ui::LayoutReader::widgetFromJsonFile(kLayoutFile);
    if (!m_root) {
        base::log("RankupScene::InitJson no layout %s", kLayoutFile);
        return false;
    }
    addChild(m_root);
    return true;
}

// Gives null without a layout too, so one null check in the caller covers both a missing root and
// a missing widget.
engine::ui::Widget* RankupScene::Seek(const char* name) const {
    return m_root ? engine::ui::Helper::seekWidgetByName(m_root, name) : nullptr;
}

// Accepts a null label or holder and then does nothing, which lets callers pass the results of
// getChildByTag and the label factories unchecked.
void RankupScene::SetTextProperties(engine::Label* label, engine::Node* holder, float scale,
                                    const engine::Color3B& colour) {
    if (!label || !holder) {
        return;
    }
    label->setScale(scale);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setColor(colour);
    label->setPosition(GetParentPos(holder, engine::Vec2(0.5f, 0.5f)));
    holder->addChild(label);
}

// Step 1: the places gained. A better rank is a smaller number, so the text is negative.
void RankupScene::ShowPlacesGained() {
    engine::ui::Widget* box = Seek("img_win_count_box");
    if (!box) {
        return;
    }
    const UserData* user = g_pUserData;
    // Moving from rank 120 to rank 100 gives 100 - 120 = -20.
    const int places = user->GetNowMyRank() - user->GetBeforeMyRank();
    SetTextProperties(engine::Label::createWithBMFont(kNumberFont, AddComma(places)),
                      box->getChildByTag(kPlacesHolderTag), kPlacesScale, engine::Color3B::WHITE);
    if (engine::Node* blink = box->getChildByTag(kBlinkTag)) {
        using namespace engine;
        // A one-second cycle: a slow fade to nothing, then a quick return.
        blink->runAction(
            RepeatForever::create(Sequence::create(FadeOut::create(0.9f), FadeIn::create(0.1f))));
    }
}

// Step 2: the up mark breathes.
void RankupScene::BreatheUpMark() {
    using namespace engine;
    if (Node* up = Seek("img_up")) {
        // Width and height change in opposition, 0.95 by 1.05 and then the reverse. ScaleTo takes
        // absolute values, so any scale set in the layout is replaced.
        up->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(1.0f, 0.95f, 1.05f),
                                                             ScaleTo::create(1.0f, 1.05f, 0.95f))));
    }
}

// Steps 3 and 4: a box's rank-and-name label (system font, black shadow) and score.
void RankupScene::FillBox(const char* boxName, const std::string& rankAndName,
                          const std::string& score) {
    engine::ui::Widget* box = Seek(boxName);
    if (!box) {
        return;
    }
    engine::Node* nameHolder = box->getChildByTag(kRankNameHolderTag);
    if (nameHolder) {
        // The label is given the holder's size as its text area, which is why KeepOnOneLine has to
        // follow.
        engine::Label* label =
            SetDefaultFont(rankAndName, kNameFont, kNameFontSize, nameHolder->getContentSize(),
                           engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        if (label) {
            KeepOnOneLine(label);  // a long name would wrap out of the box
            label->enableShadow(engine::Color4B::BLACK, kNameShadowOffset);
        }
        SetTextProperties(label, nameHolder, 1.0f, engine::Color3B::WHITE);
    }
    SetTextProperties(engine::Label::createWithBMFont(kNumberFont, score),
                      box->getChildByTag(kScoreHolderTag), kScoreScale, engine::Color3B::WHITE);
}

void RankupScene::SetStars(int stop) {
    using namespace engine;
    Node* panel = Seek("panel_stars");
    if (!panel) {
        return;
    }
    for (Node* star : panel->getChildren()) {
        if (stop != 0) {
            // A stopped star keeps the scale it had at that moment, which may be zero.
            star->stopAllActions();
            continue;
        }
        // Drawn in this order: the direction, the wait, the duration.
        const int direction = NextRandom() % 2;
        // The remainder 0 to 49 plus 30 gives a wait of 3.0 to 7.9 seconds, so the stars don't
        // twinkle in step.
        const float waitSeconds = static_cast<float>(NextRandom() % 50 + 30) * 0.1f;
        // Growing takes 0.2 to 0.6 seconds, and shrinking takes the same time again.
        const float growSeconds = static_cast<float>(NextRandom() % 5 + 2) * 0.1f;
        // Read before the star is set to zero below, since this is the size it grows back to.
        const float scale = star->getScale();
        const float angle = direction == 1 ? -180.0f : 180.0f;
        star->setScale(0.0f);
        // Two half turns in the same direction make a full turn, so each cycle ends at the
        // starting angle and at scale zero, and the star is invisible during the next wait. With a
        // wait of 3.0 and a growth of 0.2 seconds the cycle lasts 3.4 seconds.
        star->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(waitSeconds),
                             Spawn::create(RotateBy::create(growSeconds, angle),
                                           ScaleTo::create(growSeconds, scale)),
                             Spawn::create(RotateBy::create(growSeconds, angle),
                                           ScaleTo::create(growSeconds, 0.0f)))));
    }
}

void RankupScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    DropTitle();
}

void RankupScene::DropTitle() {
    using namespace engine;
    // Set before the loop, because a missing piece calls CallbackTitle at once, inside the loop.
    m_titlePiecesLeft = kTitlePieces;
    for (int tag = 1; tag <= kTitlePieces; ++tag) {
        Node* piece = m_root ? m_root->getChildByTag(tag) : nullptr;
        if (!piece) {
            // A missing piece counts as landed, so the swap still comes.
            CallbackTitle(nullptr);
            continue;
        }
        // The pieces start 0, 0.1, 0.2 and 0.3 seconds late and fall for one second. Each keeps
        // its own x; the height alone changes.
        piece->runAction(
            Sequence::create(DelayTime::create(static_cast<float>(tag - 1) * 0.1f),
                             EaseBounceOut::create(
                                 MoveTo::create(1.0f, Vec2(piece->getPositionX(), kTitleLandingY))),
                             CallFuncN::create([this](Node* landed) { CallbackTitle(landed); })));
    }
}

// Outer pieces get 5 to 10 degrees, inner ones 5 to 15.
float RankupScene::GetRotatePos(int piece) {
    return static_cast<float>(5 + NextRandom() % (IsSidePiece(piece) ? 6 : 11));
}

// Outer pieces get 0.5 to 0.9 seconds, inner ones 1.0 to 1.5.
float RankupScene::GetRatoteTime(int piece) {
    const int tenths = IsSidePiece(piece) ? 5 + NextRandom() % 5 : 10 + NextRandom() % 6;
    return static_cast<float>(tenths) * 0.1f;
}

void RankupScene::CallbackTitle(engine::Node* piece) {
    using namespace engine;
    if (piece) {
        const int tag = piece->getTag();
        float angle = GetRotatePos(tag);
        const float halfPeriod = GetRatoteTime(tag);
        if (NextRandom() % 2 == 0) {
            angle = -angle;
        }
        // The three turns add up to zero, so the piece never drifts. With 10 degrees and 0.5
        // seconds it goes to +10 in 0.5, across to -10 in 1.0 and back to 0 in 0.5.
        piece->runAction(RepeatForever::create(Sequence::create(
            RotateBy::create(halfPeriod, angle), RotateBy::create(halfPeriod * 2, -2 * angle),
            RotateBy::create(halfPeriod, angle))));
    }
    // Counts null pieces as well; they merely skip the swing above.
    if (--m_titlePiecesLeft == 0) {
        AudioEngine::getInstance()->playEffect(kRankupSound);
        SwapBoxes();
    }
}

void RankupScene::SwapBoxes() {
    using namespace engine;
    Node* mine = Seek("img_my_rank");
    Node* rival = Seek("img_enemy_rank");
    // Set before the check for missing boxes, whose direct calls already count it down.
    m_boxMovesLeft = kBoxMoves;
    if (!mine || !rival) {
        // With a box missing there is nothing to animate, so both finishes are reported at once
        // and OK still comes alive.
        CallbackMoveAction();
        CallbackMoveAction();
        return;
    }
    const Vec2 my = mine->getPosition();
    const Vec2 enemy = rival->getPosition();
    // Two hops of two 0.1 second moves take 0.4 seconds and end where they began. A negative
    // height makes the rival dip while the player's box rises.
    const auto hops = [](float height) {
        return Repeat::create(Sequence::create(MoveBy::create(kHopSeconds, Vec2(0, height)),
                                               MoveBy::create(kHopSeconds, Vec2(0, -height))),
                              2);
    };
    // The first point is the end of the curve, the other two pull it sideways. Each box keeps its
    // own x and takes the other's height; with both control points 60 to the side, the path swings
    // out by 0.75 * 60 = 45 at its middle. The player's box bends left and the rival's right, so
    // they pass on opposite sides.
    const BezierConfig up{Vec2(my.x, enemy.y), Vec2(my.x - kSwing, my.y),
                          Vec2(my.x - kSwing, enemy.y)};
    const BezierConfig down{Vec2(enemy.x, my.y), Vec2(enemy.x + kSwing, enemy.y),
                            Vec2(enemy.x + kSwing, my.y)};
    mine->runAction(Sequence::create(hops(kHop), BezierTo::create(kCurveSeconds, up),
                                     CallFunc::create([this] { CallbackMoveAction(); })));
    rival->runAction(Sequence::create(hops(-kHop), BezierTo::create(kCurveSeconds, down),
                                      CallFunc::create([this] { CallbackMoveAction(); })));
}

void RankupScene::CallbackMoveAction() {
    // The count goes 2 to 1 on the first finish, which carries on to hook OK, and 1 to 0 on the
    // second, which returns here.
    if (--m_boxMovesLeft <= 0 || m_okLive) {
        return;
    }
    // The first box to finish: OK is hooked once.
    auto* ok = dynamic_cast<engine::ui::Button*>(Seek("bt_ok"));
    if (!ok) {
        base::log("RankupScene::CallbackMoveAction %s has no bt_ok", kLayoutFile);
        return;
    }
    HookTouches(ok, this);
    ok->setTouchEnabled(true);
    m_okLive = true;
}

void RankupScene::touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED || !widget ||
        widget->getTag() != kOkTag || m_leaving) {
        return;
    }
    // One press leaves: a second release during the loader's fade does nothing.
    m_leaving = true;
    SetStars(1);
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    // Effects are stopped before the click is played; the other way round the click would be cut
    // off too.
    audio->stopAllEffects();
    audio->playEffect(kClickSound);
    PlayBGM(kMenuMusic, true);
    engine::Director::getInstance()->replaceScene(LoadingScene<RankingScene>::scene());
}

}  // namespace game
