/*
 * Turns option and value pairs into one Options, then runs the single action they ask for:
 * generate, check or contact sheet. RunCommandLine drives it all: a failed Parse ends in the usage
 * text, and an exception thrown by an action becomes one line on the error stream.
 */
#include "tools/assetgen/CommandLine.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tools/assetgen/AssetCheck.h"
#include "tools/assetgen/ContactSheet.h"
#include "tools/assetgen/Generator.h"

namespace quorvane::assetgen {
namespace {

namespace fs = std::filesystem;

struct Options {
    std::string out, check, sheet, tree;
    // Both folders start from paths fixed by the build, so --assets and --fonts are needed only to
    // override them.
    std::string assets = QUORVANE_ASSETS_SOURCE_DIR;
    std::string fonts = QUORVANE_NANUM_FONT_DIR;
    std::vector<fs::path> layouts;
};

int Usage(std::ostream& err) {
    err << "usage: quorvane-assetgen --out DIR [--assets DIR] [--fonts DIR]\n"
           "       quorvane-assetgen --check DIR [--layouts DIR]... [--assets DIR]\n"
           "       quorvane-assetgen --contact-sheet OUT.png --tree DIR [--fonts DIR]\n";
    return 2;
}

// Returns false for an unknown option, a missing value, no action or more than one, or a contact
// sheet without a tree. An empty value counts as not given, because the final test looks only at
// which strings are filled.
bool Parse(const std::vector<std::string>& args, Options& options) {
    // Options always take a value, so arguments are walked in pairs: with three arguments, i = 2
    // has no partner and parsing fails.
    for (size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return false;
        const std::string& option = args[i];
        const std::string& value = args[i + 1];
        if (option == "--out") {
            options.out = value;
        } else if (option == "--check") {
            options.check = value;
        } else if (option == "--layouts") {
            // Repeats add up here, while a repeat of another option replaces its earlier value.
            options.layouts.emplace_back(value);
        } else if (option == "--assets") {
            options.assets = value;
        } else if (option == "--fonts") {
            options.fonts = value;
        } else if (option == "--contact-sheet") {
            options.sheet = value;
        } else if (option == "--tree") {
            options.tree = value;
        } else {
            return false;
        }
    }
    // exactly one action
    return (!options.out.empty()) + (!options.check.empty()) + (!options.sheet.empty()) == 1 &&
           (options.sheet.empty() || !options.tree.empty());
}

int RunGenerate(const Options& options, std::ostream& out) {
    // A steady clock keeps the elapsed time right even if the system time is changed during the
    // run.
    const auto started = std::chrono::steady_clock::now();
    const GenerateCounts counts = Generate({options.assets, options.fonts, options.out, {}});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char line[512];
    // Output is cut to fit the buffer, so a very long folder name shortens the line instead of
    // overrunning it.
    std::snprintf(line, sizeof line,
                  "quorvane-assetgen: %d pictures, %d bitmap fonts, %d sounds, %d particle files "
                  "made, %d layout files copied into %s in %.2f s\n",
                  counts.pictures, counts.fonts, counts.sounds, counts.particles, counts.copied,
                  options.out.c_str(), seconds);
    out << line;
    return 0;
}

// Takes its own copy of the options because it may add the default layout folder.
int RunCheck(Options options, std::ostream& out) {
    if (options.layouts.empty())
        options.layouts.emplace_back(options.assets);
    const std::vector<MissingAsset> missing = CheckAssetTree(
        options.check, fs::path(options.assets) / "preload-list.txt", options.layouts);
    for (const MissingAsset& asset : missing) {
        out << "missing: " << asset.path << " (referenced by " << asset.referencedBy << ")\n";
    }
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
    Options options;
    if (!Parse(args, options))
        return Usage(err);
    try {
        if (!options.out.empty())
            return RunGenerate(options, out);
        if (!options.check.empty())
            return RunCheck(options, out);
        WriteContactSheet(options.tree, options.fonts, options.sheet);
        return 0;
    } catch (const std::exception& e) {
        err << "quorvane-assetgen: " << e.what() << "\n";
        return 3;
    }
}

}  // namespace quorvane::assetgen
