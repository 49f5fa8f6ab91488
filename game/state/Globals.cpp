/*
 * Gives the shared globals their storage and the values they hold before start-up. Pointers begin
 * null, lists empty and completion flags false, so code that runs early finds nothing ready. The
 * four options begin switched on.
 */
#include "state/Globals.h"

namespace game {

engine::Director* g_pDirector = nullptr;
engine::NotificationCenter* g_pNoti = nullptr;
engine::UserDefault* g_pUserKey = nullptr;
engine::AudioEngine* g_pAudio = nullptr;

engine::Size g_wSize;
float g_halfWidth = 0.0f;
float g_halfHeight = 0.0f;
engine::Vec2 g_halfScreen;

int g_CurrentLanguage = 0;

bool g_bSoundBGM = true;
bool g_bUseVibration = true;
bool g_bSoundEffect = true;
bool g_bUsePushMsg = true;

bool g_bShowReview = false;

// Has no elements yet, so indexing a slot before the three are appended would read past the end.
std::vector<int> g_vtSlotIndex;

std::int64_t g_AliveTime = 0;

CAccountProcess* g_accountProcess = nullptr;
CVersionProcess* g_versionProcess = nullptr;
CItemProcess* g_itemProcess = nullptr;
CLevelProcess* g_levelProcess = nullptr;
CRankingProcess* g_rankingProcess = nullptr;
CNotifyProcess* g_notifiProcess = nullptr;
CCompensateProcess* g_compensateProcess = nullptr;
CPayItemProcess* g_payItemProcess = nullptr;

std::vector<std::string> g_strImgFiles;

std::vector<ITEMINFO> g_Iteminfo;
std::vector<COMPENSATEINFO> g_compensateInfo;
NOTIFYINFO g_notifiInfo;

// False at first, so a poll made before a request has finished does not go on to read its outcome.
std::atomic<bool> g_bCheckResult{false};
bool g_bCheckError = false;
pthread_t g_pthread{};

std::atomic<bool> g_bLoginSuccess{false};
std::atomic<bool> g_bFuncResult{false};
std::atomic<bool> g_bGCMIDResult{false};
std::string g_strVersionName;
std::string g_strVersionCode;

bool g_bIsLevelUp = false;
int g_nPopupIndex = 0;
int g_nCompensateIndex = 0;
int g_nCompensateNotiCount = 0;

// Zero doubles as the value for a player without a score this week.
int g_nRankScore = 0;
RANKINFO g_MyBeforeRank;
CMyTime g_rankTime;
std::int64_t g_RankingTimeGap = 0;
std::int64_t g_PlayTime = 0;

int g_nBuyItemIndex = 0;

}  // namespace game
