#pragma once

namespace game {

class CBaseProcess;

// The background request runner: every server exchange runs on its own detached thread so
// that no screen blocks the frame loop (an exchange may take up to 15 s: 5 s each to
// connect, send and receive).
//
// A screen starts one request function with StartRequest and polls IsRequestFinished from a
// callback scheduled every 0.1 s; once it is true the screen reads g_bCheckError and then the
// reply from the family object. The ordering that makes this safe without locks:
//   1. the main thread writes the request arguments (profile values, g_nCompensateIndex)
//      before StartRequest: starting the thread publishes them;
//   2. the request thread writes the family object and g_bCheckError, then stores
//      g_bCheckResult with release ordering;
//   3. the poll loads g_bCheckResult with acquire ordering before anything else.
// At most one request runs at a time; while it runs the main thread leaves the family object
// and the request arguments alone and keeps the family object alive.
//
// Each request function is a thread entry that ignores its argument and returns nullptr.
// After its work it sets g_bCheckError when any of its family operations returned false
// (a transport failure), and then g_bCheckResult. A reply with a failing result code leaves
// g_bCheckError false: the screen reads the code from the family object. A request whose
// family object does not exist, or whose reward index lies outside g_compensateInfo, makes
// no exchange and reports a failure.
//
// The player id is UserData::GetUserID() in every request.

using RequestFunction = void* (*)(void*);

// Version check with the application version of the server environment.
void* GetVersion(void*);
// Profile query; when its result code is "0000", the server-time query as well.
void* GetUserInfo(void*);
// Account creation with the player's name in upper-case hexadecimal of its UTF-8 bytes;
// when its result code is "0000", the server-time query as well.
void* InsertUserInfo(void*);
void* GetItemInfo(void*);
void* GetLevelInfo(void*);
void* GetNotifyInfo(void*);
void* GetCompensateInfo(void*);
// Acknowledges reward g_nCompensateIndex of g_compensateInfo by its sequence.
void* ChangeCompensateInfo(void*);
// Stores the profile values the screen set on g_accountProcess.
void* ChangeUserInfo(void*);
// Submits the game score (the record's tenfold score / 10, truncated) with the player's
// name in hexadecimal.
void* ChangeRank(void*);
// The four ranking views; each empties its list of g_rankingProcess first.
void* GetRankAll(void*);
void* GetRankAllLast(void*);
void* GetRankMy(void*);
void* GetRankMyLast(void*);
void* GetPayItemInfo(void*);

// A step the request thread runs before the request function, for what must hold before
// anything is sent (a record the request counts on, on disk: waiting for it here keeps the
// wait off the frame loop). When it returns false the function does not run: the request
// finishes as a transport failure with nothing sent.
using RequestPrecondition = bool (*)();

// Clears g_bCheckResult and g_bCheckError and starts fn (after beforeSending, when given) on
// a new detached thread, whose handle goes to g_pthread. When the thread cannot be created
// the request counts as a finished transport failure (both flags set, so a poll never waits
// forever) and the result is false. Main thread only, and only while no request runs.
bool StartRequest(RequestFunction fn, RequestPrecondition beforeSending = nullptr);

// g_bCheckResult loaded with acquire ordering: true once the running request has finished
// all its work.
bool IsRequestFinished();

// Frees a family object its screen is done with. While a request of that screen may still
// run (inFlight), the request thread writes into the object, so it is kept (held, never
// dropped) and freed by the next StartRequest, which runs only once no request runs.
// Main thread only.
void ReleaseWhenRequestEnds(CBaseProcess* object, bool inFlight);

}  // namespace game
