// The result screen's layout with the build's pictures: in each record panel (combo, game
// money, bombs) the new-record mark lies clear of the game's value written at the centre of
// its holder, so a new record never covers the number it marks.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "engine/base/Ref.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"

namespace {

// The widest value a record panel shows in practice, in the result font at the value's scale.
constexpr const char* kWideValue = "88,888";
constexpr float kValueScale = 0.4f;

class ResultLayoutTest : public ScreenFixture {};

TEST_F(ResultLayoutTest, TheNewRecordMarkLiesClearOfTheValueItMarks) {
    engine::RefPtr<engine::ui::Widget> root(
        engine::ui::LayoutReader::widgetFromJsonFile("android/json/result.json"));
    ASSERT_TRUE(root);
    for (const char* panelName : {"panel_combo", "panel_coin", "panel_bomb_make"}) {
        SCOPED_TRACE(panelName);
        engine::ui::Widget* panel = engine::ui::Helper::seekWidgetByName(root.get(), panelName);
        ASSERT_NE(panel, nullptr);
        auto* holder = dynamic_cast<engine::ui::Widget*>(panel->getChildByTag(1));
        ASSERT_NE(holder, nullptr);
        auto* mark = dynamic_cast<engine::ui::Widget*>(holder->getChildByTag(0));
        ASSERT_NE(mark, nullptr);
        ASSERT_GT(mark->getContentSize().height, 1.0f);  // the picture loaded

        engine::Label* value =
            engine::Label::createWithBMFont("android/fonts/result_font.fnt", kWideValue);
        ASSERT_NE(value, nullptr);
        const engine::Size size = value->getContentSize() * kValueScale;
        const engine::Vec2 centre(holder->getContentSize().width * 0.5f,
                                  holder->getContentSize().height * 0.5f);
        const engine::Rect valueBox(centre.x - size.width * 0.5f, centre.y - size.height * 0.5f,
                                    size.width, size.height);
        const engine::Rect markBox = mark->getBoundingBox();
        EXPECT_FALSE(valueBox.intersectsRect(markBox))
            << "value y " << valueBox.getMinY() << ".." << valueBox.getMaxY() << ", mark y "
            << markBox.getMinY() << ".." << markBox.getMaxY();
    }
}

}  // namespace
