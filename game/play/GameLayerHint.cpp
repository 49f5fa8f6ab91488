// The idle hint that blinks a possible move, and the shuffle item's black hole.

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/UI.h"
#include "play/GameLayer.h"
#include "play/GameRandom.h"
#include "play/ParticleCache.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr const char* kShuffleStartEffect = "android/particle/effect_i_shuffle_1.plist";
constexpr const char* kShuffleEndEffect = "android/particle/effect_i_shuffle_2.plist";
constexpr const char* kBlackHolePicture = "android/textures/blackhole.png";
constexpr const char* kShuffleSound = "android/sound/effect_shuffle.ogg";
constexpr const char* kAfterShuffleSound = "android/sound/effect_after_shuffle.ogg";
constexpr int kShuffleZ = 11;
constexpr int kHintBlinks = 2;

// Two full turns one way or the other, so a piece ends as upright as it began.
float RandomTurn() {
    return GameRand() % 2 == 1 ? 720.0f : -720.0f;
}

}  // namespace

// Although the schedule repeats, HintVisibler cancels it on its first run. EndAutoHint sets it
// again once the blinking is over, so the wait is counted from the end of the last hint.
void GameLayer::ScheduleIdleHint() {
    schedule(&GameLayer::HintVisibler, kHintIntervalSeconds);
}

void GameLayer::CancelIdleHint() {
    unschedule(&GameLayer::HintVisibler);
}

void GameLayer::HintVisibler(float) {
    using namespace engine;
    CancelIdleHint();
    m_hintsBlinking = 0;
    // A pair left by an earlier search is used again, for example the one found at the end of a
    // shuffle. The list must therefore not hold pieces that have left the board.
    if (m_hintPieces.empty()) {
        Hint();
    }
    for (GameObject* piece : m_hintPieces) {
        auto* blink = Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f));
        // Two blinks of one second each. Each piece reports its own end, and m_hintsBlinking tells
        // EndAutoHint which report is the last.
        auto* action = Sequence::create(Repeat::create(blink, kHintBlinks),
                                        CallFunc::create([this] { EndAutoHint(); }));
        // The tag lets StopHintAction end the blink without stopping a piece's other actions.
        action->setTag(kHintActionTag);
        piece->runAction(action);
        ++m_hintsBlinking;
    }
}

void GameLayer::EndAutoHint() {
    if (--m_hintsBlinking <= 0) {
        m_hintsBlinking = 0;
        ScheduleIdleHint();
    }
}

// A stopped blink does not reach its closing callback, so the idle hint is not scheduled again
// from here; CallbackEndShuffle does that after a shuffle. Opacity is restored because the piece
// may have been half faded.
void GameLayer::StopHintAction() {
    for (GameObject* piece : m_hintPieces) {
        if (piece->getNumberOfRunningActions() > 0) {
            piece->stopActionByTag(kHintActionTag);
            piece->setOpacity(255);
        }
    }
}

void GameLayer::SetShuffleParticle(const engine::Vec2& point, const std::string& file) {
    engine::ParticleSystem* effect = CreateGameParticle(file);
    if (!effect) {
        return;
    }
    effect->setDuration(0.3f);
    effect->setScale(0.7f);
    effect->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    effect->setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // The effect ends after its 0.3 s of emission and removes itself, so no pointer to it is kept.
    effect->setAutoRemoveOnFinish(true);
    effect->setPosition(point);
    m_boardNode->addChild(effect, kShuffleZ);
}

// First half of the shuffle: the pieces spin into the centre of the board. CallbackShuffle then
// deals them new cells and sends them out, and CallbackEndShuffle reopens play.
void GameLayer::UseShuffleItem() {
    using namespace engine;
    const Size size = m_boardNode->getContentSize();
    const Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    SetShuffleParticle(centre, kShuffleStartEffect);
    PlayEffectSound(kShuffleSound);

    m_blackHole = Sprite::create(kBlackHolePicture);
    if (m_blackHole) {
        m_blackHole->setScale(0.0f);
        m_blackHole->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        m_blackHole->setPosition(centre);
        m_boardNode->addChild(m_blackHole, kShuffleZ);
        Sprite* hole = m_blackHole;
        hole->runAction(Sequence::create(
            ScaleTo::create(0.1f, 1.0f), CallFunc::create([hole] {
                // The endless spin starts as an action of its own after the growth, because an
                // action without an end cannot be a step in a sequence.
                hole->runAction(RepeatForever::create(RotateBy::create(1.0f, -720.0f)));
            })));
    }

    m_shufflePending = 0;
    for (int column = 0; column < kBoardColumns; ++column) {
        for (int row = 0; row < kBoardRows; ++row) {
            GameObject* piece = m_board[column][row];
            if (!piece) {
                continue;
            }
            ++m_shufflePending;
            // A draw of 2 gives 0.5 s; the range is 0.3 to 0.6 s. With the pause of 0.3 s, the
            // last piece reports after at most 0.9 s.
            const float seconds = static_cast<float>(GameRand() % 4) * 0.1f + 0.3f;
            const float turn = RandomTurn();
            piece->runAction(Sequence::create(
                Spawn::create(EaseOut::create(MoveTo::create(seconds, centre), seconds),
                              RotateBy::create(seconds, turn)),
                DelayTime::create(0.3f), CallFunc::create([this] { CallbackShuffle(); })));
        }
    }
    if (m_shufflePending == 0) {
        // No piece means no callback, so the shuffle is closed directly. The count falls to -1
        // there and is set back to 0.
        CallbackEndShuffle();
    }
}

void GameLayer::CallbackShuffle() {
    using namespace engine;
    // Waits for the last piece. The count is then at zero and is used again for the flight
    // outwards.
    if (--m_shufflePending > 0) {
        return;
    }
    const Size size = m_boardNode->getContentSize();
    const Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    SetShuffleParticle(centre, kShuffleEndEffect);

    GameObject* old[kBoardColumns][kBoardRows];
    // The pieces are kept aside because m_board is overwritten in each round, and a rejected round
    // must start from the same set.
    std::copy(&m_board[0][0], &m_board[0][0] + kBoardColumns * kBoardRows, &old[0][0]);
    do {
        GameObject* placed[kBoardColumns][kBoardRows] = {};
        for (int column = 0; column < kBoardColumns; ++column) {
            for (int row = 0; row < kBoardRows; ++row) {
                GameObject* piece = old[column][row];
                if (!piece) {
                    continue;
                }
                int c = 0;
                int r = 0;
                // Draws until a free cell turns up. There are no more pieces than cells, so one
                // can be found for each of them.
                do {
                    c = GameRand() % kBoardColumns;
                    r = GameRand() % kBoardRows;
                } while (placed[c][r]);
                placed[c][r] = piece;
                piece->SetTargetXY(c, r);
            }
        }
        std::copy(&placed[0][0], &placed[0][0] + kBoardColumns * kBoardRows, &m_board[0][0]);
    } while (!Hint());

    for (int column = 0; column < kBoardColumns; ++column) {
        for (int row = 0; row < kBoardRows; ++row) {
            GameObject* piece = m_board[column][row];
            if (!piece) {
                continue;
            }
            ++m_shufflePending;
            // The turn takes 0.1 s longer than the move: a draw of 1 gives 0.3 s and 0.4 s. The
            // callback follows the longer of the two, so a piece has stopped turning when it
            // reports.
            const int d = GameRand() % 3;
            const float moveSeconds = static_cast<float>(d) * 0.1f + 0.2f;
            const float turnSeconds = static_cast<float>(d) * 0.1f + 0.3f;
            const Vec2 target = SetScreenXY(static_cast<float>(column), static_cast<float>(row));
            piece->runAction(Sequence::create(
                Spawn::create(EaseIn::create(MoveTo::create(moveSeconds, target), moveSeconds),
                              RotateBy::create(turnSeconds, RandomTurn())),
                CallFunc::create([this] { CallbackEndShuffle(); })));
        }
    }

    PlayEffectSound(kAfterShuffleSound);
    if (m_blackHole) {
        // Ends the endless spin before the hole shrinks; CallbackBlackhole then removes the node
        // and clears the pointer.
        m_blackHole->stopAllActions();
        m_blackHole->runAction(Sequence::create(ScaleTo::create(0.2f, 0.0f),
                                                CallFunc::create([this] { CallbackBlackhole(); })));
    }
}

// Called once for each landed piece, and acts on the last. If time ran out meanwhile, m_busy stays
// set, so the board remains closed while the game ends.
void GameLayer::CallbackEndShuffle() {
    if (--m_shufflePending > 0) {
        return;
    }
    m_shufflePending = 0;
    m_shuffleRunning = false;
    if (m_timeUp) {
        // The clock only runs during a shuffle when the shuffle's slot was filled without
        // its item flag; time up then waits for the board, as it waits for a refill.
        if (!m_gameOver) {
            GameOverAction();
        }
        return;
    }
    m_busy = false;
    ScheduleIdleHint();
    // Ten stands for one use. SetItemBox switched the slot off when the shuffle began, and it is
    // switched on again just when another use remains.
    if (g_pUserData->GetUseItemCount(3) >= 10 && m_rootLayout) {
        if (auto* slot = engine::ui::Helper::seekWidgetByTag(m_rootLayout, m_shuffleSlotTag)) {
            slot->setTouchEnabled(true);
        }
    }
}

void GameLayer::CallbackBlackhole() {
    if (m_blackHole) {
        m_blackHole->removeFromParent();
        m_blackHole = nullptr;
    }
}

}  // namespace game
