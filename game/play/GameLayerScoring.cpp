// Scoring a finished clear or detonation, the collector tiers, the count-ups of the score
// and money displays and the floating points.

#include <algorithm>

#include "app/UiHelpers.h"
#include "engine/actions/Actions.h"
#include "engine/text/Label.h"
#include "play/BombTable.h"
#include "play/ChainBonusTable.h"
#include "play/GameLayer.h"
#include "play/PieceColours.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr const char* kMoneySound = "android/sound/effect_money.ogg";
constexpr const char* kPointsFont = "android/fonts/in_game_star_score_font.fnt";
constexpr int kPointsZ = 6;

// Count-up steps (tenfold): the larger the gap still to count, the larger the step.
int ScoreStep(int gap) {
    if (gap <= 10000) {
        return 1000;
    }
    if (gap <= 49999) {
        return 2000;
    }
    if (gap >= 50001 && gap <= 99999) {
        return 4000;
    }
    return 10000;
}

// Amounts are tenfold, so a step of 10 moves the display by one: small sums are counted coin by
// coin, large ones in jumps.
int MoneyStep(int gap) {
    if (gap <= 300) {
        return 10;
    }
    if (gap <= 1000) {
        return 50;
    }
    if (gap <= 10000) {
        return 500;
    }
    if (gap <= 49999) {
        return 1000;
    }
    if (gap >= 50001 && gap <= 99999) {
        return 2000;
    }
    return 10000;
}

}  // namespace

// Called once for each pending piece; the last call settles the whole clear. It adds up the chain,
// empties the cells of removed pieces, gives the survivors their new worth, books score and money,
// and then starts the refill.
void GameLayer::RemoveCallback() {
    if (--m_piecesPending > 0) {
        return;
    }
    UserData* user = g_pUserData;
    int total = 0;
    bool moneyFound = false;
    int moneyGained = 0;
    // Colours the floating points when no piece of the chain survives.
    int lastType = GameObject::kFirstBombType;
    engine::Vec2 resultPoint;

    for (GameObject* piece : m_chain) {
        piece->SetDelayTime(0.0f);
        // The worth is read before a survivor gets its new one below, so the new worth counts when
        // that piece is itself cleared later.
        total += piece->GetObjectScore();
        if (piece->GetHaveMoney() > 0) {
            moneyFound = true;
            // The money gap feeds the count-up of the display, while moneyGained goes to the
            // game's total in one go.
            user->SetMoneyGap(user->GetMoneyGap() + piece->GetHaveMoney());
            moneyGained += piece->GetHaveMoney();
            // Zeroed so that a survivor is not paid twice. This has to come before
            // CheckSetSumScore, which may load the piece with new money.
            piece->SetHaveMoney(0);
        }
        if (piece->GetIgnore()) {
            lastType = piece->GetType();
            const int set = piece->GetList();
            if (set >= 2 && set <= 7) {
                CheckSetSumScore(piece);
            } else if (set == GameObject::kBombPictureSet) {
                piece->SetObjectScore(BombScore(piece->GetType()));
            } else {
                piece->SetObjectScore(OrdinaryPieceScore());
            }
            // The mark holds for one clear; left set, it would keep the piece on the board in the
            // next one too.
            piece->SetIgnore(false);
            resultPoint = piece->getPosition();
        } else {
            const int column = piece->GetTargetX();
            const int row = piece->GetTargetY();
            // The cell is emptied just when it still holds this piece, so another piece that has
            // taken the place is left alone.
            if (GetPiece(column, row) == piece) {
                m_board[column][row] = nullptr;
            }
            // The hint keeps plain pointers; a removed piece must not stay among them.
            m_hintPieces.erase(std::remove(m_hintPieces.begin(), m_hintPieces.end(), piece),
                               m_hintPieces.end());
            // The pointer in m_chain may dangle from here on, so the code below reads the chain's
            // length and not its pieces.
            piece->removeFromParent();
        }
    }
    if (moneyFound) {
        PlayEffectSound(kMoneySound);
    }
    // ProcessFalling stacks new pieces by these counts, so they must restart at zero or the pieces
    // would begin too high.
    for (int column = 0; column < kBoardColumns; ++column) {
        m_newPieceCounts[column] = 0;
    }

    // Chain bonuses apply when no bomb took part. The factor is in tenths: 4000 with a factor of 5
    // gains 2000 and becomes 6000. The level bonus is added afterwards and is not multiplied.
    // GetComboPlusScore has already put the bonus money into the money gap, so here it goes into
    // moneyGained alone.
    if (m_bombs.empty()) {
        const int factor = GetComboPlusScore();
        moneyGained += ChainBonusFor(static_cast<int>(m_chain.size())).moneyTenfold;
        total += static_cast<int>(factor * total * 0.1);
        total += user->GetUserLevelPlusScore(user->GetUserLevelPlusScoreLevel() / 10);
    }
    user->SetScoreGap(user->GetScoreGap() + total);
    user->SetGameScore(user->GetGameScore() + total);
    user->SetGameMoney(user->GetGameMoney() + moneyGained);

    if (user->GetScoreGap() > 0) {
        // The flag keeps ViewScore from being scheduled twice; a count-up in progress simply picks
        // up the larger gap.
        if (!m_scoreCounting) {
            m_scoreCounting = true;
            schedule(&GameLayer::ViewScore);
        }
        SetAnimation(m_scoreLabel);
    }
    if (user->GetMoneyGap() > 0) {
        if (!m_moneyCounting) {
            m_moneyCounting = true;
            schedule(&GameLayer::ViewMoney);
        }
        SetAnimation(m_moneyLabel);
    }

    // A detonation shows its own total at its own point; a chain shows the whole score gap,
    // including points of earlier clears that are still being counted.
    if (m_detonationResult) {
        m_detonationResult = false;
        LastScoreView(m_detonationPoint, total, lastType);
    } else {
        if (m_bombMaking) {
            m_bombMaking = false;
        } else {
            // The chain length less one picks the combo sound: a chain of 3 passes 2 and plays
            // effect_combo3.
            PlaySelectSound(static_cast<int>(m_chain.size()) - 1);
        }
        LastScoreView(resultPoint, user->GetScoreGap(), lastType);
    }
    ProcessFalling();
    m_chain.clear();
}

// Sets what a surviving collector is worth by the length of the chain that fed it. Scores and
// money are tenfold, so 15000 shows as 1500. With 4 pieces or fewer it keeps its present score.
void GameLayer::CheckSetSumScore(GameObject* piece) {
    const size_t length = m_chain.size();
    if (length <= 4) {
        return;
    }
    if (length <= 7) {
        piece->SetObjectScore(15000);
        // In this lowest tier money is handed out once while m_sumMoneyPending is set; the two
        // higher tiers give it each time.
        if (m_sumMoneyPending) {
            m_sumMoneyPending = false;
            piece->SetHaveMoney(50);
        }
    } else if (length <= 11) {
        piece->SetObjectScore(60000);
        piece->SetHaveMoney(80);
    } else {
        piece->SetObjectScore(80000);
        piece->SetHaveMoney(120);
    }
}

// Besides returning the factor it records the longest chain, experience and bonus money, so it
// must be called once per clear.
int GameLayer::GetComboPlusScore() {
    const int length = static_cast<int>(m_chain.size());
    const ChainBonus bonus = ChainBonusFor(length);
    UserData* user = g_pUserData;
    user->SetGameCombo(std::max(user->GetGameCombo(), length * 10));
    user->SetGameExp(user->GetGameExp() + bonus.expTenfold);
    user->SetMoneyGap(user->GetMoneyGap() + bonus.moneyTenfold);
    return bonus.factor;
}

void GameLayer::ViewScore(float) {
    UserData* user = g_pUserData;
    const int gap = user->GetScoreGap();
    // With nothing left to count the method unschedules itself and clears the flag, which lets
    // RemoveCallback start it again.
    if (gap < 1) {
        unschedule(&GameLayer::ViewScore);
        m_scoreCounting = false;
        return;
    }
    // The minimum stops the count from overshooting. A gap of 12500 takes 2000 twice, then 1000 at
    // a time from 8500 to 500, and the last step takes those 500.
    const int amount = std::min(gap, ScoreStep(gap));
    user->SetScoreGap(gap - amount);
    user->SetNowGameScore(user->GetNowGameScore() + amount);
    if (m_scoreLabel) {
        m_scoreLabel->setString(AddComma(static_cast<int>(user->GetNowGameScore() * 0.1)));
    }
}

void GameLayer::ViewMoney(float) {
    UserData* user = g_pUserData;
    const int gap = user->GetMoneyGap();
    if (gap < 1) {
        unschedule(&GameLayer::ViewMoney);
        m_moneyCounting = false;
        return;
    }
    const int amount = std::min(gap, MoneyStep(gap));
    user->SetMoneyGap(gap - amount);
    user->SetNowGameMoney(user->GetNowGameMoney() + amount);
    if (m_moneyLabel) {
        m_moneyLabel->setString(AddComma(static_cast<int>(user->GetNowGameMoney() * 0.1)));
    }
}

void GameLayer::LastScoreView(const engine::Vec2& point, int value, int type) {
    const int shown = static_cast<int>(value * 0.1);
    engine::Label* label = engine::Label::createWithBMFont(kPointsFont, AddComma(shown),
                                                           engine::TextHAlignment::CENTER);
    if (!label) {
        return;
    }
    float x = point.x;
    // In the edge columns the label moves inwards, further for numbers of five or more digits, so
    // that it stays in view.
    if (point.x == SetScreenX(0)) {
        x += shown < 10000 ? 57.6f : 86.4f;
    } else if (point.x == SetScreenX(kBoardColumns - 1)) {
        x -= shown < 10000 ? 43.2f : 72.0f;
    }
    label->setAdditionalKerning(5.0f);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setScale(1.0f);
    label->setColor(GetTextColor(type));
    label->setPosition(x, point.y);
    m_boardNode->addChild(label, kPointsZ);
    using namespace engine;
    // Rises by 25 in one second, fades during the second half and then takes itself off the board.
    label->runAction(Sequence::create(
        MoveBy::create(0.5f, Vec2(0.0f, 12.5f)),
        Spawn::create(MoveBy::create(0.5f, Vec2(0.0f, 12.5f)), FadeOut::create(0.5f)),
        CallFunc::create([this, label] { RemoveLastScoreView(label); })));
}

void GameLayer::RemoveLastScoreView(engine::Node* label) {
    if (label) {
        label->removeFromParent();
    }
}

void GameLayer::SetAnimation(engine::Node* label) {
    if (!label) {
        return;
    }
    const float scale = label->getScale();
    label->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, scale * 1.1f),
                                              engine::DelayTime::create(0.1f),
                                              engine::ScaleTo::create(0.1f, scale)));
}

}  // namespace game
