#pragma once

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

}  // namespace game
