/*
 * Queues the touches and keys a script asks for and passes them to the engine as backend events.
 * Input collects in m_pending, and pollEvents() empties that queue into the frame's event list
 * after both hooks have run, so what the script queues during the first hook goes out in the same
 * call.
 */
#include "ScriptBackend.h"

#include "engine/scene/Director.h"

namespace {

// The script's finger; the engine takes one touch at a time, as a phone's game does.
constexpr int kScriptTouchId = 0;

engine::BackendEvent TouchEvent(engine::BackendEvent::Type type, const engine::Vec2& design) {
    engine::BackendEvent event;
    event.type = type;
    event.touchId = kScriptTouchId;
    // The point is converted when the event is queued, not when it is delivered, so it follows the
    // window mapping of that moment.
    event.windowPixels = engine::Director::getInstance()->convertDesignToWindow(design);
    return event;
}

engine::BackendEvent KeyEvent(engine::BackendEvent::Type type) {
    engine::BackendEvent event;
    event.type = type;
    event.key = engine::KeyCode::KEY_BACK;
    return event;
}

}  // namespace

void ScriptBackend::Tap(const engine::Vec2& designPoint) {
    m_pending.push_back(TouchEvent(engine::BackendEvent::Type::TOUCH_DOWN, designPoint));
    m_pending.push_back(TouchEvent(engine::BackendEvent::Type::TOUCH_UP, designPoint));
}

void ScriptBackend::Down(const engine::Vec2& designPoint) {
    m_pending.push_back(TouchEvent(engine::BackendEvent::Type::TOUCH_DOWN, designPoint));
}

void ScriptBackend::Move(const engine::Vec2& designPoint) {
    m_pending.push_back(TouchEvent(engine::BackendEvent::Type::TOUCH_MOVE, designPoint));
}

void ScriptBackend::Up(const engine::Vec2& designPoint) {
    m_pending.push_back(TouchEvent(engine::BackendEvent::Type::TOUCH_UP, designPoint));
}

void ScriptBackend::Back() {
    m_pending.push_back(KeyEvent(engine::BackendEvent::Type::KEY_DOWN));
    m_pending.push_back(KeyEvent(engine::BackendEvent::Type::KEY_UP));
}

void ScriptBackend::pollEvents(std::vector<engine::BackendEvent>& events) {
    if (m_betweenFrames) {
        m_betweenFrames();
    }
    if (m_beforeFrame) {
        m_beforeFrame();
    }
    m_inner.pollEvents(events);
    // Cleared right after the copy, so that a queued event is delivered once.
    events.insert(events.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
}
