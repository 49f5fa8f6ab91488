#pragma once

#include <atomic>

namespace game {

// Whether the game is waiting on the world outside its frame loop: a server exchange running
// on the request runner, or an answer the host owes (the sign-in result, the push
// registration id, a billing outcome). Waits nest: each Begin is matched by one End, from
// any thread.
//
// A device runs frames in real time, so every limit the screens measure in game time (the
// 10 s sign-in wait, the 0.1 s polls) is also a limit in real time. A driver that runs frames
// faster than real time (the script driver, the bots) asks IsOutsideWaitOpen() each frame
// and, while a wait is open, keeps game time from running ahead of real time.
void BeginOutsideWait();
void EndOutsideWait();
bool IsOutsideWaitOpen();

// One outside wait for an answer the host owes, opened by the screen that asks for it and
// closed once by whichever comes first: the answer's arrival (the host's callback, from any
// thread) or the screen (it saw the answer, gave up, or went). So game time stops being held
// to real time as soon as the answer is there, as when a request's reply arrives, rather
// than at the screen's next poll. Opening an open wait or closing a closed one does nothing.
class OutsideAnswerWait {
public:
    void Open();
    void Close();
    bool IsOpen() const;

private:
    std::atomic<bool> m_open{false};
};

// The title screen's waits for the host's sign-in answer and for its push registration id,
// one for each: an answer closes only its own wait (the push id the host sends at its start
// may arrive while the sign-in is awaited).
extern OutsideAnswerWait g_signInAnswerWait;
extern OutsideAnswerWait g_pushIdAnswerWait;

}  // namespace game
