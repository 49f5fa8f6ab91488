#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace game {

// Run-time settings of the host bridge, read by the one rule of base/SettingsFile.h: the
// environment variable (when not empty), else the key of the settings file (when not null),
// else the built-in default. A present but invalid value is rejected with one log line and
// the default is used; the next source is not consulted.

// The host activity class, slash-separated as JNI names classes.
inline constexpr const char* kHostClassEnvVar = "QUORVANE_HOST_CLASS";
inline constexpr const char* kHostClassFileKey = "host_class";
inline constexpr const char* kDefaultHostClass = "org/quorvane/host/DesktopHost";

// The Play Games score board.
inline constexpr const char* kLeaderboardEnvVar = "QUORVANE_LEADERBOARD_ID";
inline constexpr const char* kLeaderboardFileKey = "leaderboard_id";
inline constexpr const char* kDefaultLeaderboardId = "CgkIqv7x0ZQdEAIQAA";

// The five achievements the result screen unlocks together, comma-separated.
inline constexpr size_t kAchievementCount = 5;
inline constexpr const char* kAchievementsEnvVar = "QUORVANE_ACHIEVEMENT_IDS";
inline constexpr const char* kAchievementsFileKey = "achievement_ids";
inline constexpr std::array<const char*, kAchievementCount> kDefaultAchievementIds = {
    "CgkIqv7x0ZQdEAIQAQ", "CgkIqv7x0ZQdEAIQAg", "CgkIqv7x0ZQdEAIQAw", "CgkIqv7x0ZQdEAIQBA",
    "CgkIqv7x0ZQdEAIQBQ"};

struct HostSettings {
    std::string hostClassPath;
    std::string leaderboardId;
    std::array<std::string, kAchievementCount> achievementIds;

    bool operator==(const HostSettings&) const = default;
};

// The built-in defaults.
HostSettings DefaultHostSettings();

// Reads all three settings now (the settings file at most once).
HostSettings ReadHostSettings();

// The settings the host calls use: read on first use, or the ones set last. Thread-safe;
// returns a copy.
HostSettings CurrentHostSettings();
// Replaces the current settings (the program's command line, tests).
void SetHostSettings(const HostSettings& settings);

// A class path JNI can look up: Java identifiers (letters, digits, "_", "$"; not starting
// with a digit) joined by "/".
bool IsValidHostClassPath(const std::string& path);

}  // namespace game
