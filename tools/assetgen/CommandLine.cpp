/*
 * Turns the command line into one of three actions: generating an asset tree, checking one for
 * missing files, or drawing a contact sheet. RunCommandLine has Parse fill an Options and then
 * hands over to the matching action. Results and help go to the output stream, usage errors and
 * failures to the error stream. The returned exit status tells the outcomes apart: 0 for success,
 * 1 for missing files, 2 for a usage error and 3 for an exception during the work.
 */
#include "tools/assetgen/CommandLine.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <set>
#include <string>

#include "tools/assetgen/AssetCheck.h"
#include "tools/assetgen/ContactSheet.h"
#include "tools/assetgen/Generator.h"

namespace quorvane::assetgen {
namespace {

namespace fs = std::filesystem;

// An empty out, check or sheet means that the action was not asked for. The assets and fonts
// folders start from paths fixed at build time, and layouts stays empty until --layouts is given.
struct Options {
    std::string out, check, sheet, tree;
    std::string assets = QUORVANE_ASSETS_SOURCE_DIR;
    std::string fonts = QUORVANE_NANUM_FONT_DIR;
    std::vector<fs::path> layouts;
};

std::string UsageText() {
    // A default-constructed Options supplies the folders shown in the help, so the text cannot
    // drift from the real defaults.
    const Options defaults;
    return "usage: quorvane-assetgen --out DIR [--assets DIR] [--fonts DIR]\n"
           "       quorvane-assetgen --check DIR [--layouts DIR]... [--assets DIR]\n"
           "       quorvane-assetgen --contact-sheet OUT.png --tree DIR [--fonts DIR]\n"
           "Makes the game's asset tree from its recipes, checks a tree for missing files, or\n"
           "draws a contact sheet of a tree.\n"
           "  --out DIR            make every picture, font, sound and particle file into DIR\n"
           "  --check DIR          list the files the layouts and the preload list name that\n"
           "                       DIR lacks (exit 1 when any)\n"
           "  --layouts DIR        where the layouts are read for --check (default: --assets)\n"
           "  --contact-sheet PNG  one sheet of every picture of --tree DIR\n"
           "  --assets DIR         the recipes and layouts (default " +
           defaults.assets +
           ")\n"
           "  --fonts DIR          the font files (default " +
           defaults.fonts + ")\n";
}

int Usage(std::ostream& err, const std::string& why) {
    err << "quorvane-assetgen: " << why << "\n" << UsageText();
    return 2;
}

// Must match the branches in Parse: a name listed here without a branch there would be accepted
// and its value dropped.
const std::set<std::string>& KnownOptions() {
    static const std::set<std::string> known = {
        "--out", "--check", "--layouts", "--assets", "--fonts", "--contact-sheet", "--tree"};
    return known;
}

// Empty when the arguments make one action; otherwise what is wrong with them.
std::string Parse(const std::vector<std::string>& args, Options& options) {
    // Arguments are read in pairs, and the second of a pair is taken as the value whatever it
    // looks like: "--out --check" sets the output folder to "--check". When an option is repeated
    // the last value wins, except for --layouts, which adds a folder each time.
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string& option = args[i];
        if (KnownOptions().count(option) == 0)
            return "unknown option \"" + option + "\"";
        if (i + 1 >= args.size())
            return option + " needs a value";
        const std::string& value = args[i + 1];
        if (option == "--out") {
            options.out = value;
        } else if (option == "--check") {
            options.check = value;
        } else if (option == "--layouts") {
            options.layouts.emplace_back(value);
        } else if (option == "--assets") {
            options.assets = value;
        } else if (option == "--fonts") {
            options.fonts = value;
        } else if (option == "--contact-sheet") {
            options.sheet = value;
        } else if (option == "--tree") {
            options.tree = value;
        }
    }
    // Each comparison counts as 0 or 1, so the sum is the number of actions asked for: --out with
    // --check gives 2 and is refused, as is no action at all. An option given an empty value
    // counts as absent.
    if ((!options.out.empty()) + (!options.check.empty()) + (!options.sheet.empty()) != 1)
        return "give exactly one of --out, --check and --contact-sheet";
    if (!options.sheet.empty() && options.tree.empty())
        return "--contact-sheet needs --tree DIR";
    return {};
}

int RunGenerate(const Options& options, std::ostream& out) {
    // The steady clock is used because a change of the system time during a long run would falsify
    // the duration.
    const auto started = std::chrono::steady_clock::now();
    const GenerateCounts counts = Generate({options.assets, options.fonts, options.out, {}});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char line[512];
    // The size limit cuts the message when the folder name is very long, so the buffer cannot
    // overrun.
    std::snprintf(line, sizeof line,
                  "quorvane-assetgen: %d pictures, %d bitmap fonts, %d sounds, %d particle files "
                  "made, %d layout files copied into %s in %.2f s\n",
                  counts.pictures, counts.fonts, counts.sounds, counts.particles, counts.copied,
                  options.out.c_str(), seconds);
    out << line;
    return 0;
}

// Takes its own copy of the options because it may fill in the default layout folder.
int RunCheck(Options options, std::ostream& out) {
    if (options.layouts.empty())
        options.layouts.emplace_back(options.assets);
    const std::vector<MissingAsset> missing = CheckAssetTree(
        options.check, fs::path(options.assets) / "preload-list.txt", options.layouts);
    for (const MissingAsset& asset : missing) {
        out << "missing: " << asset.path << " (referenced by " << asset.referencedBy << ")\n";
    }
    // Missing files are an expected outcome with a status of their own, so a calling script can
    // tell them from a check that could not run.
    if (!missing.empty()) {
        out << "quorvane-assetgen: " << missing.size() << " referenced files missing under "
            << options.check << "\n";
        return 1;
    }
    out << "quorvane-assetgen: every referenced file exists under " << options.check << "\n";
    return 0;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Help is recognised only as the sole argument; next to others, Parse refuses it as an unknown
    // option.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << UsageText();
        return 0;
    }
    Options options;
    if (const std::string why = Parse(args, options); !why.empty())
        return Usage(err, why);
    try {
        if (!options.out.empty())
            return RunGenerate(options, out);
        if (!options.check.empty())
            return RunCheck(options, out);
        // Parse has ensured exactly one action, so with the other two ruled out this must be the
        // contact sheet, and its --tree is known to be set.
        WriteContactSheet(options.tree, options.fonts, options.sheet);
        return 0;
    } catch (const std::exception& e) {
        err << "quorvane-assetgen: " << e.what() << "\n";
        return 3;
    }
}

}  // namespace quorvane::assetgen
