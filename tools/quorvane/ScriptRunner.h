#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "GameHand.h"
#include "ScriptCommand.h"

class ScriptBackend;

// Runs a script's commands (ScriptCommand.h) against the running application, between its
// frames: BetweenFrames() is called before each frame and runs commands until one needs
// frames (a wait, an until, the frame after a press, a screenshot's frame), reading the
// script one line at a time, so a program can drive it line by line through a pipe. Each
// `state` line is printed on `out` and flushed at once.
//
// A command that cannot run prints "error: line N: ..." on `err` and ends the run with exit
// status 4; the end of the script ends it with 0. Either way the director is asked to end.
namespace game {

class ScriptRunner {
public:
    static constexpr int kExitDone = 0;
    static constexpr int kExitFailed = 4;

    // Starts writing the next frame shown to a path; `done` hears whether it was written.
    // False (and `done` is never called) when there is no renderer to take it from.
    using ShotWriter =
        std::function<bool(const std::string& path, std::function<void(bool written)> done)>;

    ScriptRunner(std::istream& script, std::ostream& out, std::ostream& err, ScriptBackend& input,
                 ShotWriter writeShot);

    void BetweenFrames();
    // The application ended by itself (the exit popup, a closed window, a frame limit): a
    // command still running or still to come cannot run.
    void ApplicationEnded();

    bool Finished() const { return m_exitCode.has_value(); }
    int ExitCode() const { return m_exitCode.value_or(kExitFailed); }

private:
    // A command that is running over frames.
    struct Running {
        ScriptCommand command;
        std::int64_t framesLeft = 0;
        std::shared_ptr<std::optional<bool>> shotWritten;
    };

    bool Continue(Running& running);
    bool NextLine(ScriptCommand& command);
    void Start(const ScriptCommand& command);
    bool Tap(const ScriptCommand& command, std::string& error);
    bool StartGameCommand(const ScriptCommand& command, Running& running, std::string& error);
    // Whether a game command that runs over frames needs another frame.
    bool ContinueGameCommand(Running& running);
    bool Shot(const std::string& path, Running& running, std::string& error);
    void Fail(const std::string& message);
    void Finish(int exitCode);

    std::istream& m_script;
    std::ostream& m_out;
    std::ostream& m_err;
    ScriptBackend& m_input;
    GameHand m_hand;
    ShotWriter m_writeShot;
    int m_lineNumber = 0;
    std::optional<Running> m_running;
    std::optional<int> m_exitCode;
};

}  // namespace game
