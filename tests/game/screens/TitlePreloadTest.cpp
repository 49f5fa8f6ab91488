// The title screen's image preloading: the progress line counts completions against the
// list's length, the last completion (and only it) continues to the popups, a stray
// completion changes nothing, and an empty list continues at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/platform/Language.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "net/OutsideWait.h"
#include "screens/PopupClass.h"
#include "screens/TitleScene.h"
#include "state/Globals.h"

using namespace game;

namespace {

class TitlePreloadTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        m_savedList = g_strImgFiles;
        m_savedLanguage = g_CurrentLanguage;
        g_CurrentLanguage = static_cast<int>(engine::LanguageType::ENGLISH);
        m_title = game::TitleScene::create();
        ASSERT_NE(m_title, nullptr);
        m_host->addChild(m_title);
    }

    void TearDown() override {
        if (m_title) {
            m_host->removeChild(m_title);
        }
        g_strImgFiles = m_savedList;
        g_CurrentLanguage = m_savedLanguage;
        ScreenFixture::TearDown();
    }

    int OpenPopups() const {
        int popups = 0;
        for (engine::Node* child : m_title->getChildren()) {
            if (child->getTag() == game::PopupClass::kTag) {
                ++popups;
            }
        }
        return popups;
    }

    std::string Progress() const { return m_title->GetProgressLine()->getString(); }

    game::TitleScene* m_title = nullptr;
    std::vector<std::string> m_savedList;
    int m_savedLanguage = 0;
};

TEST_F(TitlePreloadTest, TheProgressLineCountsTo279AndOnlyTheLastCompletionGoesOn) {
    // Paths that do not exist: each still gets its completion, later, from the loader.
    g_strImgFiles.clear();
    for (int i = 0; i < 279; ++i) {
        g_strImgFiles.push_back("android/none/picture_" + std::to_string(i) + ".png");
    }
    m_title->Preloading();
    EXPECT_EQ(m_title->GetMessageLine()->getString(), "Resource File Loading...");
    EXPECT_TRUE(IsOutsideWaitOpen());

    m_title->LoadingImageCallback(nullptr);
    EXPECT_EQ(Progress(), "0%");  // 1 x 100 / 279
    for (int i = 2; i <= 278; ++i) {
        m_title->LoadingImageCallback(nullptr);
    }
    EXPECT_EQ(Progress(), "99%");
    EXPECT_EQ(OpenPopups(), 0);
    EXPECT_FALSE(g_strImgFiles.empty());

    m_title->LoadingImageCallback(nullptr);
    EXPECT_EQ(Progress(), "100%");
    EXPECT_TRUE(g_strImgFiles.empty());
    EXPECT_EQ(m_title->GetMessageLine()->getString(), "");
    EXPECT_EQ(OpenPopups(), 1);  // the attendance popup of a first start
    EXPECT_FALSE(IsOutsideWaitOpen());

    // More completions than requests (the loader's own, arriving now) change nothing.
    m_title->LoadingImageCallback(nullptr);
    EXPECT_EQ(m_title->GetPendingLoads(), 0);
    EXPECT_EQ(OpenPopups(), 1);
}

TEST_F(TitlePreloadTest, AnEmptyListGoesOnAtOnce) {
    g_strImgFiles.clear();
    m_title->Preloading();
    EXPECT_EQ(Progress(), "100%");
    EXPECT_EQ(OpenPopups(), 1);
    EXPECT_FALSE(IsOutsideWaitOpen());
}

}  // namespace

namespace {

// A title screen built before the one it replaces is gone (a replacement without the scene
// loader) keeps its request objects when the old one is destroyed.
TEST_F(TitlePreloadTest, AnOlderTitleScreenLeavesTheNewerOnesRequestObjects) {
    TitleScene* newer = TitleScene::create();
    ASSERT_NE(newer, nullptr);
    newer->retain();
    CVersionProcess* const newerVersion = g_versionProcess;
    ASSERT_NE(newerVersion, nullptr);
    m_host->removeChild(m_title);  // the older screen is destroyed now
    m_title = nullptr;
    Frames();
    EXPECT_EQ(g_versionProcess, newerVersion);
    EXPECT_NE(g_compensateProcess, nullptr);
    newer->release();
    EXPECT_EQ(g_versionProcess, nullptr);
    EXPECT_EQ(g_compensateProcess, nullptr);
}

}  // namespace
