/*
 * Keeps an ordered list of raw item pointers beside the node's child list and turns it, with
 * direction, margin, gravity and scroll offset, into item positions. Adding, removing and property
 * changes all end in doLayout, which clamps the offset and places the items; drawing runs it again
 * when an item's scaled size differs from the last layout. Wheel turns, the list's own drags and
 * drags reported by items meet in setScrollOffset. The child tree owns the items, so a pointer
 * must leave _items before its child is removed.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace engine::ui {

ListView* ListView::create() {
    return createAutoreleased<ListView>();
}

ListView::ListView() = default;
ListView::~ListView() {
    // The listener's callback captures this, so it must not outlive the list. The pointer is null
    // when the base init failed before the listener was created.
    if (_wheelListener) {
        _eventDispatcher->removeEventListener(_wheelListener.get());
    }
}

bool ListView::init() {
    if (!Layout::init()) {
        return false;
    }
    setClippingEnabled(true);
    setTouchEnabled(true);
    _wheelListener = EventListenerMouse::create();
    _wheelListener->onMouseScroll = [this](EventMouse* event) {
        // A turn that was taken is stopped here even if the offset was already at its limit, so a
        // list around this one does not start moving when this one reaches its end.
        if (scrollByWheel(event->getLocation(), event->getScrollY())) {
            event->stopPropagation();
        }
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_wheelListener.get(), this);
    return true;
}

// A gravity of the other axis falls back to centred, while a fitting one is kept: TOP set before
// switching to HORIZONTAL survives, LEFT becomes CENTER_VERTICAL.
void ListView::setDirection(Direction direction) {
    _direction = direction;
    if (direction == Direction::HORIZONTAL &&
        (_gravity == Gravity::LEFT || _gravity == Gravity::RIGHT ||
         _gravity == Gravity::CENTER_HORIZONTAL)) {
        _gravity = Gravity::CENTER_VERTICAL;
    } else if (direction == Direction::VERTICAL &&
               (_gravity == Gravity::TOP || _gravity == Gravity::BOTTOM ||
                _gravity == Gravity::CENTER_VERTICAL)) {
        _gravity = Gravity::CENTER_HORIZONTAL;
    }
    // The old offset was measured along the previous direction and means nothing along the new
    // one.
    _scrollOffset = 0.0f;
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    _gravity = gravity;
    doLayout();
}

void ListView::setItemsMargin(float margin) {
    _itemsMargin = margin;
    doLayout();
}

// --- items -------------------------------------------------------------------------------

void ListView::pushBackCustomItem(Widget* item) {
    insertCustomItem(item, _items.size());
}

// A null item, or one that already has a parent, is ignored without a log line. The item keeps its
// own z-order and tag; its place in the list comes from the index alone.
void ListView::insertCustomItem(Widget* item, size_t index) {
    if (!item || item->getParent()) {
        return;
    }
    index = std::min(index, _items.size());
    // While this is set adoptItem does nothing, so an add that comes back through addChild cannot
    // append the item a second time.
    _inserting = true;
    Layout::addChild(item, item->getLocalZOrder(), item->getTag());
    _inserting = false;
    _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(index), item);
    doLayout();
}

void ListView::adoptItem(Node* child) {
    if (_inserting) {
        return;
    }
    // The parent is checked because only a widget that the base class really attached may enter
    // _items.
    if (auto* widget = dynamic_cast<Widget*>(child); widget && widget->getParent() == this) {
        _items.push_back(widget);
        doLayout();
    }
}

void ListView::addChild(Node* child, int localZOrder) {
    Layout::addChild(child, localZOrder);
    adoptItem(child);
}

void ListView::removeChild(Node* child, bool cleanup) {
    // Erased before the base call, which may drop the last reference to the child and leave a
    // dangling pointer here.
    const auto it = std::find(_items.begin(), _items.end(), child);
    if (it != _items.end()) {
        _items.erase(it);
    }
    Layout::removeChild(child, cleanup);
    doLayout();
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    _items.clear();
    Layout::removeAllChildrenWithCleanup(cleanup);
    doLayout();
}

void ListView::removeItem(size_t index) {
    if (index < _items.size()) {
        removeChild(_items[index], true);
    }
}

void ListView::removeLastItem() {
    if (!_items.empty()) {
        removeItem(_items.size() - 1);
    }
}

// Removes from the back, so no remaining item shifts. Plain children that are not items stay.
void ListView::removeAllItems() {
    while (!_items.empty()) {
        removeLastItem();
    }
}

Widget* ListView::getItem(size_t index) const {
    return index < _items.size() ? _items[index] : nullptr;
}

long ListView::getIndex(const Widget* item) const {
    const auto it = std::find(_items.begin(), _items.end(), item);
    return it == _items.end() ? -1 : static_cast<long>(it - _items.begin());
}

// --- layout ------------------------------------------------------------------------------

Size ListView::itemSize(const Widget* item) const {
    const Size& size = item->getContentSize();
    return Size(size.width * std::fabs(item->getScaleX()),
                size.height * std::fabs(item->getScaleY()));
}

// Margins lie only between neighbours: three items of 40 with a margin of 10 give 140, which in a
// view of 100 leaves a maximum offset of 40.
float ListView::contentExtent() const {
    float extent = 0.0f;
    for (size_t i = 0; i < _items.size(); ++i) {
        const Size size = itemSize(_items[i]);
        extent += _direction == Direction::VERTICAL ? size.height : size.width;
        if (i > 0) {
            extent += _itemsMargin;
        }
    }
    return extent;
}

Size ListView::getInnerContainerSize() const {
    const Size& view = getContentSize();
    const float extent = contentExtent();
    return _direction == Direction::VERTICAL ? Size(view.width, std::max(view.height, extent))
                                             : Size(std::max(view.width, extent), view.height);
}

float ListView::getMaxScrollOffset() const {
    const Size& view = getContentSize();
    const float viewExtent = _direction == Direction::VERTICAL ? view.height : view.width;
    return std::max(0.0f, contentExtent() - viewExtent);
}

void ListView::setScrollOffset(float offset) {
    _scrollOffset = std::clamp(offset, 0.0f, getMaxScrollOffset());
    doLayout();
}

void ListView::onSizeChanged() {
    Layout::onSizeChanged();
    doLayout();
}

void ListView::doLayout() {
    // Items may have shrunk or gone since the offset was set. It is written directly because
    // setScrollOffset would call back into this method.
    _scrollOffset = std::clamp(_scrollOffset, 0.0f, getMaxScrollOffset());
    const Size& view = getContentSize();
    // Distance from the list's start edge (top, or left) to the current item's start edge.
    float cursor = -_scrollOffset;
    _laidOutSizes.clear();
    for (Widget* item : _items) {
        const Size size = itemSize(item);
        const Vec2& anchor = item->getAnchorPoint();
        _laidOutSizes.push_back(size);
        Vec2 position;
        if (_direction == Direction::VERTICAL) {
            // The y axis points up, so the cursor is subtracted from the top. In a view 100 high
            // at offset 0, items of 40 with anchor 0.5 and margin 10 land at y 80 and 30; at
            // offset 40 they land at 120 and 70.
            position.y = view.height - cursor - size.height * (1.0f - anchor.y);
            switch (_gravity) {
                case Gravity::LEFT:
                    position.x = size.width * anchor.x;
                    break;
                case Gravity::RIGHT:
                    position.x = view.width - size.width * (1.0f - anchor.x);
                    break;
                default:
                    // Centres the item's rectangle whatever its anchor: 80 wide in a view of 200
                    // it spans 60 to 140, with x at 60 for anchor 0 and 140 for anchor 1. A
                    // gravity meant for the other axis ends here too.
                    position.x = view.width * 0.5f + size.width * (anchor.x - 0.5f);
                    break;
            }
            cursor += size.height + _itemsMargin;
        } else {
            position.x = cursor + size.width * anchor.x;
            switch (_gravity) {
                case Gravity::TOP:
                    position.y = view.height - size.height * (1.0f - anchor.y);
                    break;
                case Gravity::BOTTOM:
                    position.y = size.height * anchor.y;
                    break;
                default:
                    position.y = view.height * 0.5f + size.height * (anchor.y - 0.5f);
                    break;
            }
            cursor += size.width + _itemsMargin;
        }
        item->setPosition(position);
    }
}

bool ListView::itemSizesChanged() const {
    if (_laidOutSizes.size() != _items.size()) {
        return true;
    }
    for (size_t i = 0; i < _items.size(); ++i) {
        if (!(itemSize(_items[i]) == _laidOutSizes[i])) {
            return true;
        }
    }
    return false;
}

void ListView::visit(DrawList& drawList, const AffineTransform& parentToWorld) {
    // Must come before the base visit, so that this frame already draws the new positions.
    if (itemSizesChanged()) {
        doLayout();
    }
    Layout::visit(drawList, parentToWorld);
}

// --- scrolling ---------------------------------------------------------------------------

bool ListView::scrollByWheel(const Vec2& worldPoint, float lines) {
    if (!isTouchEnabled() || !isEnabled() || !hitTest(worldPoint) ||
        !isClippingParentContainsPoint(worldPoint)) {
        return false;
    }
    // At offset 100, one line gives 40; a second would give -20 and is clamped to 0.
    setScrollOffset(_scrollOffset - lines * kWheelLinePoints);
    return true;
}

void ListView::scrollBy(const Vec2& dragDelta) {
    // Dragging up (or left) brings later items into view.
    const float along = _direction == Direction::VERTICAL ? dragDelta.y : -dragDelta.x;
    if (along != 0.0f) {
        setScrollOffset(_scrollOffset + along);
    }
}

void ListView::onTouchMoved(Touch* touch, Event* event) {
    if (!isTouchClaimed()) {
        return;
    }
    Layout::onTouchMoved(touch, event);
    scrollBy(touch->getDelta());
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // A touch this list holds itself scrolls through its own handlers.
    if (isTouchClaimed() || !isTouchEnabled()) {
        // The base passes the event further up, so a list with touch off lets an outer list scroll
        // instead. Events handled below stop at this list.
        Layout::interceptTouchEvent(type, sender, touch);
        return;
    }
    switch (type) {
        case TouchEventType::BEGAN:
            _interceptStart = touch->getLocation();
            _interceptScrolling = false;
            break;
        case TouchEventType::MOVED: {
            const Vec2 moved = touch->getLocation() - _interceptStart;
            const float along = _direction == Direction::VERTICAL ? moved.y : moved.x;
            // The distance counts along the list's direction from the start point, and once
            // passed, scrolling stays on even if the finger returns. Only the latest delta is
            // applied: after two moves of 6 the total of 12 starts scrolling, by 6.
            if (!_interceptScrolling && std::fabs(along) > kDragStartDistance) {
                _interceptScrolling = true;
            }
            if (_interceptScrolling) {
                // Repeated on each scrolling move, since the item's own move handling sets its
                // pressed state again while the finger is on it.
                sender->setHighlighted(false);
                scrollBy(touch->getDelta());
            }
            break;
        }
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            if (_interceptScrolling) {
                sender->setHighlighted(false);
            }
            _interceptScrolling = false;
            break;
    }
}

// --- cloning -----------------------------------------------------------------------------

Widget* ListView::createCloneInstance() const {
    return ListView::create();
}

void ListView::copySpecialProperties(const Widget* model) {
    Layout::copySpecialProperties(model);
    const auto* list = dynamic_cast<const ListView*>(model);
    if (!list) {
        return;
    }
    // Assigned directly rather than through the setters, which would lay out each time and, for
    // the direction, reset the offset.
    _direction = list->_direction;
    _gravity = list->_gravity;
    _itemsMargin = list->_itemsMargin;
}

void ListView::copyClonedWidgetChildren(const Widget* model) {
    const auto* list = dynamic_cast<const ListView*>(model);
    if (!list) {
        Layout::copyClonedWidgetChildren(model);
        return;
    }
    // Follows _items, since list order can differ from child order after an insert.
    for (const Widget* item : list->_items) {
        pushBackCustomItem(item->clone());
    }
    // Comes last because the maximum offset depends on the items; on an empty list the value would
    // be clamped to 0.
    setScrollOffset(list->_scrollOffset);
}

}  // namespace engine::ui
