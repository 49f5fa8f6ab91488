#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The command line of `quorvane`:
//   --headless            no window: fixed 1/60 s frames, nothing drawn to pixels
//   --offscreen           the desktop renderer on an offscreen frame (no display needed)
//   --window              a window or nothing: exit 5 when no display can show one
//   --server HOST:PORT    the game server (default: the server setting)
//   --lang ko|en          the language instead of the locale's
//   --scene NAME          the first scene: "logo" (the game's start), "shell-check"
//   --frames N            stop after N frames
//   --seconds S           stop after S seconds of frames (S x 60 frames)
//   --screenshot PATH     write the frame shown --after S seconds (default 3) as PNG, then exit
//   --no-host             start without the Java host (no JVM; host calls answer 0/false)
//   --script FILE|-       run the script driver's commands from FILE or standard input
//   --verbose             the host's per-call lines and the engine's chatter too
//   --play                practice: the game screen game after game
//   (tools/quorvane/PracticeMode.h),
//     --items A,B,C       with these items in the slots (item index 0 to 8, or -1)
//     --bot               played by the bot
//     --games N           ending the run after N games
//     --shots DIR         writing screenshots into DIR (needs a renderer)
struct QuorvaneOptions {
    bool headless = false;
    bool offscreen = false;
    bool windowOnly = false;
    std::optional<std::string> server;
    std::optional<std::string> language;
    std::string scene;
    std::optional<std::uint64_t> maxFrames;
    std::optional<std::string> screenshotPath;
    std::optional<double> screenshotAfterSeconds;
    bool withHost = true;
    bool play = false;
    std::array<int, 3> playItems = {-1, -1, -1};
    bool bot = false;
    std::optional<int> games;
    std::optional<std::string> shotsDirectory;
    std::optional<std::string> script;
    bool verbose = false;
    bool help = false;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError naming the first wrong argument.
QuorvaneOptions ParseQuorvaneOptions(const std::vector<std::string>& arguments);

std::string QuorvaneUsage();
