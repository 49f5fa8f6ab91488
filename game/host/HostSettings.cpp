/*
 * Resolves the host bridge's settings and keeps one process-wide copy of them. Reading starts from
 * the defaults and overwrites a field only when the text found for it passes that field's check,
 * so one bad value leaves the others untouched and no field is left unset. The first request fills
 * the shared copy unless it has been set before; both paths take the same mutex.
 */
#include "host/HostSettings.h"

#include <mutex>
#include <optional>

#include "base/Log.h"
#include "base/SettingsFile.h"

namespace game {

namespace {

// One setting's raw text and where it came from, for the rejection line.
struct RawSetting {
    std::string text;
    std::string source;
};

std::optional<RawSetting> LookUp(base::SettingSources& sources, const char* envVar,
                                 const char* fileKey) {
    const std::optional<base::Setting> setting = sources.lookUp(envVar, fileKey);
    if (!setting) {
        return std::nullopt;
    }
    // Present but not a text: rejected like any other invalid value (with an empty text).
    return RawSetting{setting->value.asString(), setting->source};
}

// Refuses empty text, spaces, control characters and the comma that separates list items. The
// bytes are compared as unsigned: where char is signed, the bytes of non-ASCII text would be
// negative and count as control characters.
bool IsPlainIdentifier(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (unsigned char c : text) {
        if (c <= ' ' || c == ',' || c == 0x7F) {
            return false;
        }
    }
    return true;
}

// Strips spaces only; a tab stays in the item, which IsPlainIdentifier then refuses.
std::string TrimSpaces(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// All or nothing: exactly five usable ids, or no result. "a, b, c, d, e" passes, while "a,b,,d,e"
// and "a,b,c,d,e," fail on their empty item.
std::optional<std::array<std::string, kAchievementCount>> ParseAchievementIds(
    const std::string& text) {
    std::array<std::string, kAchievementCount> ids;
    size_t count = 0;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // For the last item comma is npos; the length is then still past the end of the text, and
        // substr cuts it there.
        const std::string id = TrimSpaces(text.substr(start, comma - start));
        // Testing the count before the store keeps the index below five: a sixth item ends the
        // parse here.
        if (count == kAchievementCount || !IsPlainIdentifier(id)) {
            return std::nullopt;
        }
        ids[count++] = id;
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    if (count != kAchievementCount) {
        return std::nullopt;
    }
    return ids;
}

void Reject(const RawSetting& raw, const char* what) {
    base::log("HostSettings %s from %s rejected: \"%s\"; using the default", what,
              raw.source.c_str(), raw.text.c_str());
}

std::mutex g_settingsMutex;
std::optional<HostSettings> g_currentSettings;

}  // namespace

HostSettings DefaultHostSettings() {
    HostSettings settings;
    settings.hostClassPath = kDefaultHostClass;
    settings.leaderboardId = kDefaultLeaderboardId;
    for (size_t i = 0; i < kAchievementCount; ++i) {
        settings.achievementIds[i] = kDefaultAchievementIds[i];
    }
    return settings;
}

// The flag is true where a part still needs its first character. A slash there fails, which
// refuses "/a" and "a//b"; a digit there fails too, so "a/1b" is refused and "a/b1" passes.
bool IsValidHostClassPath(const std::string& path) {
    bool atPartStart = true;
    for (char c : path) {
        const bool letter =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
        const bool digit = c >= '0' && c <= '9';
        if (c == '/') {
            if (atPartStart) {
                return false;
            }
            atPartStart = true;
        } else if (letter || (digit && !atPartStart)) {
            atPartStart = false;
        } else {
            return false;
        }
    }
    // Still at a part's start means the path is empty or ends in a slash.
    return !atPartStart;
}

HostSettings ReadHostSettings() {
    HostSettings settings = DefaultHostSettings();
    base::SettingSources sources;

    if (auto raw = LookUp(sources, kHostClassEnvVar, kHostClassFileKey)) {
        if (IsValidHostClassPath(raw->text)) {
            settings.hostClassPath = raw->text;
        } else {
            Reject(*raw, "host class");
        }
    }
    if (auto raw = LookUp(sources, kLeaderboardEnvVar, kLeaderboardFileKey)) {
        if (IsPlainIdentifier(raw->text)) {
            settings.leaderboardId = raw->text;
        } else {
            Reject(*raw, "leaderboard id");
        }
    }
    if (auto raw = LookUp(sources, kAchievementsEnvVar, kAchievementsFileKey)) {
        if (auto ids = ParseAchievementIds(raw->text)) {
            settings.achievementIds = *ids;
        } else {
            Reject(*raw, "achievement ids");
        }
    }
    return settings;
}

HostSettings CurrentHostSettings() {
    // Held during the first read as well, so threads arriving together wait for one result instead
    // of each reading the sources.
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    if (!g_currentSettings) {
        g_currentSettings = ReadHostSettings();
    }
    return *g_currentSettings;
}

// Stores the values unchecked, since validation happens only in ReadHostSettings. When called
// before the first request, it keeps CurrentHostSettings from reading the sources at all.
void SetHostSettings(const HostSettings& settings) {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_currentSettings = settings;
}

}  // namespace game
