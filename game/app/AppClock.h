#pragma once

#include <cstdint>
#include <functional>

namespace game {

// The one source of "now" in whole seconds since the epoch for the game: the run-length
// statistic and the seeding of the random generator read it. Tests replace the source to fix
// the time; animation never reads it (the director's dt drives animation).
//
// Main thread only, like everything that reads it.

using TimeSecondsSource = std::function<std::int64_t()>;

std::int64_t CurrentTimeSeconds();

// An empty source restores the system clock.
void SetTimeSecondsSource(TimeSecondsSource source);

}  // namespace game
