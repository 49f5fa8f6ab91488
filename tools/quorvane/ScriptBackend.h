#pragma once

#include <functional>
#include <vector>

#include "engine/backend/Backend.h"

// The backend a script drives the application through, wrapped around the real surface
// (headless, offscreen or a window). Frames are stepped at the fixed animation interval as
// fast as the machine allows, whatever the surface; before each frame the script gets its
// turn (`betweenFrames`: the previous frame is fully done and shown), then the pace against
// the outside world is kept, then the frame's input is gathered: the surface's own events
// followed by the touches and keys the script queued. Everything else is the surface's.
//
// Frame-loop thread only.
class ScriptBackend : public engine::Backend {
public:
    // With `realTime`, frames keep the surface's own pace (a window a person watches).
    ScriptBackend(engine::Backend& inner, std::function<void()> betweenFrames,
                  std::function<void()> beforeFrame, bool realTime = false)
        : m_inner(inner),
          m_betweenFrames(std::move(betweenFrames)),
          m_beforeFrame(std::move(beforeFrame)),
          m_realTime(realTime) {}

    // A press and release at a design point (y up), delivered with the next frame.
    void Tap(const engine::Vec2& designPoint);
    // One finger's press, move and release at a design point, each delivered with the next
    // frame (a drag is one of these per frame, as a finger gives them).
    void Down(const engine::Vec2& designPoint);
    void Move(const engine::Vec2& designPoint);
    void Up(const engine::Vec2& designPoint);
    // The back key pressed and released, delivered with the next frame.
    void Back();

    engine::Size getFrameSize() const override { return m_inner.getFrameSize(); }
    void pollEvents(std::vector<engine::BackendEvent>& events) override;
    void present(const engine::DrawList& drawList) override { m_inner.present(drawList); }
    bool isRealTime() const override { return m_realTime && m_inner.isRealTime(); }
    double nowSeconds() const override { return m_inner.nowSeconds(); }
    void waitUntil(double seconds) override {
        if (isRealTime()) {
            m_inner.waitUntil(seconds);
        }
    }

private:
    engine::Backend& m_inner;
    std::function<void()> m_betweenFrames;
    std::function<void()> m_beforeFrame;
    std::vector<engine::BackendEvent> m_pending;
    bool m_realTime = false;
};
