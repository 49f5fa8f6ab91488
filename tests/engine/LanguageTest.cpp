/*
 * Checks how the current language is chosen from the process environment, from a forced override
 * and from a language code. The first test walks a table of locale settings, the second sets an
 * override on top of a fixed English locale and then clears it, and the third converts codes
 * without touching the environment. The override is state shared by the whole process, so a test
 * that sets it has to clear it again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/platform/Language.h"
#include "support/TestEnvironment.h"

namespace engine {
namespace {

using quorvane::test::ScopedEnv;

TEST(LanguageTest, ComesFromTheLocaleVariablesInPosixOrder) {
    struct Case {
        std::optional<std::string> lcAll;
        std::optional<std::string> lcMessages;
        std::optional<std::string> lang;
        LanguageType expected;
    };
    // Each row gives LC_ALL, LC_MESSAGES, LANG and the expected result. The first variable that is
    // set and not empty decides alone: with LC_ALL as en_GB.UTF-8 the two Korean values behind it
    // are not consulted.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "ko_KR.UTF-8", LanguageType::KOREAN},
        {std::nullopt, std::nullopt, "ko", LanguageType::KOREAN},
        {std::nullopt, std::nullopt, "ko_KR@euro", LanguageType::KOREAN},
        {std::nullopt, std::nullopt, "en_US.UTF-8", LanguageType::ENGLISH},
        {std::nullopt, std::nullopt, "kok_IN", LanguageType::ENGLISH},  // Konkani, not Korean
        {std::nullopt, std::nullopt, "C", LanguageType::ENGLISH},
        {std::nullopt, std::nullopt, std::nullopt, LanguageType::ENGLISH},
        {"en_GB.UTF-8", "ko_KR.UTF-8", "ko_KR.UTF-8", LanguageType::ENGLISH},
        {std::nullopt, "ko_KR.UTF-8", "en_US.UTF-8", LanguageType::KOREAN},
        {"", "", "ko_KR.UTF-8", LanguageType::KOREAN},  // empty variables do not count
        {"ko_KR.UTF-8", "en_US", "en_US", LanguageType::KOREAN},
    };
    // An override left in place would win over the locale and make the rows below meaningless.
    Language::setOverride(std::nullopt);
    for (const Case& c : cases) {
        ScopedEnv lcAll("LC_ALL", c.lcAll);
        ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(Language::getCurrentLanguage(), c.expected)
            << c.lcAll.value_or("-") << " " << c.lcMessages.value_or("-") << " "
            << c.lang.value_or("-");
    }
}

TEST(LanguageTest, AnOverrideWinsOverTheLocale) {
    ScopedEnv lcAll("LC_ALL", std::nullopt);
    ScopedEnv lcMessages("LC_MESSAGES", std::nullopt);
    ScopedEnv lang("LANG", "en_US.UTF-8");
    Language::setOverride(LanguageType::KOREAN);
    EXPECT_EQ(Language::getCurrentLanguage(), LanguageType::KOREAN);
    EXPECT_STREQ(Language::getCurrentLanguageCode(), "ko");
    // Clearing the override brings back the answer from LANG, and also keeps Korean from leaking
    // into later tests.
    Language::setOverride(std::nullopt);
    EXPECT_EQ(Language::getCurrentLanguage(), LanguageType::ENGLISH);
    EXPECT_STREQ(Language::getCurrentLanguageCode(), "en");
}

TEST(LanguageTest, CodesFromTheCommandLine) {
    EXPECT_EQ(Language::fromCode("ko"), LanguageType::KOREAN);
    EXPECT_EQ(Language::fromCode("ko_KR"), LanguageType::KOREAN);
    EXPECT_EQ(Language::fromCode("en"), LanguageType::ENGLISH);
    // An unknown code yields no value, whereas an unknown locale such as "C" falls back to
    // English.
    EXPECT_EQ(Language::fromCode("fr"), std::nullopt);
    EXPECT_EQ(Language::fromCode(""), std::nullopt);
}

}  // namespace
}  // namespace engine
