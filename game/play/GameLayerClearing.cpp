// Clearing a released chain: the sweep timing along the chain, the collector's flash and
// the removal of the lines in step with the sweep.

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "play/GameLayer.h"
#include "play/ParticleCache.h"

namespace game {

namespace {

constexpr const char* kSweptSound = "android/sound/effect_unselect.ogg";
constexpr const char* kSumSound = "android/sound/effect_sum.ogg";
constexpr const char* kBombCollectorSound = "android/sound/effect_bombc.ogg";
constexpr const char* kSumEffect = "android/particle/effect_i_sum.plist";
constexpr const char* kBombCollectorEffect = "android/particle/effect_i_bomb_c.plist";
constexpr const char* kSweptEffect = "android/particle/effect_i_effect.plist";
constexpr float kStepSeconds = 0.07f;
// Must stay equal to kStepSeconds + kDiagonalExtraSeconds. Moves use this value and start delays
// use the sum, so a difference would pull the pieces apart from one another.
constexpr float kDiagonalStepSeconds = 0.105f;
// A diagonal step takes half a straight step longer.
constexpr float kDiagonalExtraSeconds = 0.035f;
constexpr float kColumnDelayStepSeconds = 0.01f;
constexpr int kSumEffectBoardZ = 4;
constexpr int kSumEffectRootZ = 3;
// The first piece is drawn above the other swept ones, as it travels over their cells.
constexpr int kFirstPieceZ = 3;
constexpr int kSweptPieceZ = 2;

struct CollectorTier {
    int pictureSet;
    const char* coinPicture;
};

// The collector of a chain of five or more, by its length.
CollectorTier TierFor(size_t chainLength) {
    // Tested from the longest down: 12 and more, then 8 to 11, and the rest. RemoveObject asks for
    // a tier from length 5 upwards.
    if (chainLength >= 12) {
        return {6, "android/textures/coin_2.png"};
    }
    if (chainLength >= 8) {
        return {4, "android/textures/coin_1.png"};
    }
    return {2, "android/textures/coin_0.png"};
}

bool IsDiagonalLine(const engine::Node* line) {
    const float rotation = line->getRotation();
    // An exact comparison, so it depends on lines being given precisely these angles.
    return rotation == 45.0f || rotation == -45.0f;
}

}  // namespace

// Resolves a released chain. Two or more pieces are swept towards the last one, the opposite end
// from MakeBomb, where the first piece collects. A single piece is handed to ReleaseSingleStar and
// nothing is cleared here.
void GameLayer::CheckObject() {
    SetFlag(engine::Vec2(), true);
    if (m_chain.size() < 2) {
        if (!m_chain.empty()) {
            ReleaseSingleStar();
        }
        return;
    }
    StopTouchEffect();

    // The first piece of each column decides the column's delay.
    m_columnDelays.clear();
    for (size_t j = 0; j < m_chain.size(); ++j) {
        m_columnDelays.emplace(m_chain[j]->GetTargetX(),
                               static_cast<float>(j) * kColumnDelayStepSeconds);
    }

    int diagonalSteps = 0;
    for (size_t j = 0; j < m_chain.size(); ++j) {
        GameObject* piece = m_chain[j];
        if (j == 0) {
            // No step leads to the first piece. Its zero delay also tells RemoveObject to play no
            // swept sound for it.
            piece->SetDelayTime(0.0f);
            m_boardNode->reorderChild(piece, kFirstPieceZ);
            continue;
        }
        const engine::Vec2 a = m_chain[j - 1]->getPosition();
        const engine::Vec2 b = piece->getPosition();
        if (a.x != b.x && a.y != b.y) {
            ++diagonalSteps;
        }
        // The third piece, reached by one straight and one diagonal step, waits 2 * 0.07 + 0.035 =
        // 0.175 seconds.
        piece->SetDelayTime(static_cast<float>(j) * kStepSeconds +
                            diagonalSteps * kDiagonalExtraSeconds);
        m_boardNode->reorderChild(piece, kSweptPieceZ);
    }

    // The last piece collects the others and stays in place, so the loop below gives it no path.
    // Its delay is the moment the others arrive: 0.28 seconds for five pieces in a straight line.
    m_chain.back()->SetIgnore(true);
    for (size_t j = 0; j + 1 < m_chain.size(); ++j) {
        std::vector<engine::Vec2>& path = m_chain[j]->GetPath();
        path.clear();
        for (size_t k = j + 1; k < m_chain.size(); ++k) {
            path.push_back(m_chain[k]->getPosition());
        }
    }
    RemoveObject();
}

// Shared by CheckObject and MakeBomb, which must have set delays, paths and the ignore mark
// beforehand. Every piece ends its actions with one RemoveCallback, matching the count in
// m_piecesPending.
void GameLayer::RemoveObject() {
    using namespace engine;
    m_busy = true;
    m_resolving = true;
    m_tracing = false;
    LineAction();
    m_piecesPending = static_cast<int>(m_chain.size());
    // Length and loop are copied into the callbacks below because these run later, when the chain
    // and the flag may already have changed.
    const size_t length = m_chain.size();
    const bool loop = m_bombMaking;
    if (length >= 5 && !loop) {
        m_sumMoneyPending = true;
    }

    for (GameObject* piece : m_chain) {
        if (piece->GetIgnore()) {
            const char* flash = loop ? kBombCollectorEffect : kSumEffect;
            // Waits until the sweep arrives, swells to 1.4 with the flash and shrinks back. The
            // new picture is set after that, 0.2 seconds after the arrival.
            piece->runAction(Sequence::create(
                DelayTime::create(piece->GetDelayTime()),
                CallFunc::create([this, piece] { StopObjectAction(piece); }),
                Spawn::create(ScaleTo::create(0.1f, 1.4f), CallFunc::create([this, piece, flash] {
                                  MakeSumEffect(flash, piece);
                              })),
                CallFunc::create([this, piece] { PlaySumSound(piece); }),
                ScaleTo::create(0.1f, 1.0f), CallFunc::create([this, piece, length, loop] {
                    if (loop) {
                        ChangeObjectTexture(GameObject::kBombPictureSet, piece);
                        // The empty name adds no coin; the call just strips the children from the
                        // piece.
                        MakeCoinImage("", piece);
                    } else if (length >= 5) {
                        const CollectorTier tier = TierFor(length);
                        ChangeObjectTexture(tier.pictureSet, piece);
                        MakeCoinImage(tier.coinPicture, piece);
                    } else {
                        ChangeObjectTexture(0, piece);
                        MakeCoinImage("", piece);
                    }
                }),
                CallFunc::create([this] { RemoveCallback(); })));
            continue;
        }

        std::vector<FiniteTimeAction*> steps;
        const float delay = piece->GetDelayTime();
        steps.push_back(DelayTime::create(delay));
        if (delay != 0.0f) {
            steps.push_back(CallFunc::create([this] { PlayEffectSound(kSweptSound); }));
        }
        steps.push_back(CallFunc::create([this, piece] { StopObjectAction(piece); }));
        steps.push_back(CallFunc::create([this, piece] { MakeSumEffect(kSweptEffect, piece); }));
        // The first move is measured from the piece's own cell, the later ones from the point
        // before.
        Vec2 previous = piece->getPosition();
        for (const Vec2& point : piece->GetPath()) {
            const bool straight = point.x == previous.x || point.y == previous.y;
            steps.push_back(MoveTo::create(straight ? kStepSeconds : kDiagonalStepSeconds, point));
            previous = point;
        }
        // The moves already hold their targets, so the path can be emptied now and does not carry
        // over into a later sweep.
        piece->GetPath().clear();
        steps.push_back(FadeOut::create(0.0f));
        // Hides the children explicitly, so they do not depend on following the piece's fade.
        steps.push_back(CallFunc::create([this, piece] { UnVisibleChild(piece); }));
        steps.push_back(CallFunc::create([this] { RemoveCallback(); }));
        piece->runAction(Sequence::create(steps));
    }
}

// Hides each line as the sweep leaves it, after the time taken by the lines before it. For a
// straight, a diagonal and a straight line the times are 0, 0.07 and 0.175 seconds.
void GameLayer::LineAction() {
    // A loop's first line is already hidden and is not counted.
    const size_t first = m_bombMaking ? 1 : 0;
    // The minimum keeps the unsigned subtraction from wrapping round when a loop has no lines.
    m_linesPending = static_cast<int>(m_lines.size() - std::min(first, m_lines.size()));
    float hideSeconds = 0.0f;
    for (size_t i = first; i < m_lines.size(); ++i) {
        if (i > first) {
            hideSeconds += IsDiagonalLine(m_lines[i - 1]) ? kDiagonalStepSeconds : kStepSeconds;
        }
        m_lines[i]->runAction(
            engine::Sequence::create(engine::DelayTime::create(hideSeconds), engine::Hide::create(),
                                     engine::CallFunc::create([this] { DeleteLineCallback(); })));
    }
}

// The lines are only hidden one by one. They are removed together when the last one reports,
// including a loop's first line, which was never counted.
void GameLayer::DeleteLineCallback() {
    if (--m_linesPending > 0) {
        return;
    }
    std::vector<engine::ParticleSystem*> lines;
    // Empties the member before the lines are removed, so m_lines never holds a line that is
    // already gone.
    lines.swap(m_lines);
    for (engine::ParticleSystem* line : lines) {
        line->stopSystem();
        line->removeFromParent();
    }
}

void GameLayer::MakeSumEffect(const std::string& file, GameObject* piece) {
    engine::ParticleSystem* effect = CreateGameParticle(file);
    if (!effect) {
        return;
    }
    effect->setDuration(0.2f);
    effect->setLife(0.2f);
    effect->setScale(1.0f);
    effect->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    effect->setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    effect->setAutoRemoveOnFinish(true);
    // While a bomb is being made the effect hangs on the root layout and needs converted
    // coordinates. Otherwise it is a child of the board and takes the piece's position directly.
    if (m_bombMaking) {
        effect->setPosition(BoardToRoot(piece->getPosition()));
        m_rootLayout->addChild(effect, kSumEffectRootZ);
    } else {
        effect->setPosition(piece->getPosition());
        m_boardNode->addChild(effect, kSumEffectBoardZ);
    }
}

void GameLayer::MakeCoinImage(const std::string& file, GameObject* piece) {
    // Runs before the name is checked, so an old coin or other child disappears even when no new
    // one is added.
    piece->removeAllChildren();
    if (file.empty()) {
        return;
    }
    engine::Sprite* coin = engine::Sprite::create(file);
    if (!coin) {
        return;
    }
    const engine::Size size = piece->getContentSize();
    // Three quarters across and one quarter up puts the coin in the piece's lower right part.
    coin->setPosition(size.width * 0.75f, size.height * 0.25f);
    piece->addChild(coin, 1, kCoinTag);
}

// The children stay attached and are only made invisible.
void GameLayer::UnVisibleChild(GameObject* piece) {
    for (engine::Node* child : piece->getChildren()) {
        child->setVisible(false);
    }
}

void GameLayer::PlaySumSound(GameObject* piece) {
    // For a loop this relies on MakeBomb having changed the first piece's type before the sweep
    // began.
    PlayEffectSound(piece->IsBomb() ? kBombCollectorSound : kSumSound);
}

}  // namespace game
