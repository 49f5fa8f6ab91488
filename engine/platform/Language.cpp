/*
 * Picks between Korean and English. An override held in an atomic wins; otherwise the environment
 * is read afresh on each call, so nothing is cached. Both parsers compare only the part
 * languagePart cuts out, but fromLocale falls back to English where fromCode reports an unknown
 * code.
 */
#include "engine/platform/Language.h"

#include <atomic>
#include <cstdlib>

namespace engine {

namespace {

// -1: no override; otherwise the LanguageType value.
std::atomic<int> g_override{-1};

// "ko_KR.UTF-8" is cut at the underscore to "ko"; text with no separator is kept whole, so
// "korean" does not match "ko".
std::string_view languagePart(std::string_view locale) {
    const size_t end = locale.find_first_of("_.@");
    return end == std::string_view::npos ? locale : locale.substr(0, end);
}

std::string_view environmentLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            // The view points into the environment's own storage, so use it before the environment
            // can change.
            return value;
        }
    }
    return {};
}

}  // namespace

LanguageType Language::getCurrentLanguage() {
    const int forced = g_override.load(std::memory_order_acquire);
    if (forced >= 0) {
        return static_cast<LanguageType>(forced);
    }
    return fromLocale(environmentLocale());
}

const char* Language::getCurrentLanguageCode() {
    return getCurrentLanguage() == LanguageType::KOREAN ? "ko" : "en";
}

void Language::setOverride(std::optional<LanguageType> language) {
    g_override.store(language ? static_cast<int>(*language) : -1, std::memory_order_release);
}

LanguageType Language::fromLocale(std::string_view locale) {
    return languagePart(locale) == "ko" ? LanguageType::KOREAN : LanguageType::ENGLISH;
}

std::optional<LanguageType> Language::fromCode(std::string_view code) {
    const std::string_view language = languagePart(code);
    if (language == "ko") {
        return LanguageType::KOREAN;
    }
    if (language == "en") {
        return LanguageType::ENGLISH;
    }
    return std::nullopt;
}

}  // namespace engine
