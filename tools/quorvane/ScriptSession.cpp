/*
 * Ties one script run together: it opens the script, wraps the surface in a backend whose hooks
 * call the runner and the pace, and gives the exit status. Wrap() comes before the frame loop and
 * Finish() after it; if Wrap() was never called, Finish() reports failure.
 */
#include "ScriptSession.h"

#include <iostream>
#include <stdexcept>

#include "engine/scene/Director.h"

ScriptSession::ScriptSession(const std::string& scriptPath) {
    if (scriptPath == "-") {
        m_script = &std::cin;
        return;
    }
    m_file.open(scriptPath);
    if (!m_file) {
        throw std::runtime_error("--script " + scriptPath + ": cannot be read");
    }
    m_script = &m_file;
}

engine::Backend* ScriptSession::Wrap(engine::Backend& surface,
                                     game::ScriptRunner::ShotWriter writeShot) {
    // Made before the runner, which takes a reference to it. The hook reads m_runner only when
    // events are polled, so the loop must not start before Wrap() returns.
    m_backend = std::make_unique<ScriptBackend>(
        surface, [this] { m_runner->BetweenFrames(); },
        [this] { m_pace.BeforeFrame(engine::Director::getInstance()->getAnimationInterval()); });
    m_runner = std::make_unique<game::ScriptRunner>(*m_script, std::cout, std::cerr, *m_backend,
                                                    std::move(writeShot));
    return m_backend.get();
}

int ScriptSession::Finish() {
    if (!m_runner) {
        return game::ScriptRunner::kExitFailed;
    }
    m_runner->ApplicationEnded();
    return m_runner->ExitCode();
}
