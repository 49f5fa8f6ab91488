#pragma once

#include <vector>

#include "engine/backend/Backend.h"

// A backend that adds touches of its own to another backend's input: the bot's hand on a
// real window or offscreen frame. Everything else (frames, presenting, time) is the wrapped
// backend's. Injected touches are given at design points and reach the game at the next
// frame's poll, after the wrapped backend's own events, as if the platform had reported them.
//
// Frame-loop thread only.
class InjectedInputBackend : public engine::Backend {
public:
    explicit InjectedInputBackend(engine::Backend& inner) : m_inner(inner) {}

    void TouchDown(const engine::Vec2& designPoint);
    void TouchMove(const engine::Vec2& designPoint);
    void TouchUp(const engine::Vec2& designPoint);

    engine::Size getFrameSize() const override { return m_inner.getFrameSize(); }
    void pollEvents(std::vector<engine::BackendEvent>& events) override;
    void present(const engine::DrawList& drawList) override { m_inner.present(drawList); }
    bool isRealTime() const override { return m_inner.isRealTime(); }
    double nowSeconds() const override { return m_inner.nowSeconds(); }
    void waitUntil(double seconds) override { m_inner.waitUntil(seconds); }

private:
    void Queue(engine::BackendEvent::Type type, const engine::Vec2& designPoint);

    engine::Backend& m_inner;
    std::vector<engine::BackendEvent> m_pending;
};
