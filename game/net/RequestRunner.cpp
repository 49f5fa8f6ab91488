#include "net/RequestRunner.h"

#include <pthread.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "base/Log.h"
#include "net/AccountProcess.h"
#include "net/CompensateProcess.h"
#include "net/ItemProcess.h"
#include "net/LevelProcess.h"
#include "net/NotifyProcess.h"
#include "net/OutsideWait.h"
#include "net/PayItemProcess.h"
#include "net/RankingProcess.h"
#include "net/ServerEnv.h"
#include "net/VersionProcess.h"
#include "state/Globals.h"
#include "util/MyEncoding.h"

namespace game {

namespace {

// Family objects released while their request still ran (ReleaseWhenRequestEnds).
std::vector<CBaseProcess*>& ReleasedObjects() {
    static auto* released = new std::vector<CBaseProcess*>;
    return *released;
}

void FreeReleasedObjects() {
    for (CBaseProcess* object : ReleasedObjects()) {
        delete object;
    }
    ReleasedObjects().clear();
}

constexpr const char* kResultOk = "0000";

// The last step of every request function: the error flag first, then the completion flag
// with release ordering, so that a poll that sees completion also sees the error flag and
// everything the family object received.
void* FinishRequest(bool allSucceeded) {
    if (!allSucceeded) {
        g_bCheckError = true;
    }
    g_bCheckResult.store(true, std::memory_order_release);
    EndOutsideWait();
    return nullptr;
}

// A request function with the step that must succeed before it.
struct GuardedRequest {
    RequestFunction request;
    RequestPrecondition beforeSending;
};

void* RunGuardedRequest(void* argument) {
    const GuardedRequest guarded = *static_cast<GuardedRequest*>(argument);
    delete static_cast<GuardedRequest*>(argument);
    if (!guarded.beforeSending()) {
        return FinishRequest(false);
    }
    return guarded.request(nullptr);
}

// A copy taken on the request thread; the screen leaves the record alone while it runs.
std::string PlayerId() {
    return g_pUserData->GetUserID();
}

std::string HexPlayerName() {
    return CMyEncoding::CharStr2HexStr(g_pUserData->GetUserName().c_str());
}

bool LogMissingFamily(const char* request) {
    base::log("%s no request object", request);
    return false;
}

// An exchange that arrived with "0000" is followed by the server-time query.
bool QueryTimeAfterSuccess(bool exchanged, const std::string& playerId) {
    // An exchange that arrived with another code, such as "9907", returns true without a time
    // query: the error flag stays down, and the result code tells what the server answered.
    if (!exchanged || g_accountProcess->GetResultCode() != kResultOk) {
        return exchanged;
    }
    return g_accountProcess->QueryTime(playerId);
}

}  // namespace

void* GetVersion(void*) {
    if (g_versionProcess == nullptr) {
        return FinishRequest(LogMissingFamily("GetVersion"));
    }
    return FinishRequest(g_versionProcess->GetVersionInfo(g_pSrvEnv->GetAppVersion()));
}

void* GetUserInfo(void*) {
    if (g_accountProcess == nullptr) {
        return FinishRequest(LogMissingFamily("GetUserInfo"));
    }
    const std::string playerId = PlayerId();
    // The user query is an argument, so it has run before QueryTimeAfterSuccess reads the result
    // code it left.
    return FinishRequest(QueryTimeAfterSuccess(g_accountProcess->UserQuery(playerId), playerId));
}

void* InsertUserInfo(void*) {
    if (g_accountProcess == nullptr) {
        return FinishRequest(LogMissingFamily("InsertUserInfo"));
    }
    const std::string playerId = PlayerId();
    const bool inserted = g_accountProcess->UserInsert(playerId, HexPlayerName());
    return FinishRequest(QueryTimeAfterSuccess(inserted, playerId));
}

void* GetItemInfo(void*) {
    if (g_itemProcess == nullptr) {
        return FinishRequest(LogMissingFamily("GetItemInfo"));
    }
    return FinishRequest(g_itemProcess->Query());
}

void* GetLevelInfo(void*) {
    if (g_levelProcess == nullptr) {
        return FinishRequest(LogMissingFamily("GetLevelInfo"));
    }
    return FinishRequest(g_levelProcess->Query());
}

void* GetNotifyInfo(void*) {
    if (g_notifiProcess == nullptr) {
        return FinishRequest(LogMissingFamily("GetNotifyInfo"));
    }
    return FinishRequest(g_notifiProcess->Query(PlayerId()));
}

void* GetCompensateInfo(void*) {
    if (g_compensateProcess == nullptr) {
        return FinishRequest(LogMissingFamily("GetCompensateInfo"));
    }
    return FinishRequest(g_compensateProcess->Query(PlayerId()));
}

void* ChangeCompensateInfo(void*) {
    if (g_compensateProcess == nullptr) {
        return FinishRequest(LogMissingFamily("ChangeCompensateInfo"));
    }
    // The index is a request argument the title screen set before starting; an index outside
    // the list would name no reward, so nothing is sent.
    const int index = g_nCompensateIndex;
    if (index < 0 || static_cast<std::size_t>(index) >= g_compensateInfo.size()) {
        base::log("ChangeCompensateInfo index(%d) size(%zu)", index, g_compensateInfo.size());
        return FinishRequest(false);
    }
    const std::string sequence = g_compensateInfo[static_cast<std::size_t>(index)].sequence;
    return FinishRequest(g_compensateProcess->Update(PlayerId(), sequence));
}

void* ChangeUserInfo(void*) {
    if (g_accountProcess == nullptr) {
        return FinishRequest(LogMissingFamily("ChangeUserInfo"));
    }
    return FinishRequest(g_accountProcess->UserChange(PlayerId()));
}

void* ChangeRank(void*) {
    if (g_rankingProcess == nullptr) {
        return FinishRequest(LogMissingFamily("ChangeRank"));
    }
    // Tenfold score to shown points; integer division truncates toward zero exactly, where
    // multiplying by 0.1 in floating point could land just below a whole number.
    const int shownScore = g_pUserData->GetGameScore() / 10;
    return FinishRequest(g_rankingProcess->Update(PlayerId(), HexPlayerName(), shownScore));
}

void* GetRankAll(void*) {
    if (g_rankingProcess == nullptr) {
        return FinishRequest(LogMissingFamily("GetRankAll"));
    }
    // Both weeks share this list. Emptied first, it cannot show the entries of an earlier query if
    // this exchange fails before a reply is parsed.
    g_rankingProcess->ClearRankingList();
    return FinishRequest(g_rankingProcess->QueryAll(PlayerId()));
}

void* GetRankAllLast(void*) {
    if (g_rankingProcess == nullptr) {
        return FinishRequest(LogMissingFamily("GetRankAllLast"));
    }
    g_rankingProcess->ClearRankingList();
    return FinishRequest(g_rankingProcess->QueryLastAll(PlayerId()));
}

void* GetRankMy(void*) {
    if (g_rankingProcess == nullptr) {
        return FinishRequest(LogMissingFamily("GetRankMy"));
    }
    // Only the neighbourhood is emptied; the whole list from an earlier query stays available.
    g_rankingProcess->ClearMyRankingList();
    return FinishRequest(g_rankingProcess->QueryMy(PlayerId()));
}

void* GetRankMyLast(void*) {
    if (g_rankingProcess == nullptr) {
        return FinishRequest(LogMissingFamily("GetRankMyLast"));
    }
    g_rankingProcess->ClearMyRankingList();
    return FinishRequest(g_rankingProcess->QueryLastMy(PlayerId()));
}

void* GetPayItemInfo(void*) {
    if (g_payItemProcess == nullptr) {
        return FinishRequest(LogMissingFamily("GetPayItemInfo"));
    }
    return FinishRequest(g_payItemProcess->Query());
}

bool StartRequest(RequestFunction fn, RequestPrecondition beforeSending) {
    FreeReleasedObjects();  // no request runs now: none still writes into them
    g_bCheckError = false;
    g_bCheckResult.store(false, std::memory_order_release);
    BeginOutsideWait();

    pthread_attr_t attributes;
    int error = pthread_attr_init(&attributes);
    pthread_t thread{};
    GuardedRequest* guarded = beforeSending ? new GuardedRequest{fn, beforeSending} : nullptr;
    if (error == 0) {
        error = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        if (error == 0) {
            error = guarded ? pthread_create(&thread, &attributes, RunGuardedRequest, guarded)
                            : pthread_create(&thread, &attributes, fn, nullptr);
        }
        pthread_attr_destroy(&attributes);
    }
    if (error != 0) {
        delete guarded;  // no thread took it
        base::log("StartRequest pthread_create error(%d) %s", error, std::strerror(error));
        g_bCheckError = true;
        g_bCheckResult.store(true, std::memory_order_release);
        EndOutsideWait();
        return false;
    }
    g_pthread = thread;
    return true;
}

bool IsRequestFinished() {
    // The acquire load pairs with the release store in FinishRequest: after true, the caller may
    // read what the request thread wrote before it.
    return g_bCheckResult.load(std::memory_order_acquire);
}

void ReleaseWhenRequestEnds(CBaseProcess* object, bool inFlight) {
    if (object == nullptr) {
        return;
    }
    if (inFlight) {
        ReleasedObjects().push_back(object);
    } else {
        delete object;
    }
}

}  // namespace game
