#pragma once

#include <array>
#include <functional>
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

class GameLayer;

// Where the game screen hands over to screens and popups that live outside it. Each link is
// optional: an empty one logs and does nothing more, so the screen runs on its own (tests,
// the simulator) and the owner observes the hand-over.
struct GameLayerLinks {
    // The game has ended: the result screen would now be laid over the game screen.
    std::function<void(GameLayer&)> openResultScreen;
    // The pause popup to add on top at z 1000 (it posts "PopupPause" 21 when created).
    std::function<engine::Node*()> createPausePopup;
    // The message popup of the current g_nPopupIndex (the level-up popup, kind 8).
    std::function<engine::Node*()> createMessagePopup;
    // Leaving the game screen for the ranking screen (after the menu music started) or for
    // the rank-up screen.
    std::function<void()> openRankingScreen;
    std::function<void()> openRankupScreen;
};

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

    static GameLayer* create();
    static engine::Scene* createScene();
    // The process-wide hand-over links (see GameLayerLinks).
    static GameLayerLinks& Links();

    ~GameLayer() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // --- state for drivers, bots and tests ----------------------------------------------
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
    const std::array<int, kPieceColours>& GetColourPermutation() const {
        return m_colourPermutation;
    }
    const std::vector<GameObject*>& GetChain() const { return m_chain; }
    const std::vector<GameObject*>& GetHintPieces() const { return m_hintPieces; }
    int GetShownSeconds() const { return m_shownSeconds; }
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
    void SetGame();
    void ChangeObjectTexture(int pictureSet, GameObject* piece);
    bool Hint();
    bool AddHint(GameObject* piece, int column, int row);

    // --- tracing ------------------------------------------------------------------------
    void SetSelectObjectAction(GameObject* piece);
    void StopObjectAction(GameObject* piece);
    void SetTouchEffect(const engine::Vec2& point);
    void StopTouchEffect();
    void SetEffectLine(bool closing);
    void SetComboEffect(const engine::Vec2& point, int type);
    void SetFlag(const engine::Vec2& point, bool remove);
    void PlaySelectSound(int n);
    static bool IsAbs(int c1, int r1, int c2, int r2);
    void CancelObject();
    void ProgressCancel();
    void StopEffect();
    void ClearArray();

    // --- clearing and scoring -----------------------------------------------------------
    void CheckObject();
    void RemoveObject();
    void LineAction();
    void DeleteLineCallback();
    void MakeSumEffect(const std::string& file, GameObject* piece);
    void MakeCoinImage(const std::string& file, GameObject* piece);
    void UnVisibleChild(GameObject* piece);
    void PlaySumSound(GameObject* piece);
    void RemoveCallback();
    void CheckSetSumScore(GameObject* piece);
    int GetComboPlusScore();
    void ViewScore(float dt);
    void ViewMoney(float dt);
    void LastScoreView(const engine::Vec2& point, int value, int type);
    void RemoveLastScoreView(engine::Node* label);
    void SetAnimation(engine::Node* label);

    // --- bombs --------------------------------------------------------------------------
    void MakeBomb(GameObject* first);
    void CheckBomb(GameObject* bomb);
    void CheckBombDetail(GameObject* piece);
    void BombAction(GameObject* bomb);
    void BombParticle(GameObject* bomb);
    engine::Vec2 GetBombActionMoveByPos(const engine::Vec2& bombPoint,
                                        const engine::Vec2& piecePoint);
    static float GetRotate(const engine::Vec2& bombPoint, const engine::Vec2& piecePoint);

    // --- refill -------------------------------------------------------------------------
    void ProcessFalling();
    int GetObjectGap(float percentLeft) const;
    void FallingObject();
    void EndFallingObject();

    // --- idle hint and shuffle ----------------------------------------------------------
    void HintVisibler(float dt);
    void EndAutoHint();
    void StopHintAction();
    void UseShuffleItem();
    void CallbackShuffle();
    void CallbackEndShuffle();
    void CallbackBlackhole();
    void SetShuffleParticle(const engine::Vec2& point, const std::string& file);

    // --- game flow, clock and items -----------------------------------------------------
    void InitJson();
    void InitValue();
    void InitItemSlot();
    void SetReady();
    void ChangeTexture(engine::Sprite* sprite, const std::string& file);
    void PlayEffectSound(const std::string& file);
    void StartGame();
    void FinishBar(engine::Node* banner);
    void scheduleGameOver(float dt);
    void LimitTimerAction();
    void CheckAlarmBGM(float dt);
    void touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type);
    void SelectUseItem(int slotTag, int item);
    bool SetItemBox(engine::ui::Widget* slot, int item);
    void SetDisableItemSlot(engine::ui::Widget* slot);
    void MakeFrozenProgress();
    void CheckFrozenProgress(float dt);
    void AllPause();
    void AllResume();
    void SetKeyboard();
    void Notification(const std::string& payload);

    // --- end of a game ------------------------------------------------------------------
    void TimeUp();
    void GameOverAction();
    bool CheckBonus() const;
    void ChangeTextureAndSound(engine::Sprite* banner);
    void CallbackEndBomb(engine::Node* banner);
    void OnceEndBomb(float dt);
    bool EndBomb();
    void EndCoinAction();
    void CallbackEndCoinAction(GameObject* piece);
    void CheckEndCoin(float dt);
    void EndDelayPopup(float dt);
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
