#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "state/CatalogueRecords.h"
#include "state/HostScreens.h"
#include "state/UserData.h"
#include "util/MyTime.h"

namespace engine {
class AudioEngine;
class Director;
class NotificationCenter;
class UserDefault;
}  // namespace engine

namespace game {

// The process-wide globals that the screens, the host callbacks and the server link share.
// All live for the whole process and are touched on the main thread only, except where a
// declaration says otherwise. They are defined in state/Globals.cpp, apart from the player
// record (state/UserData.cpp), the server environment (net/ServerEnv.cpp) and the statistics
// sender (net/StatisProcess.cpp). The live-screen pointers that the host callbacks reach
// (g_pReadyGame, g_pRankingScene, g_pGameResult, g_pItemStore) are declared with the
// interfaces they point to in state/HostScreens.h, included above.

class CAccountProcess;
class CVersionProcess;
class CItemProcess;
class CLevelProcess;
class CRankingProcess;
class CNotifyProcess;
class CCompensateProcess;
class CPayItemProcess;
class CStatisProcess;
class CServerEnv;

// The engine's singletons, stored by start-up; null before it.
extern engine::Director* g_pDirector;
extern engine::NotificationCenter* g_pNoti;
extern engine::UserDefault* g_pUserKey;
extern engine::AudioEngine* g_pAudio;

// The visible window size in design units, its halves and its centre (g_halfWidth,
// g_halfHeight), as start-up read them.
extern engine::Size g_wSize;
extern float g_halfWidth;
extern float g_halfHeight;
extern engine::Vec2 g_halfScreen;

// The device language as the platform reports it (an engine::LanguageType value); Korean
// selects the Korean texts.
extern int g_CurrentLanguage;

// The four options, on (true) until start-up reads the settings store.
extern bool g_bSoundBGM;
extern bool g_bUseVibration;
extern bool g_bSoundEffect;
extern bool g_bUsePushMsg;

// Whether the review request has been offered since the application started.
extern bool g_bShowReview;

// The item index (0 to 8) equipped in each of the three slots of the next game, or -1 for
// an empty slot. Empty until start-up appends the three slots.
extern std::vector<int> g_vtSlotIndex;

// Start of the current run, in seconds since the epoch (64-bit, so it survives 2038).
extern std::int64_t g_AliveTime;

// The player record (state/UserData.cpp).
extern UserData g_UserData;
extern UserData* g_pUserData;

// The server environment (net/ServerEnv.cpp) and the statistics sender
// (net/StatisProcess.cpp); both exist before start-up.
extern CServerEnv g_SrvEnv;
extern CServerEnv* g_pSrvEnv;
extern CStatisProcess g_statisSrv;

// The request objects, one per server family; null while no screen owns one. A request
// thread reads them while it runs; they are never replaced while a request is in flight.
extern CAccountProcess* g_accountProcess;  // created at start-up
extern CVersionProcess* g_versionProcess;
extern CItemProcess* g_itemProcess;
extern CLevelProcess* g_levelProcess;
extern CRankingProcess* g_rankingProcess;
extern CNotifyProcess* g_notifiProcess;
extern CCompensateProcess* g_compensateProcess;
extern CPayItemProcess* g_payItemProcess;

// The image preload list: filled at start-up, emptied by the preloader when done.
extern std::vector<std::string> g_strImgFiles;

// The screens' copies of the server's catalogues: the item catalogue (index = item index),
// the rewards granted in this start, and the current notice.
extern std::vector<ITEMINFO> g_Iteminfo;
extern std::vector<COMPENSATEINFO> g_compensateInfo;
extern NOTIFYINFO g_notifiInfo;

// Completion of the background request (net/RequestRunner.h). The request thread writes the
// family object and g_bCheckError first and then stores g_bCheckResult with release
// ordering; the polling screen loads g_bCheckResult with acquire ordering before it reads
// g_bCheckError or the family object. g_bCheckError needs no ordering of its own.
extern std::atomic<bool> g_bCheckResult;
extern bool g_bCheckError;
// The last request thread started; detached, nothing waits on it.
extern pthread_t g_pthread;

// Values delivered by the host callbacks. The host may call from any of its threads: it
// stores the texts (player id and name, push id) first and these flags last, so the flags
// are atomics (store with release, load with acquire) and a poll that sees one true also
// sees the texts stored before it.
extern std::atomic<bool> g_bLoginSuccess;  // the sign-in succeeded
extern std::atomic<bool> g_bFuncResult;    // the sign-in attempt has finished
extern std::atomic<bool> g_bGCMIDResult;   // the push registration id has arrived
// Delivered at activity start, before the title screen reads them.
extern std::string g_strVersionName;
extern std::string g_strVersionCode;

// The game just played raised the player's level.
extern bool g_bIsLevelUp;
// Kind of message popup to show next.
extern int g_nPopupIndex;
// Reward handling of the title screen: the reward being acknowledged and the one shown.
extern int g_nCompensateIndex;
extern int g_nCompensateNotiCount;

// Weekly-ranking figures: the player's best score of the week (tenfold, or 0), the player
// one place above before the game, the ranking clock, the device time (seconds since the
// epoch) when the ranking screen was left, and the device time when the game started.
extern int g_nRankScore;
extern RANKINFO g_MyBeforeRank;
extern CMyTime g_rankTime;
extern std::int64_t g_RankingTimeGap;
extern std::int64_t g_PlayTime;

// The store pack being bought.
extern int g_nBuyItemIndex;

}  // namespace game
