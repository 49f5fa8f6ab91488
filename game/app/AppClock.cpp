/*
 * Reads the time through one shared replaceable function, falling back to std::time while that is
 * empty.
 */
#include "app/AppClock.h"

#include <ctime>
#include <utility>

namespace game {

namespace {
TimeSecondsSource& Source() {
    // Built on first use, so static initialisers elsewhere find it constructed.
    static TimeSecondsSource source;
    return source;
}
}  // namespace

std::int64_t CurrentTimeSeconds() {
    if (const TimeSecondsSource& source = Source()) {
        return source();
    }
    return static_cast<std::int64_t>(std::time(nullptr));
}

void SetTimeSecondsSource(TimeSecondsSource source) {
    Source() = std::move(source);
}

}  // namespace game
