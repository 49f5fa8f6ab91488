/*
 * Carries out a script between the frames of the running application. BetweenFrames() either lets
 * the command in m_running go on or reads and starts the next one, and returns as soon as a
 * command needs a frame to pass. Start() queues the input and sets the count of frames, and
 * Continue() decides before each frame whether the command is done. Errors go through Fail(),
 * which sets the exit code by way of Finish(); once that code is set, no further command runs.
 */
#include "ScriptRunner.h"

#include <cmath>
#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>

#include "SceneInspector.h"
#include "ScriptBackend.h"
#include "StateReport.h"
#include "app/GameApplication.h"
#include "engine/scene/Director.h"
#include "engine/ui/Widget.h"
#include "play/GameLayer.h"

using namespace game;

namespace game {

namespace {

// A screenshot is written when its frame is shown; one that has not been within this many
// frames will not be.
constexpr std::int64_t kShotFrames = 10;

// Rounds to the nearest frame. If the interval were 1/60 s, 0.5 s would be 30 frames and 0.005 s
// none, so that such a wait ends without a frame passing.
std::int64_t FramesOf(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds / kFrameIntervalSeconds));
}

// A number as a person writes it: "0.5", "720", no trailing zeros.
std::string SecondsText(double seconds) {
    std::string text = std::to_string(seconds);
    // std::to_string writes six decimals: "0.500000" becomes "0.5", and "720.000000" becomes
    // "720." and then loses its point. The point stops the search, so the zero of 720 stays.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

}  // namespace

ScriptRunner::ScriptRunner(std::istream& script, std::ostream& out, std::ostream& err,
                           ScriptBackend& input, ShotWriter writeShot)
    : m_script(script),
      m_out(out),
      m_err(err),
      m_input(input),
      m_hand(input),
      m_writeShot(std::move(writeShot)) {}

void ScriptRunner::BetweenFrames() {
    while (!Finished()) {
        if (m_running) {
            if (Continue(*m_running)) {
                return;  // the command needs this frame
            }
            // After a failure Finish() has emptied m_running already; resetting it again changes
            // nothing, and the loop ends on Finished().
            m_running.reset();
            continue;
        }
        ScriptCommand command;
        if (!NextLine(command)) {
            return;
        }
        Start(command);
    }
}

// Whether the running command needs another frame; false when it is done (or failed).
bool ScriptRunner::Continue(Running& running) {
    using Kind = ScriptCommand::Kind;
    // `running` and `command` refer into m_running, which Fail() empties through Finish(). Neither
    // may be used after a Fail(), so the code returns false straight after it.
    const ScriptCommand& command = running.command;
    switch (command.kind) {
        case Kind::kUntil:
        case Kind::kUntilText: {
            const SceneInspector inspector;
            const bool seen = command.kind == Kind::kUntil ? inspector.IsShowing(command.text)
                                                           : inspector.ShowsText(command.text);
            // The look comes before the count, so a limit of 0 still checks once, and a limit of N
            // frames gives N + 1 looks.
            if (seen) {
                return false;
            }
            if (running.framesLeft == 0) {
                const std::string what =
                    command.kind == Kind::kUntil
                        ? "until: " + command.text + " did not show"
                        : "until-text: no label showed \"" + command.text + "\"";
                Fail(what + " within " + SecondsText(command.seconds) + " s (screen \"" +
                     inspector.ScreenName() + "\")");
                return false;
            }
            break;
        }
        case Kind::kShot:
            // The optional stays empty until the writer reports. The two stars below go through
            // the shared pointer and then the optional to the bool itself.
            if (running.shotWritten->has_value()) {
                if (!**running.shotWritten) {
                    Fail("shot: " + command.text + " could not be written");
                }
                return false;
            }
            if (running.framesLeft == 0) {
                Fail("shot: no frame was shown for " + command.text);
                return false;
            }
            break;
        case Kind::kSettle:
        case Kind::kFinish:
        case Kind::kBot:
            return ContinueGameCommand(running);
        default:
            // Waits and presses have nothing to look for and end when their frames are used up.
            // With framesLeft at 1, the first visit counts down to 0 and lets a frame pass; the
            // second ends the command.
            if (running.framesLeft == 0) {
                return false;
            }
            break;
    }
    --running.framesLeft;
    return true;
}

bool ScriptRunner::ContinueGameCommand(Running& running) {
    using Kind = ScriptCommand::Kind;
    const ScriptCommand& command = running.command;
    // Looked up anew before each frame, since the game screen can go away while the command runs.
    const GameLayer* game = GameHand::RunningGame();
    const char* verb = command.kind == Kind::kSettle   ? "settle"
                       : command.kind == Kind::kFinish ? "finish"
                                                       : "bot";
    if (!game) {
        Fail(std::string(verb) + ": the game screen has gone");
        return false;
    }
    // The first frame always runs: a touch given just before must reach the board first.
    const bool started = running.framesLeft < FramesOf(command.seconds);
    bool done = false;
    if (command.kind == Kind::kSettle) {
        done = started && (game->IsGameOver() ||
                           (!game->IsBusy() && !game->IsResolving() && !game->IsTracing()));
    } else {
        // There is no `started` test here, so a game that is already finished ends the command at
        // once.
        done = game->IsFinished();
    }
    if (done) {
        return false;
    }
    if (running.framesLeft == 0) {
        Fail(std::string(verb) + ": the game did not " +
             (command.kind == Kind::kSettle ? "settle" : "hand over") + " within " +
             SecondsText(command.seconds) + " s");
        return false;
    }
    // The bot gets its step after the checks, so it makes none once the game has finished or the
    // limit is used up.
    if (command.kind == Kind::kBot) {
        m_hand.BotStep(*game);
    }
    --running.framesLeft;
    return true;
}

bool ScriptRunner::NextLine(ScriptCommand& command) {
    std::string line;
    while (std::getline(m_script, line)) {
        // Blank and comment lines count too, so an error names the line as an editor shows it.
        // Nothing is read ahead, so the number still fits when a command fails many frames after
        // it was read.
        ++m_lineNumber;
        const ScriptParse parse = ParseScriptCommand(line);
        if (parse.IsBlank()) {
            continue;
        }
        if (!parse.command) {
            Fail(parse.error);
            return false;
        }
        command = *parse.command;
        return true;
    }
    // The end of the script counts as success, because a failed command would have ended the run
    // before this.
    Finish(kExitDone);
    return false;
}

void ScriptRunner::Start(const ScriptCommand& command) {
    using Kind = ScriptCommand::Kind;
    std::string error;
    // Filled as a local and moved into m_running at the end, so a command that fails to start is
    // never taken for a running one.
    Running running;
    running.command = command;
    switch (command.kind) {
        case Kind::kWait:
        case Kind::kUntil:
        case Kind::kUntilText:
            running.framesLeft = FramesOf(command.seconds);
            break;
        case Kind::kTapWidget:
        case Kind::kTapTag:
        case Kind::kTap:
            if (!Tap(command, error)) {
                Fail(error);
                return;
            }
            running.framesLeft = 1;  // the press reaches the game with the next frame
            break;
        case Kind::kBack:
            m_input.Back();
            running.framesLeft = 1;
            break;
        case Kind::kState:
            // `state` returns without setting m_running: it costs no frame, and the next line is
            // read in the same gap between frames.
            m_out << FormatStateLine(engine::Director::getInstance()->getRunningScene()) << '\n';
            m_out.flush();
            return;
        case Kind::kShot:
            if (!Shot(command.text, running, error)) {
                Fail(error);
                return;
            }
            running.framesLeft = kShotFrames;
            break;
        default:
            if (!StartGameCommand(command, running, error)) {
                Fail(error);
                return;
            }
            break;
    }
    m_running = std::move(running);
}

bool ScriptRunner::StartGameCommand(const ScriptCommand& command, Running& running,
                                    std::string& error) {
    using Kind = ScriptCommand::Kind;
    GameLayer* game = GameHand::RunningGame();
    if (!game) {
        error = "no game screen is running";
        return false;
    }
    // Stands for the touch commands; settle, finish and bot replace it below with their own limit.
    running.framesLeft = 1;  // a touch reaches the game with the next frame
    switch (command.kind) {
        case Kind::kDown:
            m_hand.Down(*game, command.column, command.row);
            break;
        case Kind::kMove:
            m_hand.Move(*game, command.column, command.row);
            break;
        case Kind::kUp:
            m_hand.Up();
            break;
        case Kind::kPress:
            // Both calls come in the same gap, so the single frame set above serves for the press
            // and the release.
            m_hand.Down(*game, command.column, command.row);
            m_hand.Up();
            break;
        case Kind::kTapSlot:
            if (!m_hand.TapSlot(*game, command.tag)) {
                error = "tap: the game screen has no slot " + std::to_string(command.tag);
                return false;
            }
            break;
        case Kind::kMenu:
            if (!m_hand.TapMenu(*game)) {
                error = "menu: the game screen has no menu button";
                return false;
            }
            break;
        case Kind::kBot:
            // Called once for each bot command, before its first step; the steps themselves are
            // made in ContinueGameCommand(). The fall-through then sets the limit.
            m_hand.NewGame();
            [[fallthrough]];
        case Kind::kSettle:
        case Kind::kFinish:
            running.framesLeft = FramesOf(command.seconds);
            break;
        default:
            error = "unhandled command";
            return false;
    }
    return true;
}

bool ScriptRunner::Tap(const ScriptCommand& command, std::string& error) {
    using Kind = ScriptCommand::Kind;
    if (command.kind == Kind::kTap) {
        // A point off the visible screen is no touch a player can make.
        const engine::Director* director = engine::Director::getInstance();
        const engine::Vec2 origin = director->getVisibleOrigin();
        const engine::Size visible = director->getVisibleSize();
        // The edges belong to the screen: with an origin of (0, 0) and a visible size of 720 by
        // 1280, x = 720 passes and x = 720.5 is refused.
        if (command.x < origin.x || command.x > origin.x + visible.width || command.y < origin.y ||
            command.y > origin.y + visible.height) {
            error = "tap: (" + SecondsText(command.x) + ", " + SecondsText(command.y) +
                    ") is outside the screen (" + SecondsText(origin.x) + " to " +
                    SecondsText(origin.x + visible.width) + " by " + SecondsText(origin.y) +
                    " to " + SecondsText(origin.y + visible.height) + ")";
            return false;
        }
        m_input.Tap(engine::Vec2(command.x, command.y));
        return true;
    }
    const bool byName = command.kind == Kind::kTapWidget;
    const std::string what = byName ? "tapw: widget \"" + command.text + "\""
                                    : "tapt: widget with tag " + std::to_string(command.tag);
    std::string why;
    engine::ui::Widget* widget = SceneInspector().FindPressable(
        [&command, byName](const engine::Node& node) {
            return byName ? node.getName() == command.text : node.getTag() == command.tag;
        },
        why);
    if (!widget) {
        // With no widget found, an empty `why` is reported as no match on the screen, and a filled
        // one as the reason a match cannot be pressed.
        error = what + (why.empty() ? " is not on the screen" : " cannot be pressed: " + why);
        return false;
    }
    float x = 0.0f;
    float y = 0.0f;
    SceneInspector::CentreOf(*widget, x, y);
    // The widget is not triggered directly: a touch at its centre is queued like that of `tap X Y`
    // and reaches it through the engine's own input.
    m_input.Tap(engine::Vec2(x, y));
    return true;
}

// Makes the folder and starts the writer, which reports into `running` (shared, so a report
// that comes after the command gave up lands nowhere harmful).
bool ScriptRunner::Shot(const std::string& path, Running& running, std::string& error) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code made;
    // A bare file name such as "a.png" has an empty parent, so there is no folder to make and
    // `made` stays clear.
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, made);
    }
    if (made) {
        error = "shot: cannot make the folder " + parent.string() + ": " + made.message();
        return false;
    }
    running.shotWritten = std::make_shared<std::optional<bool>>();
    std::shared_ptr<std::optional<bool>> report = running.shotWritten;
    // The writer is tested first, because calling an empty std::function throws.
    if (!m_writeShot || !m_writeShot(path, [report](bool written) { *report = written; })) {
        error = "shot: no renderer to take a screenshot from (use --offscreen or a window)";
        return false;
    }
    return true;
}

void ScriptRunner::ApplicationEnded() {
    // A run that already has its exit code keeps it. This is also the way through after Finish()
    // has itself asked the director to end.
    if (Finished()) {
        return;
    }
    using Kind = ScriptCommand::Kind;
    // A wait or a press is done when the application ends; what waits for something to show
    // has failed.
    const bool awaited =
        m_running &&
        (m_running->command.kind == Kind::kUntil || m_running->command.kind == Kind::kUntilText ||
         m_running->command.kind == Kind::kShot || m_running->command.kind == Kind::kSettle ||
         m_running->command.kind == Kind::kFinish || m_running->command.kind == Kind::kBot);
    if (awaited) {
        Fail("the application ended while this command ran");
        return;
    }
    m_running.reset();
    ScriptCommand command;
    // The script is read on only to see whether a command is left. Blank and comment lines are
    // passed over, the end of the script finishes with kExitDone inside NextLine(), and a line
    // that does not parse has already failed there.
    if (NextLine(command)) {
        Fail("the application has ended");
    }
}

void ScriptRunner::Fail(const std::string& message) {
    m_err << "error: line " << m_lineNumber << ": " << message << '\n';
    m_err.flush();
    Finish(kExitFailed);
}

void ScriptRunner::Finish(int exitCode) {
    // Finished() tests this value, so BetweenFrames() does nothing more even if further frames
    // come before the director has ended.
    m_exitCode = exitCode;
    m_running.reset();
    engine::Director::getInstance()->end();
}

}  // namespace game
