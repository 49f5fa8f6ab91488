#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"
#include "play/BoardGeometry.h"
#include "play/GameObject.h"

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class ParticleSystem;
class ProgressTimer;
class Scene;
class Sprite;
namespace ui {
class LoadingBar;
}  // namespace ui
}  // namespace engine

namespace game {

// The game screen: the board of 5 x 6 pieces, tracing, clearing and scoring, bombs, the
// refill, the idle hint and the shuffle, the clock and the items in play, and the end of a
// game. Its operations are spread over GameLayer*.cpp, one step of the game per file.
//
// Units: scores are tenths of a shown point, money and the player record's counters are
// tenfold, remain and limit time are tenths of a second (the player record's).
//
// What the screen reads from its surroundings: the globals that start-up fills (g_pNoti,
// g_wSize, g_halfWidth, g_halfHeight, g_halfScreen, the options, g_vtSlotIndex with its three
// slots), the item flags and upgrade levels of g_pUserData, and "android/json/play_ui.json"
// with the pictures, fonts, sounds and particles it names. A driver presses cells at
// GetCellScreenPoint and widgets at GetWidgetScreenPoint through the ordinary touch input.
//
// The contract of the operations below, common to all of them:
//   - They run on the frame thread, from the screen's own input handlers, scheduled
//     callbacks and action callbacks; they are public so that drivers, bots and tests can
//     call a step directly, in the state the game itself calls it in (said below).
//   - The screen goes through four phases: getting ready (init to StartGame: busy, no
//     clock); play (IsPlaying, the clock running); within play, resolving (IsResolving: a
//     clear or a detonation and its refill in flight; input is ignored while IsBusy, also
//     during a shuffle); and the end (IsTimeUp, then IsGameOver, then IsFinished once the
//     result screen has taken over).
//   - Every step that animates counts the callbacks it waits for and acts once on the last
//     one; calling such a callback by hand spends one of them.
//   - Scores and money go to g_pUserData's game counters and gaps (in the units above);
//     the displays count the gaps up. Nothing here talks to the server: the result screen does.
//   - A picture, particle or font that cannot be loaded is left out and the step goes on
//     without it; only the pieces' own pictures are needed (without them SetGame logs and
//     deals no board).
class GameLayer : public engine::Layer {
public:
    static constexpr int kChainLabelTag = 8;
    static constexpr int kSelectActionTag = 10001;
    static constexpr int kHintActionTag = 10000;
    static constexpr int kFirstSlotTag = 100;
    static constexpr int kSlots = 3;
    static constexpr int kMenuButtonTag = 110;
    static constexpr int kItemPictureTagBase = 1000;
    static constexpr int kFreezeTimerTag = 1000;
    static constexpr int kCoinTag = 1;
    static constexpr int kBadgeTag = 0;
    static constexpr int kBasePieceScore = 5000;
    static constexpr float kHintIntervalSeconds = 5.0f;
    static constexpr float kFreezeSeconds = 5.0f;

    // An initialised screen (autoreleased), or null when init failed.
    static GameLayer* create();
    // A scene holding a new screen; the scene is empty when the screen could not be built.
    static engine::Scene* createScene();

    ~GameLayer() override;

    // Builds the screen from its layout, starts the play music, deals the first board and
    // observes "GameResultPopup", "PopupPause" and "PopupClass". False when the layout or its
    // board is missing. The screen stays busy (no input) until StartGame.
    bool init() override;
    // Installs the touch and keyboard listeners.
    void onEnter() override;
    // Runs the ready banner (SetReady), which starts play when it has passed.
    void onEnterTransitionDidFinish() override;
    // Removes the listeners and stops observing notifications.
    void onExit() override;
    // A finger down on a star starts a chain; on a bomb it detonates the bomb. Ignored after
    // time up and while a chain is traced or the board is busy. Always claims the touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Moving onto a neighbour of the chain's last star: a star of the same colour extends
    // the chain, the star before the last undoes the last, the first star of a chain of
    // three or more closes a loop (MakeBomb), the first of a chain of two undoes the second.
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    // Releasing the finger resolves the traced chain (CheckObject).
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // The back key opens the pause popup.
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // --- state for drivers, bots and tests ----------------------------------------------
    // The piece in a cell (column 0 to 4 from the left, row 0 to 5 from the top); null for
    // an empty cell or one outside the board.
    GameObject* GetPiece(int column, int row) const;
    engine::Node* GetBoardNode() const { return m_boardNode; }
    engine::ui::Widget* GetRootLayout() const { return m_rootLayout; }
    // The screen point of a cell's centre, where a finger presses it.
    engine::Vec2 GetCellScreenPoint(int column, int row) const;
    // The slot widget of slot 0 to 2 (tag 100 + slot), null when the layout lacks it.
    engine::ui::Widget* GetItemSlot(int slot) const;
    engine::ui::Widget* GetMenuButton() const;
    // The screen point of a widget's centre.
    static engine::Vec2 GetWidgetScreenPoint(const engine::Node* widget);
    // Colour index -> star kind, drawn once per screen.
    const std::array<int, kPieceColours>& GetColourPermutation() const {
        return m_colourPermutation;
    }
    // The traced chain in tracing order (during a detonation: the pieces the blast takes).
    const std::vector<GameObject*>& GetChain() const { return m_chain; }
    // The move Hint found last: two neighbouring stars of one kind, or the board's bombs.
    const std::vector<GameObject*>& GetHintPieces() const { return m_hintPieces; }
    // The whole seconds the clock shows.
    int GetShownSeconds() const { return m_shownSeconds; }
    // The tags (100 + slot) of the slots holding the shuffle and the freeze item; -1 when
    // neither slot holds it.
    int GetShuffleSlotTag() const { return m_shuffleSlotTag; }
    int GetFreezeSlotTag() const { return m_freezeSlotTag; }
    float GetBoardTop() const { return m_boardTop; }
    float GetBoardBottom() const { return m_boardBottom; }
    bool IsTracing() const { return m_tracing; }
    bool IsBusy() const { return m_busy; }
    bool IsResolving() const { return m_resolving; }
    bool IsTimeUp() const { return m_timeUp; }
    bool IsGameOver() const { return m_gameOver; }
    bool IsFreezeRunning() const { return m_freezeRunning; }
    bool IsShuffleRunning() const { return m_shuffleRunning; }
    bool IsScoreCounting() const { return m_scoreCounting; }
    bool IsMoneyCounting() const { return m_moneyCounting; }
    bool IsPaused() const { return m_paused; }
    // The game has handed over to the result screen.
    bool IsFinished() const { return m_finished; }
    // Play has started (the ready banner has gone) and the clock is scheduled.
    bool IsPlaying() const { return m_playing; }

    // --- board and pieces ---------------------------------------------------------------
    // Replaces the whole board: the arranged board with the arranged-board item (with its
    // bombs when the start-bombs item is also used), otherwise random stars of three colours
    // dealt again until a move exists, then the start-bombs item's three bombs. Forgets the
    // chain, the hint, the falling pieces and every effect that pointed at the old pieces.
    void SetGame();
    // Gives the piece the picture of its kind in the picture set (0 plain, 1 selected, 2 to
    // 7 collectors, GameObject::kBombPictureSet bombs) and records the set. Null is ignored.
    void ChangeObjectTexture(int pictureSet, GameObject* piece);
    // Looks for a move: two neighbouring stars (diagonals count) of one kind, else the
    // board's bombs. Fills GetHintPieces; false when the board has no move at all.
    bool Hint();
    // Part of Hint: true (and both pieces become the hint) when the cell holds a piece of the
    // same kind as `piece`.
    bool AddHint(GameObject* piece, int column, int row);

    // --- tracing ------------------------------------------------------------------------
    // The selected star's pulse (tagged kSelectActionTag); StopObjectAction ends it and
    // restores the scale. StopObjectAction ignores null.
    void SetSelectObjectAction(GameObject* piece);
    void StopObjectAction(GameObject* piece);
    // The particle under the finger, at a root-layout point; StopTouchEffect removes it and
    // the chain-length label.
    void SetTouchEffect(const engine::Vec2& point);
    void StopTouchEffect();
    // A line between the chain's last two stars, or (closing) from the last back to the
    // first; nothing for a chain shorter than two.
    void SetEffectLine(bool closing);
    // The "N STAR" label of the chain's length in the colour of star kind `type`, above the
    // board point; replaces the previous one.
    void SetComboEffect(const engine::Vec2& point, int type);
    // The blinking flag over a chain's first star (a board point); `remove` only takes it
    // away.
    void SetFlag(const engine::Vec2& point, bool remove);
    // n <= 0: the select sound; otherwise the combo sound of a clear of n + 1 stars.
    void PlaySelectSound(int n);
    // The two cells are neighbours (diagonals count), not the same cell.
    static bool IsAbs(int c1, int r1, int c2, int r2);
    // Undoes the chain's last star and its line. The chain must not be empty.
    void CancelObject();
    // Ends a chain of one without a clear: the board takes input again.
    void ProgressCancel();
    // Removes the chain's lines and unselects a lone first star.
    void StopEffect();
    // Forgets the chain, its lines and the hint (the pieces stay on the board).
    void ClearArray();

    // --- clearing and scoring -----------------------------------------------------------
    // Resolves the released chain: one star is let go (or, after time up, ends the game),
    // two or more are cleared: each is timed along the chain and swept into the last star,
    // which stays as the collector (RemoveObject).
    void CheckObject();
    // Starts the sweep of a timed chain (from CheckObject or MakeBomb): the board is busy and
    // resolving until the refill has landed. Each piece calls RemoveCallback when done.
    void RemoveObject();
    // Hides the chain's lines in step with the sweep; the last calls DeleteLineCallback,
    // which removes them all.
    void LineAction();
    void DeleteLineCallback();
    // A short particle effect at the piece (on the board, or over it for a loop).
    void MakeSumEffect(const std::string& file, GameObject* piece);
    // Replaces the piece's children by the coin picture (none for an empty file).
    void MakeCoinImage(const std::string& file, GameObject* piece);
    // Hides the piece's children (its coin) as the piece is swept away.
    void UnVisibleChild(GameObject* piece);
    // The collector's sound: the bomb collector's for a bomb, the sum sound otherwise.
    void PlaySumSound(GameObject* piece);
    // Counts one finished piece of a clear or detonation. On the last: adds the pieces'
    // scores, money and (for a chain, not a blast) the chain-length bonus and the level
    // bonus to the game counters and gaps, removes the swept pieces from the board, keeps
    // the collector with its new score, shows the points and starts the refill.
    void RemoveCallback();
    // The collector's score and money by the chain's length (five or more).
    void CheckSetSumScore(GameObject* piece);
    // The chain-length bonus of the current chain: records the best chain and the
    // experience, adds the bonus money to the money gap and returns the score factor.
    int GetComboPlusScore();
    // Scheduled while a gap is left: count the shown score or money up by a step that grows
    // with the gap, and unschedule themselves when the gap is spent.
    void ViewScore(float dt);
    void ViewMoney(float dt);
    // Floating points (value tenfold) at a board point in the colour of kind `type`; they
    // rise, fade and are removed (RemoveLastScoreView).
    void LastScoreView(const engine::Vec2& point, int value, int type);
    void RemoveLastScoreView(engine::Node* label);
    // A short swell of a display label; null is ignored.
    void SetAnimation(engine::Node* label);

    // --- bombs --------------------------------------------------------------------------
    // Closes the traced loop (first star reached again, three stars or more): the first star
    // becomes the bomb of the loop's length (see BombTable.h), the others are swept into it.
    void MakeBomb(GameObject* first);
    // Adds the pieces of the bomb's blast pattern to the chain and the bombs it reaches to
    // the bombs to collect (whose blasts are collected in turn).
    void CheckBomb(GameObject* bomb);
    void CheckBombDetail(GameObject* piece);
    // Detonates: the pressed bomb spins and shrinks, the collected pieces are pushed out
    // and drawn in (each a tenth stronger with the bomb-strength item); every piece calls
    // RemoveCallback. The chain must hold the blast (CheckBomb) before the call.
    void BombAction(GameObject* bomb);
    // The bomb kind's particle at the bomb.
    void BombParticle(GameObject* bomb);
    // Where a piece is pushed to: 40 to 59 points further from the bomb on each axis.
    engine::Vec2 GetBombActionMoveByPos(const engine::Vec2& bombPoint,
                                        const engine::Vec2& piecePoint);
    // The turn while drawn in: a full turn per cell of distance.
    static float GetRotate(const engine::Vec2& bombPoint, const engine::Vec2& piecePoint);

    // --- refill -------------------------------------------------------------------------
    // Lets the pieces above each gap fall and makes new pieces above the board for the
    // rest, their colours narrowed as the clock runs down (GetObjectGap); then FallingObject.
    void ProcessFalling();
    // How many of the colours a new piece may not take, by the percentage of time left.
    int GetObjectGap(float percentLeft) const;
    // Moves every falling piece to its cell; each calls EndFallingObject. On the last
    // landing (or at once with nothing to fall) the board is handed back: input again with a
    // move guaranteed (a board without one is dealt anew), or the end of the game goes on.
    void FallingObject();
    void EndFallingObject();

    // --- idle hint and shuffle ----------------------------------------------------------
    // Scheduled every kHintIntervalSeconds while the board is idle: blinks the hint's pieces
    // twice; the last blink's end (EndAutoHint) schedules it again. A chain, a detonation or
    // the shuffle cancels it; StopHintAction ends the blinking at once.
    void HintVisibler(float dt);
    void EndAutoHint();
    void StopHintAction();
    // The shuffle item (its use already counted): every piece is drawn into a black hole at
    // the board's centre (CallbackShuffle on each), placed anew until a move exists and sent
    // back out (CallbackEndShuffle on each); then the board takes input again, or after time
    // up the game ends. CallbackBlackhole removes the black hole.
    void UseShuffleItem();
    void CallbackShuffle();
    void CallbackEndShuffle();
    void CallbackBlackhole();
    // A short shuffle particle at a board point.
    void SetShuffleParticle(const engine::Vec2& point, const std::string& file);

    // --- game flow, clock and items -----------------------------------------------------
    // Parts of init: finds the layout's widgets and makes the score, money and time labels
    // (a missing widget is logged); resets the game counters, gaps and the clock (limit =
    // the time item plus the level's extra time); puts the chosen items into their slots
    // with their use counts, greyed when none is left.
    void InitJson();
    void InitValue();
    void InitItemSlot();
    // The ready banner drops in, turns into the start banner and leaves; then StartGame
    // (at once without the banner's picture).
    void SetReady();
    // Null sprites are ignored.
    void ChangeTexture(engine::Sprite* sprite, const std::string& file);
    void PlayEffectSound(const std::string& file);
    // Play begins: the menu button and the item slots take touches, the clock and the idle
    // hint are scheduled, the board takes input. FinishBar restores the music's volume and
    // removes the banner.
    void StartGame();
    void FinishBar(engine::Node* banner);
    // The clock, every frame from StartGame to TimeUp: stands still while a clear resolves
    // and while the shuffle or freeze item (with its item flag) runs; shows the whole seconds,
    // starts the alarm at 9 s, uses the auto-freeze item at 4 s, and calls TimeUp at 0.
    void scheduleGameOver(float dt);
    // The time label turns red and blinks.
    void LimitTimerAction();
    // Once the alarm has played out, the countdown music loops.
    void CheckAlarmBGM(float dt);
    // A released slot uses its item (not while resolving); the menu button opens the pause
    // popup.
    void touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type);
    // Uses item 3 (shuffle) or 4 (freeze) from the slot: counts one use (SetItemBox) and
    // runs the item; nothing when none is left.
    void SelectUseItem(int slotTag, int item);
    // Disables the slot and counts one use of the item: false (nothing counted) when none
    // is left.
    bool SetItemBox(engine::ui::Widget* slot, int item);
    // Greys the slot out (null is ignored).
    void SetDisableItemSlot(engine::ui::Widget* slot);
    // The freeze: the clock stands still for kFreezeSeconds with a radial timer on the
    // freeze slot (CheckFrozenProgress, every frame), which then greys out.
    void MakeFrozenProgress();
    void CheckFrozenProgress(float dt);
    // Pause and resume the screen, its board, its widgets and the sound effects.
    void AllPause();
    void AllResume();
    // Installs (again) the back-key listener.
    void SetKeyboard();
    // The popups' and the result screen's codes: 1 drops the back key, 2 shows the level-up
    // popup when the player levelled up or else goes on to the rank check, 21 pauses, 22
    // leaves for the ranking screen with the items cleared, 23 resumes, 1072 checks the
    // rank (a better rank opens the rank-up screen, otherwise the ranking screen).
    void Notification(const std::string& payload);

    // --- end of a game ------------------------------------------------------------------
    // The clock has run out: the clock and the hint stop, the slots close. A held chain is
    // resolved and a running clear, refill or shuffle ends the game when it lands; an idle
    // board ends it now (GameOverAction).
    void TimeUp();
    // The time-out banner (the bonus banner too when CheckBonus), then the bonus phase or
    // EndGame.
    void GameOverAction();
    // Bombs or coins are left on the board.
    bool CheckBonus() const;
    void ChangeTextureAndSound(engine::Sprite* banner);
    // The bonus phase: every bomb left detonates, one at a time (EndBomb: false when none is
    // left), then every coin left flies to the money counter and is counted
    // (EndCoinAction, CallbackEndCoinAction per coin, CheckEndCoin until the count-up
    // ends), then EndDelayPopup.
    void CallbackEndBomb(engine::Node* banner);
    void OnceEndBomb(float dt);
    bool EndBomb();
    void EndCoinAction();
    void CallbackEndCoinAction(GameObject* piece);
    void CheckEndCoin(float dt);
    void EndDelayPopup(float dt);
    // Hands over to the result screen (once; later calls only remove the banner).
    void EndGame(engine::Node* banner);

private:
    // Helpers of the steps above.
    void PreloadPictures();
    GameObject* CreatePiece(int colourIndex, int column, int row);
    GameObject* CreateBomb(int bombType, int column, int row);
    int OrdinaryPieceScore() const;
    void DealArranged();
    bool DealRandom();
    void PlaceStartBombs();
    void DrawColourPermutation();
    bool MapTouch(const engine::Vec2& screenPoint, int& column, int& row) const;
    void StartChain(GameObject* piece, const engine::Vec2& point);
    void PressBomb(GameObject* bomb);
    void ExtendChain(GameObject* piece);
    void CollectBlast();
    void ReleaseSingleStar();
    void ScheduleIdleHint();
    void CancelIdleHint();
    void OpenPausePopup();
    void RemoveKeyboard();
    void LeaveForRanking();
    void RankCheck();
    void ShowUseCount(engine::ui::Widget* slot, int countTenfold);
    void AddUseCountBadge(engine::ui::Widget* slot, int countTenfold);
    engine::Vec2 BoardToRoot(const engine::Vec2& boardPoint) const;
    void ResolveLanding();
    void ContinueEndPhase();

    // The board, its pieces and the state of the game in play.
    engine::Node* m_boardNode = nullptr;
    engine::Node* m_readyCover = nullptr;
    engine::Label* m_scoreLabel = nullptr;
    engine::Label* m_moneyLabel = nullptr;
    engine::Label* m_timeLabel = nullptr;
    engine::ui::Widget* m_rootLayout = nullptr;
    engine::ui::LoadingBar* m_timeBar = nullptr;
    engine::Sprite* m_blackHole = nullptr;
    engine::Sprite* m_startFlag = nullptr;
    GameObject* m_board[kBoardColumns][kBoardRows] = {};
    engine::ParticleSystem* m_touchEffect = nullptr;
    std::map<int, float> m_columnDelays;
    std::map<int, int> m_newPieceCounts;
    std::array<int, kPieceColours> m_colourPermutation = {0, 1, 2, 3, 4};
    std::vector<GameObject*> m_coinPieces;
    std::vector<GameObject*> m_hintPieces;
    std::vector<GameObject*> m_fallingPieces;
    std::vector<GameObject*> m_bombs;
    std::vector<GameObject*> m_chain;
    std::vector<engine::ParticleSystem*> m_lines;
    engine::Vec2 m_coinTarget{630.0f, 1076.0f};
    engine::Vec2 m_detonationPoint;
    float m_boardTop = 0.0f;
    float m_boardBottom = 0.0f;
    float m_freezeSecondsLeft = 0.0f;
    float m_boardBottomOffset = 0.0f;
    bool m_tracing = false;
    bool m_busy = false;
    bool m_resolving = false;
    bool m_timeUp = false;
    bool m_sumMoneyPending = false;
    bool m_bombMaking = false;
    bool m_endBombsUsed = false;
    bool m_gameOver = false;
    bool m_scoreCounting = false;
    bool m_moneyCounting = false;
    bool m_freezeRunning = false;
    bool m_shuffleRunning = false;
    bool m_detonationResult = false;
    int m_basePieceScore = kBasePieceScore;
    int m_piecesPending = 0;
    int m_piecesFalling = 0;
    int m_hintsBlinking = 0;
    int m_linesPending = 0;
    int m_coinsFlying = 0;
    int m_freezeSlotTag = -1;
    int m_shuffleSlotTag = -1;
    int m_shufflePending = 0;
    int m_chainLabelTag = kChainLabelTag;

    // The screen's own keeping: the timer box, the freeze timer, the input listeners and
    // where the screen stands (paused, handed over, playing).
    engine::Node* m_timerBox = nullptr;
    engine::ProgressTimer* m_freezeTimer = nullptr;
    engine::EventListenerTouchOneByOne* m_touchListener = nullptr;
    engine::EventListenerKeyboard* m_keyboardListener = nullptr;
    int m_shownSeconds = 0;
    bool m_paused = false;
    bool m_finished = false;
    bool m_playing = false;
};

}  // namespace game
