// Bombs: a loop turning into a bomb, collecting a blast with its chain reaction, and the
// detonation's animation.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "play/BombTable.h"
#include "play/GameLayer.h"
#include "play/GameRandom.h"
#include "play/ParticleCache.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr const char* kDetonationSound = "android/sound/effect_bomb1.ogg";
// Time the sweep needs for one straight step between neighbouring pieces; a diagonal step takes
// 0.07 + 0.035 = 0.105 seconds. RemoveObject plays the delays set here with its own step times, so
// the two sets of values must agree.
constexpr float kStepSeconds = 0.07f;
constexpr float kDiagonalExtraSeconds = 0.035f;
constexpr float kColumnDelayStepSeconds = 0.01f;
constexpr int kBombParticleZ = 3;

// Compares whole units, so a fraction left over in a position does not count as a move: x values
// of 100.2 and 100.9 are the same column. Both axes must differ for a step to be diagonal.
bool DiagonalBetween(const engine::Vec2& a, const engine::Vec2& b) {
    return std::floor(a.x) != std::floor(b.x) && std::floor(a.y) != std::floor(b.y);
}

// The bomb-strength item makes every piece of a blast worth a tenth more.
void Strengthen(GameObject* piece) {
    if (g_pUserData->GetUseItem_6()) {
        const int score = piece->GetObjectScore();
        // The cast drops the fraction: a score of 55 gains 5 and becomes 60, and a score from 0 to
        // 9 gains nothing.
        piece->SetObjectScore(score + static_cast<int>(score * 0.1));
    }
}

}  // namespace

// Expects a chain that is not empty, with its first piece passed as the argument, because the
// sweep below starts at index 1. It only prepares the type, delays and paths; RemoveObject then
// plays them.
void GameLayer::MakeBomb(GameObject* first) {
    SetFlag(engine::Vec2(), true);
    StopTouchEffect();
    g_pUserData->SetGameMakeBombCount(g_pUserData->GetGameMakeBombCount() + 10);
    if (!m_lines.empty()) {
        // LineAction leaves this line out of its timing and its count, so hiding it here is what
        // takes it off the screen.
        m_lines.front()->setVisible(false);
    }
    // Must be set before RemoveObject, which reads it to choose the flash, the collector's picture
    // and the first line to time.
    m_bombMaking = true;

    const size_t n = m_chain.size();
    // The type changes at once, while the bomb's picture appears only when the sweep has arrived,
    // in RemoveObject.
    first->SetType(BombKindForLoop(static_cast<int>(n)).type);
    // Marks the piece as the collector: RemoveObject lets it flash in place instead of moving it.
    first->SetIgnore(true);

    m_columnDelays.clear();
    for (size_t j = 0; j < n; ++j) {
        // An existing entry is kept, so the earliest piece of a column decides. For columns 3, 4,
        // 3 the delays are 0.00 for column 3 and 0.01 for column 4; the later 0.02 is ignored.
        m_columnDelays.emplace(m_chain[j]->GetTargetX(),
                               static_cast<float>(j) * kColumnDelayStepSeconds);
    }

    // The pieces after the first are swept along the loop into the first star's cell.
    int diagonalSteps = 0;
    for (size_t j = 1; j < n; ++j) {
        GameObject* piece = m_chain[j];
        // The step from the first piece to the second is not part of the sweep, which starts at
        // index 1, so diagonals count from index 2.
        if (j >= 2 && DiagonalBetween(m_chain[j - 1]->getPosition(), piece->getPosition())) {
            ++diagonalSteps;
        }
        // Piece 1 starts at once. Piece 3 with one diagonal step before it waits 2 * 0.07 + 0.035
        // = 0.175 seconds.
        piece->SetDelayTime(static_cast<float>(j - 1) * kStepSeconds +
                            diagonalSteps * kDiagonalExtraSeconds);
        std::vector<engine::Vec2>& path = piece->GetPath();
        path.clear();
        // The last piece of the chain finds nothing to add here and moves straight to the first
        // piece's cell.
        for (size_t k = j + 1; k < n; ++k) {
            path.push_back(m_chain[k]->getPosition());
        }
        path.push_back(first->getPosition());
    }
    // The moment the sweep reaches the first cell. Six pieces without diagonals take 5 * 0.07 =
    // 0.35 seconds, and the moving pieces arrive together because a later start goes with a
    // shorter path.
    float firstDelay =
        static_cast<float>(n - 1) * kStepSeconds + diagonalSteps * kDiagonalExtraSeconds;
    // The closing step from the last piece back to the first was not seen by the loop above and
    // may be diagonal too.
    if (DiagonalBetween(m_chain.back()->getPosition(), first->getPosition())) {
        firstDelay += kDiagonalExtraSeconds;
    }
    first->SetDelayTime(firstDelay);
    RemoveObject();
}

// Handles the blast of one bomb and does not call itself. Bombs caught in it are appended to
// m_bombs by CheckBombDetail, so that list can grow during a call.
void GameLayer::CheckBomb(GameObject* bomb) {
    const int u = bomb->GetTargetX();
    const int v = bomb->GetTargetY();
    auto detail = [this](int column, int row) {
        // Cells beyond the edge are skipped, so a cross in a corner reaches two neighbours instead
        // of four.
        if (column >= 0 && column < kBoardColumns && row >= 0 && row < kBoardRows) {
            CheckBombDetail(m_board[column][row]);
        }
    };
    const BombKind* kind = FindBombKind(bomb->GetType());
    if (!kind) {
        return;
    }
    switch (kind->blast) {
        case BombBlast::Cross:
            detail(u - 1, v);
            detail(u + 1, v);
            detail(u, v - 1);
            detail(u, v + 1);
            break;
        case BombBlast::Ring:
            detail(u - 1, v);
            detail(u - 1, v - 1);
            detail(u + 1, v - 1);
            detail(u, v - 1);
            detail(u + 1, v);
            detail(u - 1, v + 1);
            detail(u + 1, v + 1);
            detail(u, v + 1);
            break;
        case BombBlast::ThreeRows: {
            // Keeps the blast three full rows high at the edges: a bomb in row 0 clears rows 0 to
            // 2, not just two rows.
            const int middle = std::clamp(v, 1, kBoardRows - 2);
            for (int row = middle - 1; row <= middle + 1; ++row) {
                for (int column = 0; column < kBoardColumns; ++column) {
                    detail(column, row);
                }
            }
            break;
        }
        case BombBlast::WholeBoard: {
            const GameObject* pressed = m_bombs.empty() ? nullptr : m_bombs.front();
            for (int column = 0; column < kBoardColumns; ++column) {
                for (int row = 0; row < kBoardRows; ++row) {
                    if (m_board[column][row] != pressed) {
                        detail(column, row);
                    }
                }
            }
            break;
        }
    }
}

// Enters a piece at most once in each list. Blasts overlap, and a piece twice in m_chain would be
// animated twice and counted twice in m_piecesPending.
void GameLayer::CheckBombDetail(GameObject* piece) {
    if (!piece) {
        return;
    }
    const bool inChain = std::find(m_chain.begin(), m_chain.end(), piece) != m_chain.end();
    if (!piece->IsBomb()) {
        if (!inChain) {
            m_chain.push_back(piece);
        }
        return;
    }
    // Comes before the use of m_bombs.front() below, which therefore never meets an empty list.
    if (std::find(m_bombs.begin(), m_bombs.end(), piece) == m_bombs.end()) {
        m_bombs.push_back(piece);
    }
    // The first bomb stays out of the chain because BombAction appends the bomb it is given; the
    // others go in like ordinary pieces.
    if (!inChain && piece != m_bombs.front()) {
        m_chain.push_back(piece);
    }
}

void GameLayer::BombAction(GameObject* bomb) {
    using namespace engine;
    PlayEffectSound(kDetonationSound);
    BombParticle(bomb);

    bomb->runAction(RepeatForever::create(RotateBy::create(0.5f, 360.0f)));
    // Takes 0.1 + 0.8 + 0.3 = 1.2 seconds, longer than the 0.9 seconds a piece needs at most, so
    // the bomb is the last to report to RemoveCallback.
    bomb->runAction(Sequence::create(ScaleTo::create(0.1f, 1.4f), DelayTime::create(0.8f),
                                     ScaleTo::create(0.3f, 0.0f),
                                     CallFunc::create([this] { RemoveCallback(); })));

    // The bomb goes in last and before the count is taken, as it sends a RemoveCallback of its
    // own. The loop below stops one short to leave it out.
    m_chain.push_back(bomb);
    m_piecesPending = static_cast<int>(m_chain.size());
    m_detonationPoint = bomb->getPosition();
    Strengthen(bomb);
    m_detonationResult = true;

    const Vec2 bombPoint = bomb->getPosition();
    for (size_t i = 0; i + 1 < m_chain.size(); ++i) {
        GameObject* piece = m_chain[i];
        Strengthen(piece);
        const int direction = GameRand() % 2;
        // Gives 0.3, 0.4 or 0.5 seconds, so the pieces do not all turn back at the same moment.
        const float pushSeconds = static_cast<float>(GameRand() % 3 + 3) * 0.1f;
        const Vec2 piecePoint = piece->getPosition();
        const Vec2 pushOut = GetBombActionMoveByPos(bombPoint, piecePoint);
        const float turn = GetRotate(bombPoint, piecePoint);
        auto* push =
            Spawn::create(EaseOut::create(ScaleTo::create(pushSeconds, 1.3f), pushSeconds),
                          MoveTo::create(pushSeconds, pushOut),
                          RotateBy::create(pushSeconds, direction == 1 ? 360.0f : -360.0f));
        // The spin reverses on the way in, and a piece from further away turns more often in the
        // same 0.4 seconds.
        auto* suck = Spawn::create(ScaleTo::create(0.4f, 0.0f),
                                   EaseIn::create(MoveTo::create(0.4f, bombPoint), 0.4f),
                                   RotateBy::create(0.4f, direction == 1 ? -turn : turn));
        piece->runAction(
            Sequence::create(push, suck, CallFunc::create([this] { RemoveCallback(); })));
    }
}

void GameLayer::BombParticle(GameObject* bomb) {
    const BombKind* kind = FindBombKind(bomb->GetType());
    if (!kind) {
        return;
    }
    engine::ParticleSystem* effect = CreateGameParticle(kind->particle);
    if (!effect) {
        return;
    }
    effect->setDuration(0.5f);
    effect->setScale(kind->particleScale);
    effect->setBlendAdditive(true);
    effect->setAutoRemoveOnFinish(true);
    effect->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    const engine::Vec2 at = bomb->getPosition();
    // The bomb's position is in board coordinates while the effect hangs on the root layout, hence
    // the added offset.
    effect->setPosition(std::floor(at.x), std::floor(at.y + m_boardBottomOffset));
    m_rootLayout->addChild(effect, kBombParticleZ);
}

// Moves the piece 40 to 59 units away from the bomb on each axis where they differ. With the bomb
// at (300, 300) and the piece at (300, 380), x stays 300 and y ends between 420 and 439.
engine::Vec2 GameLayer::GetBombActionMoveByPos(const engine::Vec2& bombPoint,
                                               const engine::Vec2& piecePoint) {
    const float a = static_cast<float>(GameRand() % 20 + 40);
    const float b = static_cast<float>(GameRand() % 20 + 40);
    engine::Vec2 point = piecePoint;
    if (bombPoint.x > piecePoint.x) {
        point.x -= a;
    } else if (bombPoint.x < piecePoint.x) {
        point.x += a;
    }
    if (bombPoint.y > piecePoint.y) {
        point.y -= b;
    } else if (bombPoint.y < piecePoint.y) {
        point.y += b;
    }
    return point;
}

// One full turn for each whole cell of distance along the longer axis: two cells across and one up
// give 720 degrees.
float GameLayer::GetRotate(const engine::Vec2& bombPoint, const engine::Vec2& piecePoint) {
    const int dx = static_cast<int>(std::fabs(bombPoint.x - piecePoint.x) / kCellSize);
    const int dy = static_cast<int>(std::fabs(bombPoint.y - piecePoint.y) / kCellSize);
    return 360.0f * static_cast<float>(std::max(dx, dy));
}

}  // namespace game
