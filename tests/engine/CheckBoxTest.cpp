/*
 * Drives a CheckBox in a running scene with injected taps and direct calls, then checks its
 * selection, its cross picture and the events it sends. The fixture registers a touch listener and
 * a selection listener that append to one shared log, so the order of the entries shows which
 * callback ran first. Tests tap around the point where SetUp places the box and compare the whole
 * log, which also catches events that should not have come.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestScene.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CheckBox.h"

namespace engine::ui {
namespace {

class CheckBoxTest : public test::WidgetSceneTest {
protected:
    void SetUp() override {
        WidgetSceneTest::SetUp();
        // The base SetUp must have run by now: it points the search path at the fixtures and
        // creates the scene that the box joins below.
        box = CheckBox::create("ui/check_bg.png", "ui/check_cross.png");
        box->setPosition(100.0f, 100.0f);
        box->addTouchEventListener([this](Widget*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) {
                log.push_back("ended");
            }
        });
        box->addEventListener([this](CheckBox* sender, CheckBox::EventType type) {
            log.push_back(type == CheckBox::EventType::SELECTED ? "selected" : "unselected");
            // Asking the sender inside the callback shows that the new state is already set when
            // the event arrives.
            log.push_back(sender->isSelected() ? "is selected" : "is not selected");
        });
        scene->addChild(box);
    }

    CheckBox* box = nullptr;
    std::vector<std::string> log;
};

TEST_F(CheckBoxTest, ATapFlipsTheSelectionAfterTheTouchEnds) {
    EXPECT_EQ(box->getContentSize(), Size(40.0f, 40.0f));
    EXPECT_FALSE(box->isSelected());
    EXPECT_FALSE(box->getRendererFrontCross()->isVisible());
    tap(Vec2(100.0f, 100.0f));
    EXPECT_EQ(log, (std::vector<std::string>{"ended", "selected", "is selected"}));
    EXPECT_TRUE(box->getRendererFrontCross()->isVisible());
    log.clear();
    // With the box centred on (100, 100), its 40 by 40 area spans 80 to 120 on both axes, so this
    // off-centre tap still hits.
    tap(Vec2(110.0f, 90.0f));
    EXPECT_EQ(log, (std::vector<std::string>{"ended", "unselected", "is not selected"}));
    EXPECT_FALSE(box->getRendererFrontCross()->isVisible());
}

TEST_F(CheckBoxTest, SetSelectedIsSilent) {
    box->setSelected(true);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getRendererFrontCross()->isVisible());
    box->setSelected(false);
    EXPECT_TRUE(log.empty());
    box->setSelected(true);
    tap(Vec2(100.0f, 100.0f));
    // The log was not cleared after the three setSelected calls, so holding only the tap's entries
    // proves that those calls sent nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"ended", "unselected", "is not selected"}));
}

TEST_F(CheckBoxTest, NoFlipWhenReleasedElsewhereDisabledOrUntouchable) {
    backend->touchDown(Vec2(100.0f, 100.0f));
    backend->step();
    backend->touchMove(Vec2(300.0f, 300.0f));
    backend->step();
    backend->touchUp(Vec2(300.0f, 300.0f));
    backend->step();
    EXPECT_FALSE(box->isSelected());

    box->setEnabled(false);
    tap(Vec2(100.0f, 100.0f));
    EXPECT_FALSE(box->isSelected());

    box->setEnabled(true);
    box->setTouchEnabled(false);
    tap(Vec2(100.0f, 100.0f));
    EXPECT_FALSE(box->isSelected());
    // The log is not cleared between the three cases, so this also rules out an "ended" touch
    // event in each of them.
    EXPECT_TRUE(log.empty());
}

TEST_F(CheckBoxTest, CloneKeepsPicturesAndSelection) {
    box->setSelected(true);
    auto* copy = static_cast<CheckBox*>(box->clone());
    EXPECT_TRUE(copy->isSelected());
    EXPECT_EQ(copy->getContentSize(), Size(40.0f, 40.0f));
    EXPECT_TRUE(copy->getRendererFrontCross()->isVisible());
    EXPECT_NE(copy->getRendererFrontCross()->getTexture(), nullptr);
}

}  // namespace
}  // namespace engine::ui
