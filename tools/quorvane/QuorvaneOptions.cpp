/*
 * Turns the command line into a QuorvaneOptions and builds the usage text. The arguments are
 * walked once, left to right: a flag sets its field, while an option with a value pulls the next
 * argument through the reader, and the Parse helpers check frames, seconds, items and games. Which
 * options may stand together is tested only after the whole line has been read, so their order
 * does not matter there. A rejected argument or combination leaves as a UsageError, so the caller
 * gets a complete set of options or none.
 */
#include "QuorvaneOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/GameApplication.h"
#include "util/LinkSettings.h"

using namespace game;

namespace {

// Converts the S of --seconds into frames; it has to agree with the fixed 1/60 s frame the usage
// text promises.
constexpr double kFramesPerSecond = 60.0;

// A cursor over the arguments that moves forward only: each Next or ValueOf consumes one argument,
// so an option and its value are taken in two steps.
class ArgumentReader {
public:
    // Keeps a reference, not a copy, so the vector must outlive the reader and stay unchanged
    // while strings handed out by Next are in use.
    explicit ArgumentReader(const std::vector<std::string>& arguments) : m_arguments(arguments) {}

    bool Done() const { return m_next >= m_arguments.size(); }
    // Does not check the end itself; callers test Done first.
    const std::string& Next() { return m_arguments[m_next++]; }
    // Takes the next argument whatever it looks like, which is what lets "-" follow --script and
    // "-1,-1,-1" follow --items. Only the end of the line counts as a missing value.
    const std::string& ValueOf(const std::string& option) {
        if (Done()) {
            throw UsageError(option + " needs a value");
        }
        return Next();
    }

private:
    const std::vector<std::string>& m_arguments;
    std::size_t m_next = 0;
};

// Checks the text before converting it, because strtoull alone would accept leading blanks, a sign
// or trailing letters. Twelve digits reach at most 999,999,999,999, far below the 64-bit limit, so
// the conversion cannot overflow.
std::uint64_t ParseFrameCount(const std::string& option, const std::string& text) {
    const bool digitsOnly = !text.empty() && text.size() <= 12 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
    if (!digitsOnly) {
        throw UsageError(option + " \"" + text + "\" is not a whole number of frames");
    }
    return std::strtoull(text.c_str(), nullptr, 10);
}

double ParseSeconds(const std::string& option, const std::string& text) {
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a value left by an
    // earlier call would reject a good number.
    errno = 0;
    const double seconds = std::strtod(text.c_str(), &end);
    // At most a day, so the frame count stays far inside 64 bits.
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(seconds) || seconds < 0.0 ||
        seconds > 86400.0) {
        throw UsageError(option + " \"" + text + "\" is not a number of seconds (0 to 86400)");
    }
    return seconds;
}

// "A,B,C": three item indices, each 0 to 8 or -1 for an empty slot.
std::array<int, 3> ParseItems(const std::string& option, const std::string& text) {
    // Works through "3,-1,8" like this: the first comma at 1 gives "3", the next at 4 gives "-1",
    // and the rest from 5 gives "8".
    std::array<int, 3> items = {};
    std::size_t from = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::size_t comma = text.find(',', from);
        const bool last = i + 1 == items.size();
        const std::string part = text.substr(from, last ? std::string::npos : comma - from);
        // A comma must follow the first two parts and none may follow the third, so "1,2" fails at
        // the second part and "1,2,3,4" at the third. An empty part fails too, as its size is not
        // 1.
        if (last != (comma == std::string::npos) ||
            (part != "-1" && (part.size() != 1 || part[0] < '0' || part[0] > '8'))) {
            throw UsageError(option + " \"" + text + "\" is not three items A,B,C (0 to 8, or -1)");
        }
        // Cannot throw here: the part is already known to be "-1" or a single digit from 0 to 8.
        items[i] = std::stoi(part);
        // After the last part comma is npos and this wraps to 0, which is harmless because the
        // loop ends before from is read again.
        from = comma + 1;
    }
    return items;
}

// ParseFrameCount rejects anything but digits first, with its own message. The limit of six
// characters then keeps the value within 999999, so stoi fits an int; it counts leading zeros, so
// "0000001" is refused.
int ParseGames(const std::string& option, const std::string& text) {
    if (ParseFrameCount(option, text) == 0 || text.size() > 6) {
        throw UsageError(option + " \"" + text + "\" is not 1 to 999999 games");
    }
    return std::stoi(text);
}

}  // namespace

// A repeated option overwrites its earlier value. The values of --server, --lang, --scene,
// --screenshot, --shots and --script are stored as given, without a check of their content.
QuorvaneOptions ParseQuorvaneOptions(const std::vector<std::string>& arguments) {
    QuorvaneOptions options;
    ArgumentReader reader(arguments);
    // Remembers that --items was given, since playItems cannot tell: an explicit -1,-1,-1 equals
    // its default.
    bool playOnly = false;
    while (!reader.Done()) {
        const std::string& option = reader.Next();
        if (option == "--headless") {
            options.headless = true;
        } else if (option == "--offscreen") {
            options.offscreen = true;
        } else if (option == "--window") {
            options.windowOnly = true;
        } else if (option == "--server") {
            options.server = reader.ValueOf(option);
        } else if (option == "--lang") {
            options.language = reader.ValueOf(option);
        } else if (option == "--scene") {
            options.scene = reader.ValueOf(option);
        } else if (option == "--frames") {
            options.maxFrames = ParseFrameCount(option, reader.ValueOf(option));
        } else if (option == "--seconds") {
            const double seconds = ParseSeconds(option, reader.ValueOf(option));
            // Writes the same field as --frames, so the later of the two wins. Rounds to the
            // nearest frame: 0.5 s gives 30, and 2.51 s gives 150.6, hence 151.
            options.maxFrames =
                static_cast<std::uint64_t>(std::llround(seconds * kFramesPerSecond));
        } else if (option == "--screenshot") {
            options.screenshotPath = reader.ValueOf(option);
        } else if (option == "--after") {
            options.screenshotAfterSeconds = ParseSeconds(option, reader.ValueOf(option));
        } else if (option == "--no-host") {
            options.withHost = false;
        } else if (option == "--play") {
            options.play = true;
        } else if (option == "--items") {
            options.playItems = ParseItems(option, reader.ValueOf(option));
            playOnly = true;
        } else if (option == "--bot") {
            options.bot = true;
        } else if (option == "--games") {
            options.games = ParseGames(option, reader.ValueOf(option));
        } else if (option == "--shots") {
            options.shotsDirectory = reader.ValueOf(option);
        } else if (option == "--script") {
            options.script = reader.ValueOf(option);
        } else if (option == "--verbose") {
            options.verbose = true;
        } else if (option == "--help" || option == "-h") {
            // Only sets the flag; the remaining arguments are still parsed and checked, so an
            // error among them is thrown even with --help.
            options.help = true;
        } else {
            throw UsageError("unknown option \"" + option + "\"");
        }
    }
    // The three bools add up as 0 or 1 each, so a sum above 1 means at least two surfaces were
    // asked for.
    if (options.headless + options.offscreen + options.windowOnly > 1) {
        throw UsageError("--headless, --offscreen and --window exclude each other");
    }
    // Tests whether the optional holds a value, not the value itself, so --after 0 counts as
    // given.
    if (options.screenshotAfterSeconds && !options.screenshotPath) {
        throw UsageError("--after needs --screenshot");
    }
    if (options.screenshotPath && options.headless) {
        throw UsageError("--screenshot needs a renderer: use --offscreen or a window");
    }
    if (playOnly && !options.play) {
        throw UsageError("--items goes with --play");
    }
    // Both modes read these two options. As each mode also excludes --script by the checks below,
    // --games and --shots can never be combined with a script.
    if ((options.games || options.shotsDirectory) && !options.play && !options.bot) {
        throw UsageError("--games and --shots go with --bot or --play");
    }
    // Applies only to --bot on its own. Together with --play it means the practice bot, and the
    // next two checks then refuse --scene and --script.
    if (options.bot && !options.play && (!options.scene.empty() || options.script)) {
        throw UsageError("--bot plays from the logo: it excludes --scene and --script");
    }
    if (options.play && !options.scene.empty()) {
        throw UsageError("--play and --scene exclude each other");
    }
    if (options.script && (options.play || options.screenshotPath)) {
        throw UsageError("--script excludes --play and --screenshot (use the script's shot)");
    }
    if (options.shotsDirectory && options.headless) {
        throw UsageError("--shots needs a renderer: use --offscreen or a window");
    }
    return options;
}

// The option list here is written by hand, so a change in the parser needs the same change in this
// text. The scene names and the default server are spliced in as std::string, because plain
// literals cannot be joined with +.
std::string QuorvaneUsage() {
    const std::string scenes = "logo|shell-check";
    const std::string firstScene = "logo";
    return "usage: quorvane [--headless | --offscreen | --window] [--server HOST:PORT]\n"
           "                [--lang ko|en]\n"
           "                [--scene " +
           scenes +
           "] [--frames N | --seconds S]\n"
           "                [--screenshot PATH [--after S]] [--no-host] [--verbose]\n"
           "                [--script FILE|-]\n"
           "                [--bot [--games N] [--shots DIR]]\n"
           "                [--play [--items A,B,C] [--bot] [--games N] [--shots DIR]]\n"
           "  --headless          no window, nothing drawn; fixed 1/60 s frames\n"
           "                      (default: a window, or offscreen when there is no display)\n"
           "  --offscreen         render into an offscreen frame (no display needed)\n"
           "  --window            a window or nothing: exit status 5 when no display can\n"
           "                      show one (a DISPLAY naming no reachable display)\n"
           "  --server HOST:PORT  the game server (default: the QUORVANE_SERVER setting, else\n"
           "                      " +
           std::string(kDefaultServer) +
           ")\n"
           "  --lang ko|en        the language (default: the locale's; Korean for ko_*)\n"
           "  --scene NAME        the first scene (default: " +
           firstScene +
           ")\n"
           "  --frames N          stop after N frames (default: run until the game ends)\n"
           "  --seconds S         stop after S seconds of frames\n"
           "  --screenshot PATH   write the frame shown after --after S seconds (default 3) as\n"
           "                      PNG and exit\n"
           "  --no-host           start without the Java host activity (no JVM)\n"
           "  --verbose           also print the host's per-call lines and the engine's\n"
           "                      detail (default: the few lines a player needs; the\n"
           "                      QUORVANE_LOG_LEVEL setting \"verbose\" does the same)\n"
           "  --script FILE|-     drive the application by the commands of FILE (- for\n"
           "                      standard input) on fixed 1/60 s frames, one per line:\n"
           "                        wait S | until NAME [S (default 30)] | until-text S TEXT\n"
           "                        tapw NAME | tapt TAG | tap X Y | back | state | shot PATH\n"
           "                      and while a game runs: down C R | move C R | up |\n"
           "                        press C R | tap SLOT | menu | settle [S] | finish [S] |\n"
           "                        bot [S] (the game's bot plays it to its hand-over)\n"
           "                      exit status 0 at the script's end, 4 after a command that\n"
           "                      could not run (its error on standard error)\n"
           "  --bot               the bot plays the whole game from the logo: title, ranking,\n"
           "                      ready (items, upgrades), game, result, level-up, rank-up,\n"
           "                      and back to the ranking; one line per game (score, level,\n"
           "                      money, rank); exit status 0 after the last game, 4 when it\n"
           "                      found no way on (its error on standard error)\n"
           "    --games N         this many games (default 1)\n"
           "    --shots DIR       a screenshot of every screen and popup it passes\n"
           "  --play              practice: the game screen game after game, each game's\n"
           "                      counters printed when it ends\n"
           "    --items A,B,C     the items in the three slots (0 to 8, or -1 for none;\n"
           "                      default -1,-1,-1)\n"
           "    --bot             the bot plays (default: you play)\n"
           "    --games N         end after N games (default: no end)\n"
           "    --shots DIR       a screenshot every 10 s of game time and at each game's end\n"
           "The assets are read from $QUORVANE_ASSETS, else from the build's generated tree.\n";
}
