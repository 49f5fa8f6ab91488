// Tracing a chain: the three touch handlers, undo, and the effects that show the chain.

#include <algorithm>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/Touch.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/text/Label.h"
#include "engine/ui/Widget.h"
#include "host/JniBridge.h"
#include "play/GameLayer.h"
#include "play/GameRandom.h"
#include "play/ParticleCache.h"
#include "play/PieceColours.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr const char* kTouchEffectFile = "android/particle/effect_i_touch.plist";
constexpr const char* kStraightLineFile = "android/particle/effect_i_line01.plist";
constexpr const char* kDiagonalLineFile = "android/particle/effect_i_line02.plist";
constexpr const char* kFlagPicture = "android/textures/img_flag.png";
constexpr const char* kChainFont = "android/fonts/in_game_star_score_font.fnt";
constexpr const char* kSelectSound = "android/sound/effect_select.ogg";
constexpr const char* kUndoSound = "android/sound/effect_unselect.ogg";
constexpr int kLineZ = 1;
constexpr int kFlagZ = 3;
constexpr int kChainLabelZ = 3;
constexpr int kTouchEffectZ = 4;
// One pulse lasts 1.1 seconds, so 110 of them keep a selected star moving for about two minutes.
constexpr int kSelectPulses = 110;
constexpr int kFlagBlinks = 100;

void Vibrate() {
    if (g_bUseVibration) {
        JniBridge::setVibrate();
    }
}

// A particle effect that runs until it is stopped, drawn with ordinary blending.
engine::ParticleSystem* MakeRunningEffect(const char* file) {
    engine::ParticleSystem* effect = CreateGameParticle(file);
    if (!effect) {
        return nullptr;
    }
    effect->setDuration(engine::ParticleSystem::DURATION_INFINITY);
    effect->setScale(1.0f);
    effect->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    effect->setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    return effect;
}

}  // namespace

// Turns a touch into the cell of a piece. False means outside the board or an empty cell; column
// and row may have been written even then, so use them after true alone.
bool GameLayer::MapTouch(const engine::Vec2& p, int& column, int& row) const {
    if (p.x < 0.0f || p.x > kBoardWidth || p.y < m_boardBottom || p.y > m_boardTop) {
        return false;
    }
    column = GetBoardX(p.x);
    // Screen y grows upwards while rows count down from the top, hence the distance from
    // m_boardTop.
    row = GetBoardY(m_boardTop - p.y);
    // The range is tested before m_board is indexed, since a point exactly on the border passes
    // the first test and may map past the last cell.
    return column >= 0 && column < kBoardColumns && row >= 0 && row < kBoardRows &&
           m_board[column][row] != nullptr;
}

bool GameLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The m_tracing test also keeps a second finger from starting another chain during a trace.
    if (m_timeUp || m_tracing || m_busy) {
        return true;
    }
    const engine::Vec2 p = touch->getLocation();
    int column = -1;
    int row = -1;
    if (!MapTouch(p, column, row)) {
        return true;
    }
    GameObject* piece = m_board[column][row];
    if (!piece->IsBomb()) {
        StartChain(piece, p);
    } else {
        PressBomb(piece);
    }
    return true;
}

// Begins a chain with this piece at its front; onTouchMoved later compares against that front to
// detect an undo or a closed loop.
void GameLayer::StartChain(GameObject* piece, const engine::Vec2& point) {
    CancelIdleHint();
    StopHintAction();
    Vibrate();
    m_tracing = true;
    // RemoveCallback takes an empty m_bombs to mean a chain and pays the chain bonuses, so bombs
    // of an earlier blast must not linger.
    m_bombs.clear();
    m_lines.clear();
    m_chain.clear();
    m_chain.push_back(piece);
    // The odd set above an even one is its highlighted picture: an ordinary star goes from 0 to 1,
    // a collector from 2 to 3.
    ChangeObjectTexture(piece->GetList() + 1, piece);
    SetSelectObjectAction(piece);
    SetTouchEffect(point);
    PlaySelectSound(0);
    SetFlag(piece->getPosition(), false);
}

void GameLayer::PressBomb(GameObject* bomb) {
    CancelIdleHint();
    StopHintAction();
    m_tracing = true;
    m_lines.clear();
    m_chain.clear();
    // With m_busy set, the move and end handlers ignore the rest of this touch, so a pressed bomb
    // never reaches CheckObject.
    m_busy = true;
    m_bombs.clear();
    m_bombs.push_back(bomb);
    // The full list of bombs has to be known before BombAction starts the blast.
    CollectBlast();
    m_resolving = true;
    Vibrate();
    BombAction(bomb);
}

void GameLayer::CollectBlast() {
    // Bombs reached by a blast are appended while the loop runs and add their own blasts.
    for (size_t i = 0; i < m_bombs.size(); ++i) {
        // Indexed access stays valid when CheckBomb grows the vector, where an iterator might not.
        // The loop ends provided that a bomb is not added twice.
        CheckBomb(m_bombs[i]);
    }
}

void GameLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (m_timeUp || !m_tracing || m_busy || m_chain.empty()) {
        return;
    }
    const engine::Vec2 p = touch->getLocation();
    // The effect follows the finger even where there is no piece, so this comes before the cell is
    // looked up.
    if (m_touchEffect) {
        m_touchEffect->setPosition(p);
    }
    int column = -1;
    int row = -1;
    if (!MapTouch(p, column, row)) {
        return;
    }
    GameObject* piece = m_board[column][row];
    GameObject* last = m_chain.back();
    // The next piece must touch the last one. A quick move that skips a cell therefore adds
    // nothing until the finger is back beside the end of the chain.
    if (piece == last || !IsAbs(last->GetTargetX(), last->GetTargetY(), column, row)) {
        return;
    }
    const auto found = std::find(m_chain.begin(), m_chain.end(), piece);
    if (found == m_chain.end()) {
        if (piece->GetType() == last->GetType()) {
            ExtendChain(piece);
        }
        return;
    }
    // The piece is already in the chain. For a chain A, B, C: going back to B undoes C, and
    // reaching A closes the loop and makes a bomb. With just A and B, going back to A undoes B.
    // Touching any other member changes nothing.
    const size_t length = m_chain.size();
    const bool isFirst = found == m_chain.begin();
    const bool isBeforeLast = length >= 2 && piece == m_chain[length - 2];
    // With two pieces the first is also the one before last, so this case needs its own test and
    // counts as an undo, not a loop.
    if (length == 2 && isFirst) {
        CancelObject();
    } else if (length >= 3 && isFirst) {
        SetEffectLine(true);
        MakeBomb(m_chain.front());
    } else if (length >= 3 && isBeforeLast) {
        CancelObject();
        // Going from 3 to 2 pieces removes the count label; a longer chain gets a new one at its
        // new end.
        if (m_chain.size() < 3) {
            if (m_rootLayout) {
                m_rootLayout->removeChildByTag(m_chainLabelTag);
            }
        } else {
            SetComboEffect(m_chain.back()->getPosition(), m_chain.back()->GetType());
        }
    }
}

// The piece must be appended first, because the line and the label are both worked out from the
// end of m_chain.
void GameLayer::ExtendChain(GameObject* piece) {
    Vibrate();
    m_chain.push_back(piece);
    PlaySelectSound(0);
    ChangeObjectTexture(piece->GetList() + 1, piece);
    SetSelectObjectAction(piece);
    if (m_chain.size() >= 2) {
        SetEffectLine(false);
    }
    if (m_chain.size() >= 3) {
        SetComboEffect(piece->getPosition(), piece->GetType());
    }
}

void GameLayer::onTouchEnded(engine::Touch*, engine::Event*) {
    if (!m_timeUp && m_tracing && !m_busy) {
        CheckObject();
    }
}

// True for the eight neighbours of a cell and false for the cell itself: (2,3) and (3,4) touch,
// (2,3) and (4,3) do not.
bool GameLayer::IsAbs(int c1, int r1, int c2, int r2) {
    const int dc = c1 > c2 ? c1 - c2 : c2 - c1;
    const int dr = r1 > r2 ? r1 - r2 : r2 - r1;
    return dc <= 1 && dr <= 1 && (dc != 0 || dr != 0);
}

// Lets go of a chain holding one piece, which must be present since front() is read unchecked.
void GameLayer::ReleaseSingleStar() {
    GameObject* piece = m_chain.front();
    StopObjectAction(piece);
    // When time has run out, the board stays locked through m_busy and the game goes on to its end
    // rather than back to play.
    if (m_timeUp) {
        ChangeObjectTexture(piece->GetList() - 1, piece);
        m_busy = true;
        GameOverAction();
        return;
    }
    // Has to run before m_chain is cleared, because StopEffect finds the piece there to give it
    // back its plain picture.
    ProgressCancel();
    m_chain.clear();
    StopTouchEffect();
    ScheduleIdleHint();
}

// Takes back the last step of the chain: its line, its highlight and its place in the list. The
// chain must not be empty.
void GameLayer::CancelObject() {
    PlayEffectSound(kUndoSound);
    if (!m_lines.empty()) {
        engine::ParticleSystem* line = m_lines.back();
        line->stopSystem();
        line->removeFromParent();
        m_lines.pop_back();
    }
    GameObject* last = m_chain.back();
    // Stopping the actions can catch the piece halfway through a pulse, so opacity and scale are
    // put back by hand.
    last->stopAllActions();
    last->setOpacity(255);
    last->setScale(1.0f);
    ChangeObjectTexture(0, last);
    m_chain.pop_back();
    last->runAction(engine::Sequence::create(engine::ScaleTo::create(0.05f, 1.2f),
                                             engine::ScaleTo::create(0.05f, 1.0f)));
}

// Unlocks touch input and removes the lines but leaves m_chain filled; the caller clears it.
void GameLayer::ProgressCancel() {
    m_tracing = false;
    m_busy = false;
    StopEffect();
}

void GameLayer::StopEffect() {
    // A lone piece still shows its highlighted picture; one set lower is the plain one, for
    // example 3 back to 2.
    if (m_chain.size() == 1) {
        ChangeObjectTexture(m_chain.front()->GetList() - 1, m_chain.front());
    }
    for (engine::ParticleSystem* line : m_lines) {
        line->stopSystem();
        line->removeFromParent();
    }
    m_lines.clear();
}

// Drops the pointers without removing nodes: the pieces remain on the board under their parent.
void GameLayer::ClearArray() {
    m_chain.clear();
    m_lines.clear();
    m_hintPieces.clear();
}

void GameLayer::SetSelectObjectAction(GameObject* piece) {
    using namespace engine;
    // The star first jumps to 1.4 and settles within 0.2 seconds, then pulses. The tag lets
    // StopObjectAction end this action without touching others on the piece.
    auto* pulse = Sequence::create(ScaleTo::create(0.5f, 1.05f), ScaleTo::create(0.5f, 0.95f),
                                   DelayTime::create(0.1f));
    auto* action = Sequence::create(ScaleTo::create(0.1f, 1.4f), ScaleTo::create(0.1f, 0.95f),
                                    Repeat::create(pulse, kSelectPulses));
    action->setTag(kSelectActionTag);
    piece->runAction(action);
}

void GameLayer::StopObjectAction(GameObject* piece) {
    if (piece && piece->getNumberOfRunningActions() > 0) {
        piece->stopActionByTag(kSelectActionTag);
        // The pulse can be stopped at any size, so normal scale is restored here.
        piece->setScale(1.0f);
    }
}

void GameLayer::SetTouchEffect(const engine::Vec2& point) {
    // Removing the previous effect first keeps a single one alive. It also takes away the chain's
    // count label.
    StopTouchEffect();
    m_touchEffect = MakeRunningEffect(kTouchEffectFile);
    if (!m_touchEffect) {
        return;
    }
    m_touchEffect->setPosition(point);
    m_rootLayout->addChild(m_touchEffect, kTouchEffectZ);
}

void GameLayer::StopTouchEffect() {
    if (m_touchEffect) {
        m_touchEffect->stopSystem();
        m_touchEffect->removeFromParent();
        // onTouchMoved and the next StopTouchEffect test this pointer, so it must not outlive the
        // effect.
        m_touchEffect = nullptr;
    }
    if (m_rootLayout) {
        m_rootLayout->removeChildByTag(m_chainLabelTag);
    }
}

// Draws the link from the piece before last to the last one, or with closing set from the last one
// back to the first. Fewer than two pieces have no link.
void GameLayer::SetEffectLine(bool closing) {
    if (m_chain.size() < 2) {
        return;
    }
    const GameObject* from = closing ? m_chain.back() : m_chain[m_chain.size() - 2];
    const GameObject* to = closing ? m_chain.front() : m_chain.back();
    const engine::Vec2 a = from->getPosition();
    const engine::Vec2 b = to->getPosition();
    const char* file = kStraightLineFile;
    engine::Vec2 offset;
    float rotation = 0.0f;
    if (b.x > a.x || b.x < a.x) {
        const float side = b.x > a.x ? 72.0f : -72.0f;
        // A level link uses the straight effect unturned in both directions and differs just in
        // the side of the 72 unit offset.
        if (b.y == a.y) {
            offset = engine::Vec2(side, 0.0f);
        } else {
            file = kDiagonalLineFile;
            const bool up = b.y > a.y;
            offset = engine::Vec2(side, up ? 72.0f : -72.0f);
            // Rightwards up and leftwards down turn by -45 degrees, the other two by +45.
            rotation = (side > 0) == up ? -45.0f : 45.0f;
        }
    } else if (a.y > b.y) {
        // Vertical links reuse the straight effect with a quarter turn.
        offset = engine::Vec2(0.0f, -72.0f);
        rotation = 90.0f;
    } else {
        offset = engine::Vec2(0.0f, 72.0f);
        rotation = -90.0f;
    }
    engine::ParticleSystem* line = MakeRunningEffect(file);
    if (!line) {
        return;
    }
    line->setPosition(a + offset);
    line->setRotation(rotation);
    // Kept in the order of the chain, so CancelObject can take the newest line off the back.
    m_lines.push_back(line);
    m_boardNode->addChild(line, kLineZ);
}

void GameLayer::SetComboEffect(const engine::Vec2& point, int type) {
    m_rootLayout->removeChildByTag(m_chainLabelTag);
    char text[32];
    std::snprintf(text, sizeof(text), "%d STAR", static_cast<int>(m_chain.size()));
    engine::Label* label =
        engine::Label::createWithBMFont(kChainFont, text, engine::TextHAlignment::CENTER);
    if (!label) {
        return;
    }
    const bool longChain = m_chain.size() >= 10;
    float x = point.x;
    if (point.x == SetScreenX(0)) {
        // In the edge columns the label moves inwards; a count of 10 or more has two digits and
        // needs more room.
        x += longChain ? 100.8f : 72.0f;
    } else if (point.x == SetScreenX(kBoardColumns - 1)) {
        x -= longChain ? 86.4f : 72.0f;
    }
    label->setAdditionalKerning(3.0f);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    // The point is in board coordinates but the label hangs on the root layout, so the board's
    // offset is added.
    label->setPosition(x, point.y + m_boardBottomOffset + 50.0f);
    label->setColor(GetTextColor(type));
    // Starts at nothing and grows to full size in 0.1 seconds while rising by 50.
    label->setScale(0.0f);
    m_rootLayout->addChild(label, kChainLabelZ, m_chainLabelTag);
    label->runAction(engine::Spawn::create(engine::MoveBy::create(0.1f, engine::Vec2(0.0f, 50.0f)),
                                           engine::ScaleTo::create(0.1f, 1.0f)));
}

// Any earlier flag is removed first, so one exists at most; with remove set, nothing replaces it.
void GameLayer::SetFlag(const engine::Vec2& point, bool remove) {
    if (m_startFlag) {
        m_startFlag->stopAllActions();
        m_startFlag->removeFromParent();
        m_startFlag = nullptr;
    }
    if (remove) {
        return;
    }
    m_startFlag = engine::Sprite::create(kFlagPicture);
    if (!m_startFlag) {
        return;
    }
    using namespace engine;
    const Vec2 rest(point.x + 43.2f, point.y + m_boardBottomOffset + 60.0f);
    m_startFlag->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The flag starts 20 above its resting place, drops to 10 below it and settles back before it
    // begins to blink.
    m_startFlag->setPosition(rest + Vec2(0.0f, 20.0f));
    m_rootLayout->addChild(m_startFlag, kFlagZ);
    auto* blink = Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f));
    m_startFlag->runAction(Sequence::create(MoveTo::create(0.1f, rest + Vec2(0.0f, -10.0f)),
                                            MoveTo::create(0.1f, rest),
                                            Repeat::create(blink, kFlagBlinks)));
}

void GameLayer::PlaySelectSound(int n) {
    if (n <= 0) {
        PlayEffectSound(kSelectSound);
        return;
    }
    char file[64];
    // Values 1 to 9 play combo sounds 2 to 10; above that, sound 11 or 12 is picked at random.
    const int combo = n <= 9 ? n + 1 : 11 + GameRand() % 2;
    std::snprintf(file, sizeof(file), "android/sound/effect_combo%d.ogg", combo);
    PlayEffectSound(file);
}

}  // namespace game
