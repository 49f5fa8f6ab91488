// The pause popup over a host screen: the codes it posts for each way through it, where its
// two groups stand, the guard between the buttons of a group, and no popup (and no pause)
// without its layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Language.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"
#include "screens/PopupPause.h"
#include "state/Globals.h"

using namespace game;

namespace {

class PopupPauseTest : public ScreenFixture {
protected:
    // Adds a popup to the host screen as the game screen does.
    void Open() {
        m_holder = PopupPause::createScene();
        ASSERT_NE(m_holder, nullptr);
        m_keepHolder = m_holder;  // still readable after the popup removed itself
        m_host->addChild(m_holder, 1000);
        m_popup = dynamic_cast<PopupPause*>(m_holder->getChildren().front());
        ASSERT_NE(m_popup, nullptr);
        Frames();
    }

    engine::ui::Button* ButtonOf(int tag) const {
        return dynamic_cast<engine::ui::Button*>(
            engine::ui::Helper::seekWidgetByTag(m_popup->GetRootWidget(), tag));
    }

    bool IsOpen() const { return m_holder->getParent() == m_host; }

    engine::Scene* m_holder = nullptr;
    engine::RefPtr<engine::Scene> m_keepHolder;
    PopupPause* m_popup = nullptr;
};

TEST_F(PopupPauseTest, PostsOpenedOnceWhenCreatedAndShowsTheFirstGroup) {
    Open();
    EXPECT_EQ(m_pauseCodes, std::vector<std::string>{"21"});
    engine::ui::Widget* pauseGroup = m_popup->GetPauseGroup();
    engine::ui::Widget* yesNoGroup = m_popup->GetYesNoGroup();
    EXPECT_EQ(pauseGroup->getName(), "pause_group");
    EXPECT_EQ(yesNoGroup->getName(), "yes_no_group");
    EXPECT_TRUE(pauseGroup->isVisible());
    EXPECT_TRUE(pauseGroup->isEnabled());
    EXPECT_EQ(pauseGroup->getPosition(), engine::Vec2(0.0f, 0.0f));
    EXPECT_FALSE(yesNoGroup->isVisible());
    // Every button is where its group says and armed with the pressed zoom.
    for (int tag : {PopupPause::kResumeTag, PopupPause::kMainTag}) {
        ASSERT_NE(ButtonOf(tag), nullptr) << tag;
        EXPECT_EQ(ButtonOf(tag)->getWidgetParent(), pauseGroup) << tag;
        EXPECT_TRUE(ButtonOf(tag)->isPressedActionEnabled()) << tag;
        EXPECT_TRUE(ButtonOf(tag)->isTouchEnabled()) << tag;
    }
    for (int tag : {PopupPause::kYesTag, PopupPause::kNoTag}) {
        ASSERT_NE(ButtonOf(tag), nullptr) << tag;
        EXPECT_EQ(ButtonOf(tag)->getWidgetParent(), yesNoGroup) << tag;
        EXPECT_TRUE(ButtonOf(tag)->isPressedActionEnabled()) << tag;
    }
}

TEST_F(PopupPauseTest, EachWayThroughThePopupPostsItsCodeAndClosesIt) {
    const struct {
        const char* name;
        std::vector<int> taps;
        std::vector<std::string> codes;
    } cases[] = {
        {"resume", {PopupPause::kResumeTag}, {"21", "23"}},
        {"main, then yes", {PopupPause::kMainTag, PopupPause::kYesTag}, {"21", "22"}},
        {"main, then no", {PopupPause::kMainTag, PopupPause::kNoTag}, {"21", "23"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_pauseCodes.clear();
        m_audio->clearCalls();
        Open();
        for (size_t i = 0; i < c.taps.size(); ++i) {
            ASSERT_TRUE(IsOpen()) << "before tap " << i;
            Tap(ButtonOf(c.taps[i]));
        }
        EXPECT_EQ(m_pauseCodes, c.codes);
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(ClickSounds(), c.taps.size());
    }
}

TEST_F(PopupPauseTest, MainPutsTheQuestionInPlaceOfTheFirstGroupAndPostsNothing) {
    Open();
    Tap(ButtonOf(PopupPause::kMainTag));
    EXPECT_EQ(m_pauseCodes, std::vector<std::string>{"21"});
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(m_popup->GetPauseGroup()->getPosition(), engine::Vec2(-720.0f, 0.0f));
    engine::ui::Widget* yesNoGroup = m_popup->GetYesNoGroup();
    EXPECT_TRUE(yesNoGroup->isVisible());
    EXPECT_TRUE(yesNoGroup->isEnabled());
    EXPECT_EQ(yesNoGroup->getPosition(), engine::Vec2(0.0f, 0.0f));
    // The button that ended the press stays untouchable.
    EXPECT_FALSE(ButtonOf(PopupPause::kMainTag)->isTouchEnabled());
}

TEST_F(PopupPauseTest, APressGuardsTheOtherButtonOfItsGroupUntilItIsCancelled) {
    Open();
    engine::ui::Button* resume = ButtonOf(PopupPause::kResumeTag);
    engine::ui::Button* main = ButtonOf(PopupPause::kMainTag);
    engine::ui::Button* yes = ButtonOf(PopupPause::kYesTag);
    engine::ui::Button* no = ButtonOf(PopupPause::kNoTag);

    m_backend.touchDown(CentreOf(resume));
    Frames();
    EXPECT_TRUE(resume->isTouchEnabled());
    EXPECT_FALSE(main->isTouchEnabled());
    EXPECT_TRUE(yes->isTouchEnabled());  // the other group is a list of its own
    EXPECT_TRUE(no->isTouchEnabled());

    // Lifted away from the button: cancelled, and the group is touchable again.
    m_backend.touchMove(engine::Vec2(20.0f, 20.0f));
    m_backend.touchUp(engine::Vec2(20.0f, 20.0f));
    Frames();
    EXPECT_TRUE(resume->isTouchEnabled());
    EXPECT_TRUE(main->isTouchEnabled());
    EXPECT_EQ(m_pauseCodes, std::vector<std::string>{"21"});
    EXPECT_TRUE(IsOpen());

    // The same guard in the question's group.
    Tap(main);
    m_backend.touchDown(CentreOf(no));
    Frames();
    EXPECT_FALSE(yes->isTouchEnabled());
    m_backend.touchUp(CentreOf(no));
    Frames();
    EXPECT_EQ(m_pauseCodes, (std::vector<std::string>{"21", "23"}));
}

TEST_F(PopupPauseTest, AClosedPopupCannotPostAgain) {
    Open();
    engine::ui::Button* resume = ButtonOf(PopupPause::kResumeTag);
    Tap(resume);
    ASSERT_EQ(m_pauseCodes, (std::vector<std::string>{"21", "23"}));
    // Put back on the screen, the popup's used button no longer answers.
    m_host->addChild(m_holder, 1000);
    Frames();
    Tap(resume);
    EXPECT_EQ(m_pauseCodes, (std::vector<std::string>{"21", "23"}));
}

TEST_F(PopupPauseTest, WithoutItsLayoutThereIsNoPopupAndNothingIsPosted) {
    quorvane::test::TempDir empty;
    engine::FileUtils::getInstance()->setSearchPaths({empty.Path()});
    EXPECT_EQ(PopupPause::createScene(), nullptr);
    EXPECT_TRUE(m_pauseCodes.empty());
}

TEST_F(PopupPauseTest, TheLayoutFindsEveryPictureItNames) {
    Open();
    for (int tag :
         {PopupPause::kResumeTag, PopupPause::kMainTag, PopupPause::kYesTag, PopupPause::kNoTag}) {
        engine::ui::Button* button = ButtonOf(tag);
        ASSERT_NE(button, nullptr);
        // A picture that loaded gives the button its size; a missing one leaves it empty.
        EXPECT_GT(button->getContentSize().width, 100.0f) << tag;
        EXPECT_GT(button->getContentSize().height, 50.0f) << tag;
    }
}

}  // namespace

namespace {

class PopupPauseLanguageTest : public PopupPauseTest {};

TEST_F(PopupPauseLanguageTest, TheQuestionIsWrittenInThePlayersLanguage) {
    const int saved = g_CurrentLanguage;
    const struct {
        engine::LanguageType language;
        const char* question;
    } cases[] = {
        {engine::LanguageType::KOREAN, "메인 화면으로 돌아갈까요?\n진행 중인 게임은 끝납니다."},
        {engine::LanguageType::ENGLISH, "Back to the main screen?\nThe game in progress ends."},
    };
    for (const auto& c : cases) {
        g_CurrentLanguage = static_cast<int>(c.language);
        Open();
        auto* question = dynamic_cast<engine::ui::Text*>(
            engine::ui::Helper::seekWidgetByName(m_popup->GetRootWidget(), "txt_to_main"));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->getString(), c.question);
    }
    g_CurrentLanguage = saved;
}

}  // namespace
