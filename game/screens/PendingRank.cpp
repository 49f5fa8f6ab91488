/*
 * Keeps one awaited ranking update as a small JSON object under a single settings key. Keep writes
 * it, KeptOnDisk flushes it before the request goes out, Pending reads it back for a given player
 * and Clear erases it. WeekEndOf and WeekEndOfStamp name a ranking week by its closing Sunday, so
 * that two moments can be compared by week as plain texts.
 */
#include "screens/PendingRank.h"

#include <cstdint>
#include <optional>
#include <string>

#include "base/JsonReader.h"
#include "base/JsonValue.h"
#include "base/JsonWriter.h"
#include "base/Log.h"
#include "engine/platform/UserDefault.h"
#include "screens/RankingClock.h"
#include "state/Globals.h"

namespace game::pending_rank {

namespace {

constexpr int kSunday = 0;
constexpr int kDaysPerWeek = 7;
constexpr std::size_t kDateLength = 8;

// Reading, writing, erasing and flushing pick their store here, so an entry is found again as long
// as g_pUserKey has not been switched in between.
engine::UserDefault* Settings() {
    return g_pUserKey ? g_pUserKey : engine::UserDefault::getInstance();
}

// Tests the shape only, eight digits; whether month and day exist in the calendar is not checked.
bool IsDate(const std::string& text) {
    if (text.size() != kDateLength) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// All or nothing: a missing member, a wrong type, a malformed date or a negative score rejects the
// whole entry. A score of 0 is accepted.
std::optional<PendingRank> Read(const std::string& text) {
    base::JsonError error;
    std::optional<base::JsonValue> value = base::readJson(text, &error);
    if (!value || !value->isObject()) {
        return std::nullopt;
    }
    const base::JsonValue* player = value->find("player");
    const base::JsonValue* score = value->find("score");
    const base::JsonValue* weekEnd = value->find("weekEnd");
    if (!player || !player->isString() || !score || !score->isInteger() || !weekEnd ||
        !weekEnd->isString() || !IsDate(weekEnd->asString()) || score->asInt64() < 0) {
        return std::nullopt;
    }
    PendingRank rank;
    rank.player = player->asString();
    rank.score = score->asInt64();
    rank.weekEnd = weekEnd->asString();
    return rank;
}

}  // namespace

std::string WeekEndOf(const CMyTime& clock) {
    CMyTime end = clock;
    const int dayOfWeek = end.GetDayOfWeek();
    // Sunday counts as 0 but closes the week, so it stays where it is. Monday (1) moves on 6 days
    // and Wednesday (3) moves on 4, both to the coming Sunday.
    if (dayOfWeek != kSunday) {
        end.AddDay(kDaysPerWeek - dayOfWeek);
    }
    return end.GetDateSeqYMD();
}

std::string WeekEndOfStamp(const std::string& stamp) {
    RankingClock clock;
    if (!clock.Start(stamp)) {
        return "";
    }
    return WeekEndOf(clock.GetClock());
}

std::optional<PendingRank> Pending(const std::string& player) {
    const std::string text = Settings()->getStringForKey(kRankKey, "");
    if (text.empty()) {
        return std::nullopt;
    }
    std::optional<PendingRank> rank = Read(text);
    if (!rank) {
        base::log("PendingRank the awaited ranking update \"%s\" cannot be read", text.c_str());
        return std::nullopt;
    }
    // Another player's entry is not reported, but it stays in the store until a Keep replaces it
    // or a Clear erases it.
    if (rank->player != player) {
        return std::nullopt;
    }
    return rank;
}

// There is one key for all players, so this replaces whatever entry stood there before.
bool Keep(const PendingRank& rank) {
    base::JsonValue object = base::JsonValue::makeObject();
    object.set("player", base::JsonValue(rank.player))
        .set("score", base::JsonValue(static_cast<std::int64_t>(rank.score)))
        .set("weekEnd", base::JsonValue(rank.weekEnd));
    if (!Settings()->setStringForKey(kRankKey, base::writeJsonCompact(object))) {
        base::log("PendingRank the ranking update of %s could not be kept", rank.player.c_str());
        return false;
    }
    return true;
}

void Clear() {
    Settings()->deleteValueForKey(kRankKey);
}

bool KeptOnDisk() {
    if (!Settings()->flush()) {
        base::logAt(base::LogLevel::Warning,
                    "PendingRank the ranking update could not be kept on disk; it goes out all "
                    "the same");
    }
    return true;
}

}  // namespace game::pending_rank
