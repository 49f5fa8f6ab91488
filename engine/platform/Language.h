#pragma once

// The device language. On a desktop it comes from the locale variables in POSIX order of
// precedence: LC_ALL, then LC_MESSAGES, then LANG (the first one set and not empty). A locale
// whose language part is "ko" ("ko", "ko_KR.UTF-8", "ko_KR@euro") selects Korean; any other,
// and no locale at all, English. A command-line switch (--lang) may override it.

#include <optional>
#include <string_view>

namespace engine {

enum class LanguageType : int {
    ENGLISH = 0,
    KOREAN = 1,
};

class Language {
public:
    // The override when one is set, else the language of the environment's locale.
    static LanguageType getCurrentLanguage();
    // "en" or "ko".
    static const char* getCurrentLanguageCode();

    // nullopt removes the override.
    static void setOverride(std::optional<LanguageType> language);

    // The language of one locale text ("ko_KR.UTF-8" -> KOREAN; "" or "C" -> ENGLISH).
    static LanguageType fromLocale(std::string_view locale);
    // The language of a code as given on the command line ("ko", "en", "ko_KR"); nullopt for
    // a code that names neither.
    static std::optional<LanguageType> fromCode(std::string_view code);
};

}  // namespace engine
