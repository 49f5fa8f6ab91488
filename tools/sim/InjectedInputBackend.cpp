#include "tools/sim/InjectedInputBackend.h"

#include "engine/scene/Director.h"

namespace {

// The injected finger; a real mouse or touch keeps its own id 0 as the platform gives it,
// and the engine takes one touch at a time, so the two never overlap in practice.
constexpr int kInjectedTouchId = 0;

}  // namespace

void InjectedInputBackend::Queue(engine::BackendEvent::Type type, const engine::Vec2& designPoint) {
    engine::BackendEvent event;
    event.type = type;
    event.touchId = kInjectedTouchId;
    event.windowPixels = engine::Director::getInstance()->convertDesignToWindow(designPoint);
    m_pending.push_back(event);
}

void InjectedInputBackend::TouchDown(const engine::Vec2& designPoint) {
    Queue(engine::BackendEvent::Type::TOUCH_DOWN, designPoint);
}

void InjectedInputBackend::TouchMove(const engine::Vec2& designPoint) {
    Queue(engine::BackendEvent::Type::TOUCH_MOVE, designPoint);
}

void InjectedInputBackend::TouchUp(const engine::Vec2& designPoint) {
    Queue(engine::BackendEvent::Type::TOUCH_UP, designPoint);
}

void InjectedInputBackend::pollEvents(std::vector<engine::BackendEvent>& events) {
    m_inner.pollEvents(events);
    events.insert(events.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
}
