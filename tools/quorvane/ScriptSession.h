#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "OutsidePace.h"
#include "ScriptBackend.h"
#include "ScriptRunner.h"

// `quorvane --script FILE|-`: the script, its runner and the backend it drives the frames
// through, for one run of the application. Standard output carries the `state` lines,
// standard error the `error:` line.
class ScriptSession {
public:
    // Opens the script ("-": standard input); throws std::runtime_error when it cannot.
    explicit ScriptSession(const std::string& scriptPath);

    // The surface the application runs on, wrapped so the script drives its frames. Called
    // once, when start-up makes the surface.
    engine::Backend* Wrap(engine::Backend& surface, game::ScriptRunner::ShotWriter writeShot);

    // After the frame loop returned: the exit status of the run.
    int Finish();

private:
    std::ifstream m_file;
    std::istream* m_script = nullptr;
    game::OutsidePace m_pace;
    std::unique_ptr<ScriptBackend> m_backend;
    std::unique_ptr<game::ScriptRunner> m_runner;
};
