// Pictures that carry words are read in the player's language: the English picture under
// "en/" when the language is not Korean and it exists, the usual one otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Language.h"
#include "engine/scene/Director.h"
#include "engine/textures/ImagePath.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "support/TestEnvironment.h"

namespace engine {
namespace {

// The fixtures are found next to this source file, so the source tree has to be present where the
// tests run.
const std::filesystem::path kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";

// Builds a small asset tree for each test from fixtures of different widths, so the width of a
// loaded texture tells which language's file was read.
class ImagePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "words.png" exists in both languages (two pictures of different sizes), "plain.png"
        // only at the usual path.
        const std::filesystem::path root = m_assets.Path();
        // copy_file does not make missing directories, so both "ui" folders have to exist first.
        std::filesystem::create_directories(root / "en" / "ui");
        std::filesystem::create_directories(root / "ui");
        std::filesystem::copy_file(kFixtures / "rgb_7x3.png", root / "ui" / "words.png");
        std::filesystem::copy_file(kFixtures / "gray_2x9.png", root / "en" / "ui" / "words.png");
        std::filesystem::copy_file(kFixtures / "rgba_1x1.png", root / "ui" / "plain.png");
        FileUtils::getInstance()->setSearchPaths({root.string()});
        Director::getInstance()->reset();
    }
    void TearDown() override {
        // The language override, the director and the FileUtils instance are shared by the whole
        // process. Each is put back here, or the next test would start with this test's language
        // and search path.
        Language::setOverride(std::nullopt);
        Director::getInstance()->reset();
        FileUtils::destroyInstance();
    }
    // Gives the absolute form of a path in the asset tree, to compare with what the look-up
    // returns.
    std::string At(const std::string& relative) const {
        return (std::filesystem::path(m_assets.Path()) / relative).string();
    }
    quorvane::test::TempDir m_assets;
};

TEST_F(ImagePathTest, EachLanguageFindsItsPictureAndFallsBackToTheUsualOne) {
    // A picture missing in both places gives "", not the path where it was expected. The English
    // row with an absolute name stays on the usual picture although an "en/" twin exists.
    const struct {
        LanguageType language;
        std::string path;
        std::string expected;
    } cases[] = {
        {LanguageType::KOREAN, "ui/words.png", At("ui/words.png")},
        {LanguageType::ENGLISH, "ui/words.png", At("en/ui/words.png")},
        {LanguageType::KOREAN, "ui/plain.png", At("ui/plain.png")},
        {LanguageType::ENGLISH, "ui/plain.png", At("ui/plain.png")},
        {LanguageType::ENGLISH, "ui/missing.png", ""},
        {LanguageType::ENGLISH, At("ui/words.png"), At("ui/words.png")},  // absolute: as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + (c.language == LanguageType::KOREAN ? " ko" : " en"));
        // The language changes between rows while the same FileUtils stays in use, so the answer
        // for "ui/words.png" must follow the current language and not the one it was first asked
        // in.
        Language::setOverride(c.language);
        EXPECT_EQ(fullPathForImage(c.path), c.expected);
    }
}

TEST_F(ImagePathTest, TheTextureCacheLoadsThePictureOfTheLanguage) {
    TextureCache cache;
    Language::setOverride(LanguageType::KOREAN);
    // The same name is loaded twice under two languages and must give two pictures: 7 pixels wide
    // from rgb_7x3.png, then 2 from gray_2x9.png. A cache keyed by the bare name would hand back
    // the Korean one again.
    Texture2D* korean = cache.addImage("ui/words.png");
    ASSERT_NE(korean, nullptr);
    EXPECT_EQ(korean->getPixelsWide(), 7);
    Language::setOverride(LanguageType::ENGLISH);
    Texture2D* english = cache.addImage("ui/words.png");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->getPixelsWide(), 2);
    EXPECT_EQ(english->getPath(), At("en/ui/words.png"));
    // A look-up by key also goes through the current language, so the relative name now leads to
    // the English texture.
    EXPECT_EQ(cache.getTextureForKey("ui/words.png"), english);
}

}  // namespace
}  // namespace engine
