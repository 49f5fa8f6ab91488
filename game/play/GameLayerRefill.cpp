// The refill: pieces above a gap fall, new pieces come from above the board, and the
// landing hands the board back (or redeals a board without a move, or goes on with the end).

#include <algorithm>

#include "engine/actions/Actions.h"
#include "play/ColourVariety.h"
#include "play/GameLayer.h"
#include "play/GameRandom.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr const char* kCreateSound = "android/sound/effect_create_object.ogg";
constexpr float kFallSeconds = 0.5f;

}  // namespace

// The result is the number of colours, counted from the top of the range, that ProcessFalling
// leaves out when it draws new pieces.
int GameLayer::GetObjectGap(float percentLeft) const {
    return ColourGapFor(percentLeft, g_pUserData->GetUseItem_8() != 0);
}

// Works through each column from the bottom row up, so a cell emptied by a move is filled when the
// scan reaches it. With rows 0 to 3 and gaps at 1 and 3, row 3 takes the piece of row 2, row 2
// takes that of row 0, and rows 1 and 0 get new pieces.
void GameLayer::ProcessFalling() {
    UserData* user = g_pUserData;
    for (int column = 0; column < kBoardColumns; ++column) {
        for (int row = kBoardRows - 1; row >= 0; --row) {
            if (m_board[column][row]) {
                continue;
            }
            GameObject* piece = nullptr;
            for (int above = row - 1; above >= 0 && !piece; --above) {
                if (m_board[column][above]) {
                    piece = m_board[column][above];
                    m_board[column][above] = nullptr;
                }
            }
            if (piece) {
                piece->SetTargetXY(column, row);
                m_board[column][row] = piece;
            } else {
                const int count = ++m_newPieceCounts[column];
                const float limit = user->GetLimitTime();
                const float percentLeft =
                    limit > 0.0f ? user->GetRemainTime() * 100.0f / limit : 0.0f;
                const int gap = GetObjectGap(percentLeft);
                int colourIndex = GameRand() % kPieceColours;
                // Draws again until the index is below kPieceColours - gap: a gap of 1 leaves
                // colours 0 to 3. The gap must stay below kPieceColours, or no draw would pass.
                while (colourIndex >= kPieceColours - gap) {
                    colourIndex = GameRand() % kPieceColours;
                }
                piece = CreatePiece(colourIndex, column, row);
                if (!piece) {
                    continue;
                }
                // New pieces wait above the board, the first one row above it, the next two.
                piece->setPosition(
                    SetScreenXY(static_cast<float>(column), static_cast<float>(-count)));
            }
            if (std::find(m_fallingPieces.begin(), m_fallingPieces.end(), piece) ==
                m_fallingPieces.end()) {
                m_fallingPieces.push_back(piece);
                const auto delay = m_columnDelays.find(column);
                if (delay != m_columnDelays.end()) {
                    piece->SetDelayTime(delay->second);
                }
            }
        }
    }
    // Set before the falls start, because each fall ends by counting this down in
    // EndFallingObject.
    m_piecesFalling = static_cast<int>(m_fallingPieces.size());
    FallingObject();
}

void GameLayer::FallingObject() {
    using namespace engine;
    PlayEffectSound(kCreateSound);
    // With nothing falling no callback would come, so the landing is settled at once.
    if (m_fallingPieces.empty()) {
        ResolveLanding();
        return;
    }
    for (GameObject* piece : m_fallingPieces) {
        const Vec2 target = SetScreenXY(static_cast<float>(piece->GetTargetX()),
                                        static_cast<float>(piece->GetTargetY()));
        piece->runAction(Sequence::create(
            DelayTime::create(piece->GetDelayTime()),
            EaseBounceOut::create(MoveBy::create(kFallSeconds, target - piece->getPosition())),
            CallFunc::create([this] { EndFallingObject(); })));
        // The action has already been given the delay; zero keeps it from holding up a later fall.
        piece->SetDelayTime(0.0f);
    }
}

// Delays let the falls end at different times, so the last one to finish settles the landing.
void GameLayer::EndFallingObject() {
    if (--m_piecesFalling > 0) {
        return;
    }
    ResolveLanding();
}

void GameLayer::ResolveLanding() {
    m_fallingPieces.clear();
    ClearArray();
    if (m_timeUp && !m_gameOver) {
        GameOverAction();
        return;
    }
    if (!m_timeUp) {
        if (!Hint()) {
            SetGame();
        }
        // onTouchBegan ignores touches while m_tracing or m_busy is set, so both are cleared after
        // Hint() and a possible SetGame() have finished with the board.
        m_tracing = false;
        m_busy = false;
        m_resolving = false;
        ScheduleIdleHint();
        return;
    }
    ContinueEndPhase();
}

}  // namespace game
