// The message popup over a host screen: the code each button of each kind posts, no answer
// before the entry slide has finished, one answer per popup, the kind kept when another popup
// opens over it, the page slides of the paged kinds, the contents written over the pictures,
// and no popup for a number that is no kind or a layout that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Language.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "screens/PopupClass.h"
#include "state/Globals.h"

using namespace game;

namespace {

using game::PopupClass;

constexpr int kEntryFrames = 30;  // the 0.4 s entry slide and a little more
// The exit slide must end before the code is posted and the popup leaves its parent, so the tests
// run this many frames after a press before they check either.
constexpr int kExitFrames = 30;

// The popup takes its kind, language and contents from globals, so a test sets those first and
// then calls Open. The fixture puts the globals back afterwards, which keeps one test's reward,
// notice or level out of the next.
class PopupClassTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        m_savedLanguage = g_CurrentLanguage;
        m_savedUser = g_UserData;
        // Tests that name no language run in Korean, whatever an earlier test left in the global.
        g_CurrentLanguage = static_cast<int>(engine::LanguageType::KOREAN);
    }
    void TearDown() override {
        g_CurrentLanguage = m_savedLanguage;
        g_UserData = m_savedUser;
        // Only the language and the user record were saved. The rest is reset to empty or zero
        // rather than to its earlier value.
        g_compensateInfo.clear();
        g_Iteminfo.clear();
        g_notifiInfo = NOTIFYINFO();
        g_nCompensateNotiCount = 0;
        g_nPopupIndex = 0;
        ScreenFixture::TearDown();
    }

    // Opens a popup of the kind as a screen does; `ready` runs its entry slide to the end.
    PopupClass* Open(int kind, bool ready = true) {
        // create() takes no argument and reads the kind from this global, so it has to be set
        // first.
        g_nPopupIndex = kind;
        PopupClass* popup = PopupClass::create();
        // A fatal ASSERT cannot be used in a function that returns a value. The failure is
        // recorded here, null goes back, and the callers stop on their own ASSERT_NE.
        EXPECT_NE(popup, nullptr) << kind;
        if (!popup) {
            return nullptr;
        }
        m_keep.emplace_back(popup);  // still readable after it removed itself
        m_host->addChild(popup, PopupClass::kZOrder, PopupClass::kTag);
        // With `ready` false a single frame runs: the contents are already written but the popup
        // does not answer yet. That is enough for the tests that only read texts, pictures or
        // positions.
        Frames(ready ? kEntryFrames : 1);
        return popup;
    }

    static engine::ui::Widget* Named(PopupClass* popup, const char* name) {
        return engine::ui::Helper::seekWidgetByName(popup->GetRootWidget(), name);
    }

    // The texts of the labels the popup added to a widget.
    static std::vector<std::string> LabelsOn(engine::Node* holder) {
        std::vector<std::string> texts;
        // Only direct children that are labels are taken, in child order. Comparing the whole list
        // therefore also catches a label too many or two in the wrong order.
        for (const auto& child : holder->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) {
                texts.push_back(label->getString());
            }
        }
        return texts;
    }

    // Counts by exact path since the last clearCalls(), so a test that loops over cases clears the
    // calls at the start of each one.
    size_t EffectPlays(const std::string& path) const {
        size_t plays = 0;
        for (const engine::AudioCall& call :
             m_audio->getCalls(engine::AudioCall::Kind::PLAY_EFFECT)) {
            plays += call.path == path ? 1 : 0;
        }
        return plays;
    }

    // Holds for a popup added straight to the host. Inside a holder scene the parent is the
    // holder, so the last test checks the holder's own parent instead.
    bool IsOpen(PopupClass* popup) const { return popup->getParent() == m_host; }

    // Open adds every popup here and nothing takes one out, so the references last until the
    // fixture object is destroyed, after TearDown.
    std::vector<engine::RefPtr<PopupClass>> m_keep;
    int m_savedLanguage = 0;
    UserData m_savedUser;
};

TEST_F(PopupClassTest, EachButtonOfEachKindPostsItsCodeOnceAndClosesThePopup) {
    const struct {
        int kind;
        int tag;
        // A tag is kind * 100 plus the button's index. For kinds up to 10 the code is 1000 + (kind
        // - 1) * 10 + 2 + index, so button 501 of kind 5 gives 1000 + 40 + 2 + 1 = 1043. Kind 12
        // does not follow this: its button 1200 posts 1202.
        const char* code;
    } cases[] = {
        {1, 100, "1002"},   {3, 300, "1022"},   {4, 400, "1032"}, {5, 500, "1042"},
        {5, 501, "1043"},   {7, 700, "1062"},   {8, 800, "1072"}, {9, 900, "1082"},
        {10, 1000, "1092"}, {12, 1200, "1202"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " button " + std::to_string(c.tag));
        // All cases share one fixture, so codes and sounds of the case before would otherwise be
        // counted in this one.
        m_popupClassCodes.clear();
        m_audio->clearCalls();
        PopupClass* popup = Open(c.kind);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getName(), "PopupClass");
        EXPECT_EQ(popup->GetKind(), c.kind);
        EXPECT_TRUE(popup->IsReady());
        // The origin is where the entry slide leaves the panel.
        EXPECT_EQ(popup->GetPanel()->getPosition(), engine::Vec2(0.0f, 0.0f));
        engine::ui::Button* button = popup->GetButton(c.tag);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isTouchEnabled());

        Tap(button);
        // A second press while the popup slides out answers nothing more.
        Tap(button);
        EXPECT_FALSE(popup->IsReady());
        EXPECT_TRUE(m_popupClassCodes.empty()) << "posted before the exit slide ended";
        Frames(kExitFrames);
        EXPECT_EQ(m_popupClassCodes, std::vector<std::string>{c.code});
        EXPECT_FALSE(IsOpen(popup));
        // Two taps but one click: the second press is dropped without a sound as well as without a
        // code.
        EXPECT_EQ(ClickSounds(), 1u);
    }
}

// Taps made during the entry slide must be lost, not stored and answered once the popup is ready.
TEST_F(PopupClassTest, NoButtonAnswersBeforeTheEntrySlideHasFinished) {
    PopupClass* popup = Open(5, false);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsReady());
    // The panel comes from off-screen; its buttons are where the finished slide puts them.
    Frames(10);
    EXPECT_FALSE(popup->IsReady());
    for (int tag : {500, 501}) {
        EXPECT_FALSE(popup->GetButton(tag)->isTouchEnabled()) << tag;
    }
    // The taps go to fixed points of the screen, because the buttons themselves are still on the
    // move.
    m_backend.tap(engine::Vec2(235.0f, 470.0f));
    m_backend.tap(engine::Vec2(485.0f, 470.0f));
    // Long enough for the entry slide to finish and a whole exit slide to follow. Had a tap been
    // kept and answered late, the popup would be closed and its code posted by now.
    Frames(kEntryFrames + kExitFrames);
    EXPECT_TRUE(popup->IsReady());
    EXPECT_TRUE(IsOpen(popup));
    EXPECT_TRUE(m_popupClassCodes.empty());
    EXPECT_EQ(ClickSounds(), 0u);
}

TEST_F(PopupClassTest, APopupKeepsItsKindWhenAnotherOpensOverIt) {
    PopupClass* money = Open(5);
    PopupClass* network = Open(4);
    ASSERT_NE(money, nullptr);
    ASSERT_NE(network, nullptr);
    // The global now names the upper popup. If a button looked the kind up here when pressed, the
    // lower popup would answer as kind 4, so each popup has to go by the kind it took when it was
    // created.
    EXPECT_EQ(g_nPopupIndex, 4);
    EXPECT_EQ(money->GetKind(), 5);
    EXPECT_EQ(network->GetKind(), 4);

    // The lower popup's cancel still posts the not-enough-money code, not the network one.
    engine::ui::Button* cancel = money->GetButton(501);
    network->setVisible(false);  // lets the touch reach the popup beneath
    Tap(cancel);
    Frames(kExitFrames);
    EXPECT_EQ(m_popupClassCodes, std::vector<std::string>{"1043"});
    EXPECT_FALSE(IsOpen(money));
    EXPECT_TRUE(IsOpen(network));
}

// While one button is held down the others of the popup are switched off, so two fingers cannot
// give two answers. A cancelled press has to switch them on again, or the popup could no longer be
// closed by them.
TEST_F(PopupClassTest, APressOnOneButtonGuardsTheOthersOfItsPopupUntilCancelled) {
    const struct {
        int kind;
        int pressed;
        std::vector<int> others;
    } cases[] = {
        {5, 500, {501}},
        {5, 501, {500}},
        {7, 702, {700, 701}},
        {12, 1200, {1201, 1202}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " button " + std::to_string(c.pressed));
        PopupClass* popup = Open(c.kind);
        ASSERT_NE(popup, nullptr);
        if (c.kind == 7) {
            // Page 1, so that the previous page is on the screen and touchable too.
            Tap(popup->GetButton(702));
            Frames(15);
        }
        engine::ui::Button* pressed = popup->GetButton(c.pressed);
        // A bare touch-down keeps the press open; Tap would complete it and the guard could not be
        // observed.
        m_backend.touchDown(CentreOf(pressed));
        Frames();
        EXPECT_TRUE(pressed->isTouchEnabled());
        for (int tag : c.others) {
            EXPECT_FALSE(popup->GetButton(tag)->isTouchEnabled()) << tag;
        }
        // Lifted away from the button: cancelled, and every button is touchable again.
        m_backend.touchMove(engine::Vec2(20.0f, 20.0f));
        m_backend.touchUp(engine::Vec2(20.0f, 20.0f));
        Frames();
        // Kind 12 is still on its first page here, where the previous-page button 1201 is hidden.
        // The touch flag is restored all the same, as it is kept apart from visibility.
        for (int tag : c.others) {
            EXPECT_TRUE(popup->GetButton(tag)->isTouchEnabled()) << tag;
        }
        EXPECT_TRUE(m_popupClassCodes.empty());
        EXPECT_TRUE(IsOpen(popup));
        // The cancelled press left the popup open, so it is taken off by hand before the next case
        // opens its own.
        m_host->removeChild(popup);
    }
}

TEST_F(PopupClassTest, ThePagedKindsTurnEveryPageAndBackWithTheirButtonsShownAsFits) {
    const struct {
        int kind;
        int pages;
    } cases[] = {{7, 13}, {12, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        m_audio->clearCalls();
        m_popupClassCodes.clear();
        PopupClass* popup = Open(c.kind);
        ASSERT_NE(popup, nullptr);
        // In the paged kinds index 0 closes the popup, 1 turns back and 2 turns forward.
        engine::ui::Button* previous = popup->GetButton(c.kind * 100 + 1);
        engine::ui::Button* next = popup->GetButton(c.kind * 100 + 2);
        // The resting place of page 0 once the entry slide is over. Every later page must come to
        // rest at the same point when it is shown.
        const engine::Vec2 home = popup->GetPageWidget(0)->getPosition();
        EXPECT_EQ(popup->GetPage(), 0);
        EXPECT_FALSE(previous->isVisible());
        EXPECT_TRUE(next->isVisible());

        // Starts at 1 because page 0 is already shown: the 13 pages of kind 7 take 12 turns and
        // end on page 12.
        for (int page = 1; page < c.pages; ++page) {
            Tap(next);
            // Checked before any further frames run: the popup takes no second turn until the
            // slide under way has finished.
            EXPECT_FALSE(next->isTouchEnabled()) << "during the slide to " << page;
            EXPECT_FALSE(popup->IsReady()) << "during the slide to " << page;
            Frames(15);  // the 0.2 s slide
            EXPECT_TRUE(popup->IsReady());
            EXPECT_EQ(popup->GetPage(), page);
            // The page left behind is parked 2 * home.x to the right of its resting place. With a
            // home.x of 360, for example, it would end at 1080.
            EXPECT_EQ(popup->GetPageWidget(page - 1)->getPosition(),
                      engine::Vec2(3.0f * home.x, home.y));
            EXPECT_EQ(popup->GetPageWidget(page)->getPosition(), home);
            EXPECT_TRUE(previous->isVisible());
            EXPECT_TRUE(popup->GetButton(c.kind * 100)->isTouchEnabled());
        }
        EXPECT_EQ(popup->GetPage(), c.pages - 1);
        EXPECT_FALSE(next->isVisible());
        // One page sound for each turn, so 12 for kind 7 and 7 for kind 12. This is checked before
        // turning back, since those turns are not part of the count.
        EXPECT_EQ(EffectPlays("android/sound/effect_page.ogg"), static_cast<size_t>(c.pages - 1));

        // Going back shows the next button again from the first turn on, while the previous button
        // is hidden once page 0 is reached.
        for (int page = c.pages - 2; page >= 0; --page) {
            Tap(previous);
            Frames(15);
            EXPECT_EQ(popup->GetPage(), page);
            EXPECT_EQ(popup->GetPageWidget(page)->getPosition(), home);
            EXPECT_TRUE(next->isVisible());
        }
        EXPECT_FALSE(previous->isVisible());
        EXPECT_TRUE(m_popupClassCodes.empty()) << "turning pages posts nothing";
        Tap(popup->GetButton(c.kind * 100));
        Frames(kExitFrames);
        EXPECT_FALSE(IsOpen(popup));
        EXPECT_EQ(m_popupClassCodes, std::vector<std::string>{c.kind == 7 ? "1062" : "1202"});
    }
}

TEST_F(PopupClassTest, TheRewardPopupWritesTheRewardBeingShown) {
    // A catalogue of two items, the first left without names. Item numbers in a reward count from
    // 1, so number "2" means g_Iteminfo[1].
    g_Iteminfo = {ITEMINFO{}, ITEMINFO{}};
    g_Iteminfo[1].nameKorean = "시간 추가";
    g_Iteminfo[1].nameEnglish = "Extra Time";
    COMPENSATEINFO money;
    money.type = "01";
    money.amount = "1000";
    money.message = "M";
    COMPENSATEINFO item;
    item.type = "02";
    item.itemNumber = "2";
    item.amount = "3";
    item.message = "M";
    // This copy and the next one carry numbers just outside the valid range of 1 to 2. The popup
    // must leave the name out and still show the message and the amount.
    COMPENSATEINFO noSuchItem = item;
    noSuchItem.itemNumber = "3";  // past the catalogue's two items
    COMPENSATEINFO itemZero = item;
    itemZero.itemNumber = "0";
    g_compensateInfo = {money, item, noSuchItem, itemZero};
    const struct {
        // Position in g_compensateInfo of the reward to show, handed to the popup through
        // g_nCompensateNotiCount.
        int index;
        engine::LanguageType language;
        // Compared to the character, spaces included: the Korean money text follows the line break
        // directly, while the others have a space after it. A money amount of "1000" is written
        // with a thousands comma.
        const char* text;
    } cases[] = {
        {0, engine::LanguageType::KOREAN, "M\n게임머니 1,000"},
        {0, engine::LanguageType::ENGLISH, "M\n Game Money 1,000"},
        {1, engine::LanguageType::KOREAN, "M\n 시간 추가 3개"},
        {1, engine::LanguageType::ENGLISH, "M\n Extra Time 3"},
        {2, engine::LanguageType::KOREAN, "M\n 3개"},
        {3, engine::LanguageType::ENGLISH, "M\n 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        g_nCompensateNotiCount = c.index;
        g_CurrentLanguage = static_cast<int>(c.language);
        PopupClass* popup = Open(3, false);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(LabelsOn(Named(popup, "img_txt_1")), std::vector<std::string>{c.text});
    }
}

TEST_F(PopupClassTest, ALongRewardMessageWrapsInsideItsHolder) {
    COMPENSATEINFO reward;
    reward.type = "01";
    reward.amount = "500";
    reward.message = "Thank you for playing through the whole first season of the weekly ranking";
    g_compensateInfo = {reward};
    g_nCompensateNotiCount = 0;
    g_CurrentLanguage = static_cast<int>(engine::LanguageType::ENGLISH);
    PopupClass* popup = Open(3, false);
    ASSERT_NE(popup, nullptr);
    engine::ui::Widget* holder = Named(popup, "img_txt_1");
    // The label has to be the holder's only child, as front() is read as that label below.
    ASSERT_EQ(holder->getChildren().size(), 1u);
    auto* label = dynamic_cast<engine::Label*>(holder->getChildren().front());
    ASSERT_NE(label, nullptr);
    // The message and the amount already make two lines through the break between them, so only a
    // third line shows that the message was wrapped.
    EXPECT_GT(label->getStringNumLines(), 2);
    EXPECT_LE(label->getContentSize().width, holder->getContentSize().width);
}

TEST_F(PopupClassTest, ARewardTheTitleScreenDoesNotHoldShowsNoText) {
    // With the list empty, index 0 is already past its end. The popup must still open, only
    // without a label.
    g_compensateInfo.clear();
    g_nCompensateNotiCount = 0;
    PopupClass* popup = Open(3, false);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(LabelsOn(Named(popup, "img_txt_1")).empty());
}

TEST_F(PopupClassTest, TheNoticeAndTheAttendancePopupsWriteTheirTextsInTheLanguage) {
    // Only the notice of kind 9 takes its text from here. For kind 10 the test sets nothing but
    // the language, so its text and amount do not depend on this record.
    g_notifiInfo.textKorean = "점검 안내";
    g_notifiInfo.textEnglish = "Maintenance";
    const struct {
        int kind;
        const char* holder;
        engine::LanguageType language;
        const char* text;
    } cases[] = {
        {9, "img_txt", engine::LanguageType::KOREAN, "점검 안내"},
        {9, "img_txt", engine::LanguageType::ENGLISH, "Maintenance"},
        {10, "img_txt_1", engine::LanguageType::KOREAN, "출석선물 1,000 게임머니 지급"},
        {10, "img_txt_1", engine::LanguageType::ENGLISH, "Daily Compensate 1,000p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        g_CurrentLanguage = static_cast<int>(c.language);
        PopupClass* popup = Open(c.kind, false);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(LabelsOn(Named(popup, c.holder)), std::vector<std::string>{c.text});
    }
}

TEST_F(PopupClassTest, TheLevelUpPopupShowsTheLevelAndEveryRewardPaid) {
    g_UserData.ClearPlusLevelMoney();
    // Each call adds the reward of one more level, stored tenfold: levels 1 to 5 pay 100, 200,
    // 300, 400 and 500. The list is cleared first so that the first call stands for level 1.
    for (int tenfold : {1000, 2000, 3000, 4000, 5000}) {
        g_UserData.SetPlusLevelMoney(tenfold);
    }
    // Levels are stored tenfold too, so 50 is shown as LV. 5.
    g_UserData.SetLevel(50);
    const struct {
        const char* name;
        int levelBefore;  // stored; -1 not given
        // Labels expected on the coin box. From level 3 to 5 the rewards of levels 4 and 5 are
        // paid, 400 + 500 = 900, and a second label lists them one by one. A single level gives
        // just the sum.
        std::vector<std::string> coinBox;
    } cases[] = {
        {"one level", 40, {"500"}},
        {"level before not given", -1, {"500"}},
        {"two levels at once", 30, {"900", "LV. 4 +400  LV. 5 +500"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_audio->clearCalls();
        // The earlier level is handed over by a static call before the popup is opened, since the
        // texts are written by the first frame. For -1 the call is left out, and the reward of the
        // level reached is shown alone.
        if (c.levelBefore >= 0) {
            PopupClass::SetLevelBeforeLevelUp(c.levelBefore);
        }
        PopupClass* popup = Open(8, false);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(LabelsOn(Named(popup, "img_coin_box")), c.coinBox);
        EXPECT_EQ(LabelsOn(Named(popup, "img_ribbon")), std::vector<std::string>{"LV. 5"});
        EXPECT_EQ(EffectPlays("android/sound/effect_levelup.ogg"), 1u);
    }
}

TEST_F(PopupClassTest, ANumberThatIsNoKindOrALayoutThatCannotBeReadGivesNoPopup) {
    // The numbers in and around the gaps between the nine kinds 1, 3, 4, 5, 7, 8, 9, 10 and 12.
    for (int kind : {0, 2, 6, 11, 13, -1}) {
        g_nPopupIndex = kind;
        EXPECT_EQ(PopupClass::create(), nullptr) << kind;
    }
    quorvane::test::TempDir empty;
    // The search paths now lead to an empty folder only. Kind 4 is a valid number, so the null
    // below comes from its layout not being found.
    engine::FileUtils::getInstance()->setSearchPaths({empty.Path()});
    g_nPopupIndex = 4;
    EXPECT_EQ(PopupClass::create(), nullptr);
    // No holder scene is handed out around a popup that could not be made.
    EXPECT_EQ(PopupClass::createScene(), nullptr);
    EXPECT_TRUE(m_popupClassCodes.empty());
}

TEST_F(PopupClassTest, EveryKindsLayoutFindsEveryPictureItNames) {
    for (int kind : {1, 3, 4, 5, 7, 8, 9, 10, 12}) {
        SCOPED_TRACE(kind);
        PopupClass* popup = Open(kind, false);
        ASSERT_NE(popup, nullptr);
        // Walks the whole widget tree from the panel down with a list of its own instead of
        // recursion. Widgets that are no picture are not measured, but their children are still
        // visited.
        std::vector<engine::ui::Widget*> pending{popup->GetPanel()};
        while (!pending.empty()) {
            engine::ui::Widget* widget = pending.back();
            pending.pop_back();
            const bool picture = dynamic_cast<engine::ui::ImageView*>(widget) ||
                                 dynamic_cast<engine::ui::Button*>(widget);
            if (picture) {
                // A picture that loaded gives the widget its size; a missing one none.
                EXPECT_GT(widget->getContentSize().width, 1.0f) << widget->getName();
            }
            for (const auto& child : widget->getChildren()) {
                if (auto* childWidget = dynamic_cast<engine::ui::Widget*>(child)) {
                    pending.push_back(childWidget);
                }
            }
        }
    }
}

// Every button of a one-page kind lies on the kind's card (its largest picture), so no
// button hangs below or beside the popup over the screen beneath.
TEST_F(PopupClassTest, EveryButtonOfAOnePageKindLiesOnItsCard) {
    for (const auto language : {engine::LanguageType::KOREAN, engine::LanguageType::ENGLISH}) {
        g_CurrentLanguage = static_cast<int>(language);
        // Kinds 7 and 12 are left out because they have several pages.
        for (int kind : {1, 3, 4, 5, 8, 9, 10}) {
            SCOPED_TRACE(kind);
            PopupClass* popup = Open(kind, false);
            ASSERT_NE(popup, nullptr);
            engine::ui::Widget* panel = popup->GetPanel();
            // Starts with no area, so the first picture that has one replaces it, and a larger one
            // replaces that in turn.
            engine::Rect card;
            std::vector<engine::ui::Button*> buttons;
            // Only direct children of the panel are looked at. Their bounding boxes are all in the
            // panel's coordinates and can be compared without conversion.
            for (const auto& child : panel->getChildren()) {
                if (auto* picture = dynamic_cast<engine::ui::ImageView*>(child)) {
                    const engine::Rect box = picture->getBoundingBox();
                    if (box.size.width * box.size.height > card.size.width * card.size.height) {
                        card = box;
                    }
                } else if (auto* button = dynamic_cast<engine::ui::Button*>(child)) {
                    buttons.push_back(button);
                }
            }
            // Without these two checks a layout with no picture would be measured against an empty
            // card, and one with no button would pass without testing anything.
            ASSERT_GT(card.size.width, 0.0f);
            ASSERT_FALSE(buttons.empty());
            for (const engine::ui::Button* button : buttons) {
                const engine::Rect box = button->getBoundingBox();
                EXPECT_GE(box.getMinX(), card.getMinX()) << button->getName();
                EXPECT_LE(box.getMaxX(), card.getMaxX()) << button->getName();
                EXPECT_GE(box.getMinY(), card.getMinY()) << button->getName();
                EXPECT_LE(box.getMaxY(), card.getMaxY()) << button->getName();
            }
        }
    }
}

// createScene() wraps the popup in a scene of its own. Closing must take that scene off the host
// too, or an empty holder would stay over the screen.
TEST_F(PopupClassTest, InsideAHolderSceneThePopupRemovesTheHolderWithItself) {
    g_nPopupIndex = 4;
    // This reference keeps the holder alive after it is removed, so its parent can still be asked
    // for at the end.
    engine::RefPtr<engine::Scene> holder(PopupClass::createScene());
    ASSERT_NE(holder.get(), nullptr);
    // Open is not used here, as it adds the popup straight to the host and not through a holder.
    m_host->addChild(holder.get(), PopupClass::kZOrder, PopupClass::kTag);
    Frames(kEntryFrames);
    auto* popup = dynamic_cast<PopupClass*>(holder->getChildren().front());
    ASSERT_NE(popup, nullptr);
    Tap(popup->GetButton(400));
    Frames(kExitFrames);
    EXPECT_EQ(m_popupClassCodes, std::vector<std::string>{"1032"});
    EXPECT_EQ(holder->getParent(), nullptr);
}

}  // namespace
