#pragma once

// A scrolling list of widgets, stacked top to bottom (VERTICAL) or left to right
// (HORIZONTAL) with a margin between neighbours, and cut to the list's rectangle.
//
// The items are the list's children: pushBackCustomItem and insertCustomItem add them, and
// so does addChild with a widget (a layout file's children of a list are its items), so
// getChildByTag and getChildByName find them. Each item's position is set by the list: its
// edge follows the previous item's, and across the list it is placed by the gravity
// (centred by default). The list lays its items out again whenever they change, and before
// drawing when an item's size changed.
//
// Scrolling: dragging moves the items along the list's direction, between the first item
// at the list's start (offset 0) and the last item at its end; a list whose items fit does
// not scroll. A drag that starts on a touchable item moves the list too once it is longer
// than kDragStartDistance; the item then loses its press and its release is CANCELED.
// The mouse wheel scrolls a list it turns over by kWheelLinePoints a line (a turn away from
// the user moves towards the first item), while the list takes touches.
// Touch and clipping are on by default.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

class ListView : public Layout {
public:
    enum class Direction { VERTICAL, HORIZONTAL };
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    static constexpr float kDragStartDistance = 10.0f;
    static constexpr float kWheelLinePoints = 60.0f;

    static ListView* create();
    ListView();
    ~ListView() override;
    bool init() override;
    std::string getDescription() const override { return "ListView"; }

    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    // LEFT/RIGHT/CENTER_HORIZONTAL place the items of a vertical list, TOP/BOTTOM/
    // CENTER_VERTICAL those of a horizontal one.
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }

    void pushBackCustomItem(Widget* item);
    // Index past the end appends.
    void insertCustomItem(Widget* item, size_t index);
    // Out-of-range indices are ignored.
    void removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    // nullptr when out of range.
    Widget* getItem(size_t index) const;
    const std::vector<Widget*>& getItems() const { return _items; }
    // The item's index, or -1 when it is not an item of this list.
    long getIndex(const Widget* item) const;

    // Adding a widget child makes it the last item (at its z-order); other nodes are
    // added as plain children, not laid out.
    using Layout::addChild;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Lays the items out now.
    void doLayout();
    // The extent of all items and margins along the direction (at least the list's own).
    Size getInnerContainerSize() const;
    // How far the items are scrolled from the start, in points (0 .. getMaxScrollOffset()).
    float getScrollOffset() const { return _scrollOffset; }
    float getMaxScrollOffset() const;
    void setScrollOffset(float offset);
    void jumpToTop() { setScrollOffset(0.0f); }
    void jumpToBottom() { setScrollOffset(getMaxScrollOffset()); }
    void jumpToLeft() { setScrollOffset(0.0f); }
    void jumpToRight() { setScrollOffset(getMaxScrollOffset()); }

    void onTouchMoved(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void visit(DrawList& drawList, const AffineTransform& parentToWorld) override;
    // Scrolls by a turn of the wheel over the world point; false (nothing done) when the
    // point is outside the list or the list takes no touches.
    bool scrollByWheel(const Vec2& worldPoint, float lines);

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void copyClonedWidgetChildren(const Widget* model) override;
    void onSizeChanged() override;

private:
    void adoptItem(Node* child);
    void scrollBy(const Vec2& dragDelta);
    float contentExtent() const;
    Size itemSize(const Widget* item) const;
    bool itemSizesChanged() const;

    std::vector<Widget*> _items;      // children, in list order
    std::vector<Size> _laidOutSizes;  // each item's scaled size at the last layout
    Direction _direction = Direction::VERTICAL;
    Gravity _gravity = Gravity::CENTER_HORIZONTAL;
    float _itemsMargin = 0.0f;
    float _scrollOffset = 0.0f;
    bool _inserting = false;
    // A drag that began on an item: where it started, and whether it now scrolls.
    Vec2 _interceptStart;
    bool _interceptScrolling = false;
    RefPtr<EventListenerMouse> _wheelListener;
};

}  // namespace engine::ui
