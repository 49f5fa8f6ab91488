// The end of a game: time up, the time-out banner, the bonus phase (remaining bombs, then
// the remaining coins) and the hand-over to the result screen.

#include <vector>

#include "base/Log.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "play/GameLayer.h"
#include "play/GameRandom.h"
#include "screens/GameResult.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr const char* kTimeOutBanner = "android/textures/bar_timeout.png";
constexpr const char* kBonusBanner = "android/textures/bar_bonustime.png";
constexpr const char* kEndSound = "android/sound/effect_end.ogg";
constexpr const char* kBonusSound = "android/sound/effect_bouns.ogg";
constexpr const char* kMoneySound = "android/sound/effect_money.ogg";
constexpr int kBannerZ = 1000;
constexpr int kResultZ = 1000;
constexpr int kFlyingCoinPieceZ = 4;
constexpr float kMoneyLabelScale = 0.6f;

}  // namespace

// Closes play at once but ends the game only when the board is at rest. If a shuffle is running,
// CallbackEndShuffle sees m_timeUp and calls GameOverAction itself.
void GameLayer::TimeUp() {
    m_timeUp = true;
    // Stopping the clock here also keeps it from reporting time up a second time.
    unschedule(&GameLayer::scheduleGameOver);
    CancelIdleHint();
    if (m_timeLabel) {
        m_timeLabel->stopAllActions();
        m_timeLabel->setOpacity(255);
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        if (engine::ui::Widget* widget = GetItemSlot(slot)) {
            widget->setTouchEnabled(false);
        }
    }
    if (m_tracing || m_busy) {
        // A held chain is resolved now; a running clear ends the game when its refill lands.
        if (!m_chain.empty() && !m_resolving) {
            CheckObject();
        }
        return;
    }
    // From here on the board stays busy through the end phase, so no new move begins under the
    // banner.
    m_busy = true;
    GameOverAction();
}

// Sends the banner through the screen and picks what follows it: the bonus phase if CheckBonus
// finds something, otherwise the result screen. Without a banner picture the same choice is made
// at once.
void GameLayer::GameOverAction() {
    using namespace engine;
    m_gameOver = true;
    StopTouchEffect();
    StopHintAction();
    if (m_timeBar) {
        m_timeBar->setPercent(0.0f);
    }
    AudioEngine* audio = AudioEngine::getInstance();
    audio->stopAllEffects();
    PlayEffectSound(kEndSound);
    if (g_bSoundBGM) {
        audio->setBackgroundMusicVolume(0.2f);
    }

    Sprite* banner = Sprite::create(kTimeOutBanner);
    const bool bonus = CheckBonus();
    if (!banner) {
        if (bonus) {
            CallbackEndBomb(nullptr);
        } else {
            EndGame(nullptr);
        }
        return;
    }
    const float height = banner->getContentSize().height;
    // Starts just above the upper edge and later leaves just below the lower one. With a half
    // height of 640 and a banner 100 high, it goes from 1330 to -50.
    banner->setPosition(g_halfWidth, 2 * g_halfHeight + height * 0.5f);
    addChild(banner, kBannerZ);

    // The steps take 2.4 s without a bonus. The bonus picture adds a pause of 1.3 s, which makes
    // 3.7 s.
    std::vector<FiniteTimeAction*> steps = {
        MoveTo::create(0.3f, Vec2(g_halfWidth, g_halfHeight - 30)),
        MoveTo::create(0.1f, g_halfScreen), DelayTime::create(1.3f)};
    if (bonus) {
        steps.push_back(CallFunc::create([this, banner] { ChangeTextureAndSound(banner); }));
        steps.push_back(DelayTime::create(1.3f));
    }
    steps.push_back(MoveTo::create(0.1f, Vec2(g_halfWidth, g_halfHeight + 30)));
    steps.push_back(MoveTo::create(0.3f, Vec2(g_halfWidth, -height * 0.5f)));
    steps.push_back(DelayTime::create(0.3f));
    if (bonus) {
        steps.push_back(CallFunc::create([this, banner] { CallbackEndBomb(banner); }));
    } else {
        steps.push_back(CallFunc::create([this, banner] { EndGame(banner); }));
    }
    banner->runAction(Sequence::create(steps));
}

// A bomb, or a piece with a child node, makes a bonus. EndBomb uses the same child test to collect
// the pieces that carry coins.
bool GameLayer::CheckBonus() const {
    for (int column = 0; column < kBoardColumns; ++column) {
        for (int row = 0; row < kBoardRows; ++row) {
            const GameObject* piece = m_board[column][row];
            if (piece && (piece->IsBomb() || !piece->getChildren().empty())) {
                return true;
            }
        }
    }
    return false;
}

void GameLayer::ChangeTextureAndSound(engine::Sprite* banner) {
    ChangeTexture(banner, kBonusBanner);
    PlayEffectSound(kBonusSound);
}

void GameLayer::CallbackEndBomb(engine::Node* banner) {
    if (banner) {
        banner->removeFromParent();
    }
    // The bonus phase begins in a scheduled call a moment later, not inside the banner's own
    // action.
    scheduleOnce(&GameLayer::OnceEndBomb, 0.1f);
}

void GameLayer::OnceEndBomb(float) {
    ContinueEndPhase();
}

// Takes one step of the end phase: a bomb if one is left, then the coins, then the result. Since a
// call sets off a single bomb, it has to be called again after each blast until EndBomb returns
// false.
void GameLayer::ContinueEndPhase() {
    if (EndBomb()) {
        return;
    }
    // Read before the flag is reset. After bombs the result waits 1.0 s, otherwise 0.5 s; with
    // coins left the delay is unused, because CheckEndCoin sets its own.
    const float delaySeconds = m_endBombsUsed ? 1.0f : 0.5f;
    m_endBombsUsed = false;
    if (!m_coinPieces.empty()) {
        EndCoinAction();
    } else {
        scheduleOnce(&GameLayer::EndDelayPopup, delaySeconds);
    }
}

// Scans the whole board anew on each call, since a blast changes it. When it returns false,
// m_coinPieces holds the coin carriers of the final board, ready for EndCoinAction.
bool GameLayer::EndBomb() {
    m_coinPieces.clear();
    std::vector<GameObject*> bombs;
    for (int column = 0; column < kBoardColumns; ++column) {
        for (int row = 0; row < kBoardRows; ++row) {
            GameObject* piece = m_board[column][row];
            if (!piece) {
                continue;
            }
            if (!piece->getChildren().empty()) {
                m_coinPieces.push_back(piece);
            }
            if (piece->IsBomb()) {
                bombs.push_back(piece);
            }
        }
    }
    if (bombs.empty()) {
        return false;
    }
    m_endBombsUsed = true;
    GameObject* chosen =
        bombs.size() == 1 ? bombs.front() : bombs[static_cast<size_t>(GameRand()) % bombs.size()];
    m_chain.clear();
    m_lines.clear();
    // The blast is collected from this one bomb, so the chain and the lines of an earlier move
    // must be gone before CollectBlast runs.
    m_bombs.assign(1, chosen);
    CollectBlast();
    BombAction(chosen);
    return true;
}

// Needs at least one entry in m_coinPieces. With an empty list no coin would land, CheckEndCoin
// would not be scheduled and the result would not open.
void GameLayer::EndCoinAction() {
    using namespace engine;
    const size_t count = m_coinPieces.size();
    // A shuffled copy of the list, made by drawing again whenever an index was already taken. The
    // loop below runs over this copy, so the last callback may clear m_coinPieces during it.
    std::vector<GameObject*> order;
    std::vector<bool> taken(count, false);
    while (order.size() < count) {
        const size_t drawn = static_cast<size_t>(GameRand()) % count;
        if (!taken[drawn]) {
            taken[drawn] = true;
            order.push_back(m_coinPieces[drawn]);
        }
    }
    // Set to the full number before the loop, because a piece without its coin is counted down at
    // once inside it.
    m_coinsFlying = static_cast<int>(count);
    // During play the board hides what lies outside it (new pieces waiting above it, over the
    // time bar and the panels); the last coins fly out of it to the money counter, and no
    // piece falls any more.
    if (auto* board = dynamic_cast<engine::ui::Layout*>(m_boardNode)) {
        board->setClippingEnabled(false);
    }

    for (size_t j = 0; j < order.size(); ++j) {
        GameObject* piece = order[j];
        Node* coin = piece->getChildByTag(kCoinTag);
        if (!coin) {
            CallbackEndCoinAction(piece);
            continue;
        }
        const Size size = piece->getContentSize();
        // The flight is a distance, not a place, because the coin's position is relative to its
        // piece. With the target at x 300, the piece at 100 and a width of 80, it is 300 - 100 -
        // 20 = 180.
        const Vec2 flight(m_coinTarget.x - piece->getPositionX() - size.width * 0.25f,
                          m_coinTarget.y - piece->getPositionY() + size.height * 0.25f);
        // Lifts the piece above its neighbours, which lie at 3, so that its coin is drawn over
        // them as it flies.
        m_boardNode->reorderChild(piece, kFlyingCoinPieceZ);
        const Vec2 home = coin->getPosition();
        std::vector<FiniteTimeAction*> steps;
        // A shake lasts 0.04 s, so the first coin leaves after 10 shakes or 0.4 s, the second
        // after 15 or 0.6 s, and so on, 0.2 s apart.
        const size_t shakes = j * 5 + 10;
        for (size_t k = 0; k < shakes; ++k) {
            // Two statements: the sideways offset is drawn before the vertical one (the
            // arguments of one call are evaluated in no fixed order).
            const int jitterX = GameRand() % 10 - 5;
            const int jitterY = GameRand() % 10 - 5;
            const Vec2 jitter(static_cast<float>(jitterX), static_cast<float>(jitterY));
            steps.push_back(MoveTo::create(0.02f, home + jitter));
            // Going back to the start after each jitter, which is -5 to 4 on either axis, keeps
            // the offsets from adding up and spoiling the flight's end point.
            steps.push_back(MoveTo::create(0.02f, home));
        }
        steps.push_back(EaseOut::create(MoveBy::create(0.4f, flight), 0.4f));
        steps.push_back(CallFunc::create([this, piece] { CallbackEndCoinAction(piece); }));
        coin->runAction(Sequence::create(steps));
    }
}

// Books one coin's money and starts the money display if it is not already counting. The last coin
// hands over to CheckEndCoin.
void GameLayer::CallbackEndCoinAction(GameObject* piece) {
    PlayEffectSound(kMoneySound);
    if (m_moneyLabel && m_moneyLabel->getNumberOfRunningActions() > 0) {
        m_moneyLabel->stopAllActions();
        // A pulse that is cut short would leave the label at an odd size, from which the next one
        // would start.
        m_moneyLabel->setScale(kMoneyLabelScale);
    }
    if (!m_moneyCounting) {
        m_moneyCounting = true;
        schedule(&GameLayer::ViewMoney);
    }
    UserData* user = g_pUserData;
    user->SetMoneyGap(user->GetMoneyGap() + piece->GetHaveMoney());
    user->SetGameMoney(user->GetGameMoney() + piece->GetHaveMoney());
    // Cleared after both totals have been raised, so the same piece cannot be paid out twice.
    piece->SetHaveMoney(0);
    SetAnimation(m_moneyLabel);
    piece->removeChildByTag(kCoinTag);
    if (--m_coinsFlying > 0) {
        return;
    }
    m_coinPieces.clear();
    schedule(&GameLayer::CheckEndCoin);
}

// Polls until the money display has finished counting, then leaves 0.3 s before the result so that
// the final sum can be seen.
void GameLayer::CheckEndCoin(float) {
    if (m_moneyCounting) {
        return;
    }
    unschedule(&GameLayer::CheckEndCoin);
    scheduleOnce(&GameLayer::EndDelayPopup, 0.3f);
}

void GameLayer::EndDelayPopup(float) {
    EndGame(nullptr);
}

// Several paths of the end phase arrive here, so m_finished lets just the first one open the
// result. The banner is removed before that test and goes in either case.
void GameLayer::EndGame(engine::Node* banner) {
    if (banner) {
        banner->removeFromParent();
    }
    if (m_finished) {
        return;
    }
    m_finished = true;
    // The result screen lies over the game screen, which stays beneath it and goes on when
    // the result closes ("GameResultPopup" 2).
    if (engine::Scene* result = GameResult::createScene()) {
        addChild(result, kResultZ);
        return;
    }
    // Only a broken install (no layout) or a driver without the account record gets here.
    base::log("GameLayer::EndGame the result screen could not be built (score %d)",
                g_pUserData->GetGameScore() / 10);
}

}  // namespace game
