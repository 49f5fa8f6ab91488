// The number formats, the sounds, the node position and the button guard, the guard on real
// buttons with touches injected through the headless backend.
#include <climits>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/UiHelpers.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "state/Globals.h"

using namespace game;

namespace {

using engine::AudioCall;
using engine::ui::Button;
using engine::ui::Widget;

// The sign takes no part in the grouping: -999 has three digits and gets no comma, while -1000
// becomes "-1,000". INT_MIN is the hard case, because its magnitude 2,147,483,648 does not fit in
// an int, so negating it as an int would overflow.
TEST(UiHelpersTest, AddCommaGroupsThreeDigitsFromTheRight) {
    const struct {
        int n;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1234, "1,234"},
        {100000, "100,000"},
        {999999, "999,999"},
        {1234567, "1,234,567"},
        {INT_MAX, "2,147,483,647"},
        {-5, "-5"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {-1234, "-1,234"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const auto& c : cases) {
        // STREQ compares the characters; EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(AddComma(c.n), c.text) << c.n;
    }
}

TEST(UiHelpersTest, GetOnlyNumberKeepsTheDigitsInOrder) {
    // The result is text and not a number: "007" keeps its zeros, and "-42" loses its sign. The
    // bytes of a multi-byte UTF-8 character are all 0x80 or above, so none passes for a digit.
    // That literal is split in two because a hex escape takes in every hex digit after it, and
    // "\x80" would swallow the 5.
    const struct {
        const char* text;
        const char* digits;
    } cases[] = {
        {"", ""},
        {"a1b2", "12"},
        {"1,234,567", "1234567"},
        {"-42", "42"},
        {"abc", ""},
        {"007", "007"},
        {"9 8\t7\n", "987"},
        {"\xea\xb0\x80"
         "5",
         "5"},
        {"12a", "12"},
        {"a12", "12"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(GetOnlyNumber(c.text), c.digits) << c.text;
    }
    // Null counts as a text without digits.
    EXPECT_STREQ(GetOnlyNumber(nullptr), "");
}

TEST(UiHelpersTest, EachFormatterHasOneBufferOfItsOwn) {
    // A result is valid only until the next call of the same function, so a caller who needs two
    // results of one formatter must copy the first. The pointer kept here shows this: it is not
    // assigned again, yet it reads "987" after the second call.
    const char* digits = GetOnlyNumber("a1b2");
    EXPECT_STREQ(digits, "12");
    GetOnlyNumber("x9y8z7");
    EXPECT_STREQ(digits, "987");  // the earlier result is the same buffer, overwritten

    const char* grouped = AddComma(1234);
    GetOnlyNumber("55");
    EXPECT_STREQ(grouped, "1,234");  // AddComma's buffer is not GetOnlyNumber's
    AddComma(-7000);
    EXPECT_STREQ(grouped, "-7,000");
}

TEST(UiHelpersTest, GetParentPosScalesTheNodeSize) {
    // The node has no parent to own it, so the RefPtr holds it for the length of the test.
    engine::RefPtr<engine::Node> node(engine::Node::create());
    node->setContentSize(engine::Size(200.0f, 100.0f));
    node->setPosition(engine::Vec2(999.0f, 999.0f));  // the node's own space: no effect
    const struct {
        engine::Vec2 ratio;
        engine::Vec2 point;
    } cases[] = {
        {{0.5f, 0.5f}, {100.0f, 50.0f}},
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{1.0f, 0.0f}, {200.0f, 0.0f}},
        {{0.25f, 0.75f}, {50.0f, 75.0f}},
    };
    // Each axis is scaled alone: for {0.25, 0.75}, 200 * 0.25 = 50 and 100 * 0.75 = 75.
    for (const auto& c : cases) {
        EXPECT_EQ(GetParentPos(node.get(), c.ratio), c.point) << c.ratio.x << "," << c.ratio.y;
    }
}

class UiSoundTest : public ShellFixture {};

TEST_F(UiSoundTest, ClickSoundPlaysTheClickOnce) {
    ClickSound();
    const std::vector<AudioCall> effects = m_audio->getCalls(AudioCall::Kind::PLAY_EFFECT);
    // The count is asserted first because the checks below index into the list.
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].path, "android/sound/effect_click.ogg");
    EXPECT_FALSE(effects[0].loop);
    EXPECT_FLOAT_EQ(effects[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(effects[0].pan, 0.0f);
    EXPECT_FLOAT_EQ(effects[0].gain, 1.0f);
}

TEST_F(UiSoundTest, PlayBgmAlwaysStartsTheMusicAndTheOptionSetsItsVolume) {
    const struct {
        bool musicOption;
        bool loop;
        float volume;
    } cases[] = {
        {true, true, 1.0f}, {false, true, 0.0f}, {false, false, 0.0f}, {true, false, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.musicOption);
        // Another track is already playing at volume 0.5, which is neither expected value, so the
        // stop and the new volume must both come from PlayBGM. The record is cleared last, so the
        // calls of this preparation are not counted.
        m_audio->playBackgroundMusic("android/sound/bgm_play.ogg", true);
        m_audio->setBackgroundMusicVolume(0.5f);
        m_audio->clearCalls();
        g_bSoundBGM = c.musicOption;

        PlayBGM("android/sound/bgm_menu.ogg", c.loop);

        const std::vector<AudioCall> calls = m_audio->getCalls();
        // Exactly three calls in this order: stop the old track, start the new one, then set the
        // volume. With the option off the track is silent but still counts as playing.
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].kind, AudioCall::Kind::STOP_MUSIC);
        EXPECT_EQ(calls[1].kind, AudioCall::Kind::PLAY_MUSIC);
        EXPECT_EQ(calls[1].path, "android/sound/bgm_menu.ogg");
        EXPECT_EQ(calls[1].loop, c.loop);
        EXPECT_EQ(calls[2].kind, AudioCall::Kind::SET_MUSIC_VOLUME);
        EXPECT_FLOAT_EQ(calls[2].volume, c.volume);
        EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
        EXPECT_FLOAT_EQ(m_audio->getBackgroundMusicVolume(), c.volume);
    }
}

TEST(UiHelpersTest, SetDefaultFontMakesASystemFontLabelInItsBox) {
    engine::RefPtr<engine::Label> label(
        SetDefaultFont("Score", "default", 30.0f, engine::Size(300.0f, 60.0f),
                       engine::TextHAlignment::RIGHT, engine::TextVAlignment::BOTTOM));
    ASSERT_NE(label.get(), nullptr);
    EXPECT_EQ(label->getLabelType(), engine::Label::Type::SYSTEM_FONT);
    EXPECT_EQ(label->getString(), "Score");
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 30.0f);
    EXPECT_EQ(label->getDimensions(), engine::Size(300.0f, 60.0f));
    // The label takes the size of the box it was given, not that of the five letters in it.
    EXPECT_EQ(label->getContentSize(), engine::Size(300.0f, 60.0f));
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::BOTTOM);
}

// Three 100 x 100 buttons in a row on a running screen.
class ButtonGuardTest : public ShellFixture {
protected:
    static constexpr float kRowY = 300.0f;
    // Centres are 210 apart and the buttons 100 wide, so they cover 100 to 200, 310 to 410 and 520
    // to 620. With these gaps a touch at one centre can hit one button only.
    static constexpr float kColumnX[3] = {150.0f, 360.0f, 570.0f};

    void SetUp() override {
        ShellFixture::SetUp();
        engine::Director* director = engine::Director::getInstance();
        // No application is launched in these tests, so the director gets its frame size here by
        // hand.
        director->setFrameSize(m_backend.getFrameSize());
        engine::Scene* scene = engine::Scene::create();
        for (int i = 0; i < 3; ++i) {
            Button* button = Button::create();
            // Turns off sizing by content, so that the fixed size set next stands.
            button->ignoreContentAdaptWithSize(false);
            button->setContentSize(engine::Size(100.0f, 100.0f));
            // With the anchor in the middle the position is the button's centre, which is the
            // point At() returns.
            button->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
            button->setPosition(engine::Vec2(kColumnX[i], kRowY));
            scene->addChild(button);
            m_buttons.push_back(button);
        }
        director->runWithScene(scene);
        // One frame is run before any touch is sent.
        m_backend.step();
    }

    engine::Vec2 At(int index) const { return engine::Vec2(kColumnX[index], kRowY); }

    // Each button guards the others the way the screens do: mode 0 when pressed down and 1
    // when the press is cancelled; a completed press starts an action that ends later.
    void GuardLikeAScreen() {
        // A completed press is only recorded and nothing is unblocked, so the other buttons stay
        // off until a test calls mode 1 itself. The cast from Widget holds because the listener is
        // added to buttons alone.
        for (Button* button : m_buttons) {
            button->addTouchEventListener([this](Widget* sender, Widget::TouchEventType type) {
                Button* pressed = static_cast<Button*>(sender);
                if (type == Widget::TouchEventType::BEGAN) {
                    BlockMultiTouchButton(m_buttons, pressed, 0);
                } else if (type == Widget::TouchEventType::CANCELED) {
                    BlockMultiTouchButton(m_buttons, pressed, 1);
                } else if (type == Widget::TouchEventType::ENDED) {
                    m_actions.push_back(IndexOf(pressed));
                }
            });
        }
    }

    // Gives -1 for a button that is not in the list.
    int IndexOf(const Button* button) const {
        for (int i = 0; i < 3; ++i) {
            if (m_buttons[i] == button) {
                return i;
            }
        }
        return -1;
    }

    std::vector<bool> TouchStates() const {
        std::vector<bool> states;
        for (const Button* button : m_buttons) {
            states.push_back(button->isTouchEnabled());
        }
        return states;
    }

    void SetAll(bool touchEnabled) {
        for (Button* button : m_buttons) {
            button->setTouchEnabled(touchEnabled);
        }
    }

    engine::HeadlessBackend m_backend;
    std::vector<Button*> m_buttons;  // owned by the running scene
    std::vector<int> m_actions;      // buttons whose press completed, in order
};

TEST_F(ButtonGuardTest, ModesSetTheTouchOfTheListAndTheSender) {
    // Mode 0 turns off all but the sender and leaves the sender as it was: starting from all off,
    // it is not turned on. Mode 1 turns every button on and mode 2 every button off, sender or
    // not. Other values change nothing, which is why 3 and -1 are tried from both starting states.
    const struct {
        int mode;
        bool initially;
        int sender;  // -1: no sender
        std::vector<bool> after;
    } cases[] = {
        {0, true, 1, {false, true, false}},   {0, false, 1, {false, false, false}},
        {0, true, -1, {false, false, false}}, {1, false, 1, {true, true, true}},
        {1, false, -1, {true, true, true}},   {2, true, 1, {false, false, false}},
        {3, true, 1, {true, true, true}},     {3, false, 1, {false, false, false}},
        {-1, true, 0, {true, true, true}},    {-1, false, 0, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " sender " << c.sender);
        SetAll(c.initially);
        BlockMultiTouchButton(m_buttons, c.sender < 0 ? nullptr : m_buttons[c.sender], c.mode);
        EXPECT_EQ(TouchStates(), c.after);
    }
}

TEST_F(ButtonGuardTest, APressBlocksTheOtherButtonsUntilItsActionHasFinished) {
    GuardLikeAScreen();
    // An injected touch is followed by a step before its effect is checked.
    m_backend.touchDown(At(0));
    m_backend.step();
    EXPECT_EQ(TouchStates(), (std::vector<bool>{true, false, false}));
    m_backend.touchUp(At(0));
    // The release completes the press on button 0, but buttons 1 and 2 stay off, as the next tap
    // shows.
    m_backend.step();
    EXPECT_EQ(m_actions, (std::vector<int>{0}));

    // While button 0's action runs, a tap on button 1 does nothing.
    m_backend.tap(At(1));
    m_backend.step();
    EXPECT_EQ(m_actions, (std::vector<int>{0}));

    // The action has finished: the screen turns its buttons on again.
    BlockMultiTouchButton(m_buttons, nullptr, 1);
    m_backend.tap(At(1));
    m_backend.step();
    EXPECT_EQ(m_actions, (std::vector<int>{0, 1}));
}

TEST_F(ButtonGuardTest, ACancelledPressFreesEveryButton) {
    GuardLikeAScreen();
    // Button 2 covers y from 250 to 350, so the point at y = 900 used below is far outside it,
    // straight above or below in the same column.
    m_backend.touchDown(At(2));
    m_backend.step();
    EXPECT_EQ(TouchStates(), (std::vector<bool>{false, false, true}));
    // Lifted away from the button: cancelled, no action.
    m_backend.touchMove(engine::Vec2(570.0f, 900.0f));
    m_backend.touchUp(engine::Vec2(570.0f, 900.0f));
    m_backend.step();
    EXPECT_TRUE(m_actions.empty());
    // The listener answered the cancellation with mode 1, so no button is left blocked although no
    // action will ever finish.
    EXPECT_EQ(TouchStates(), (std::vector<bool>{true, true, true}));

    m_backend.tap(At(0));
    m_backend.step();
    EXPECT_EQ(m_actions, (std::vector<int>{0}));
}

TEST_F(ButtonGuardTest, ModeTwoBlocksTheSenderToo) {
    GuardLikeAScreen();
    // Called directly, with no press before it. The listeners are in place, so an empty action
    // list means that no tap completed on a button.
    BlockMultiTouchButton(m_buttons, m_buttons[0], 2);
    for (int i = 0; i < 3; ++i) {
        m_backend.tap(At(i));
        m_backend.step();
    }
    EXPECT_TRUE(m_actions.empty());
}

}  // namespace
