// quorvane-assetgen: generates the game's asset tree from the recipes, checks a tree for
// missing referenced files, and draws a contact sheet of a tree.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/assetgen/AssetCheck.h"
#include "tools/assetgen/ContactSheet.h"
#include "tools/assetgen/Generator.h"

namespace {

namespace ag = quorvane::assetgen;

int Usage() {
    std::fprintf(stderr,
                 "usage: quorvane-assetgen --out DIR [--assets DIR] [--fonts DIR]\n"
                 "       quorvane-assetgen --check DIR [--layouts DIR]... [--assets DIR]\n"
                 "       quorvane-assetgen --contact-sheet OUT.png --tree DIR [--fonts DIR]\n");
    return 2;
}

int Run(int argc, char** argv) {
    std::string out, check, sheet, tree, assets = QUORVANE_ASSETS_SOURCE_DIR,
                                         fonts = QUORVANE_NANUM_FONT_DIR;
    std::vector<std::filesystem::path> layouts;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const std::string value = argv[++i];
        if (option == "--out")
            out = value;
        else if (option == "--check")
            check = value;
        else if (option == "--layouts")
            layouts.emplace_back(value);
        else if (option == "--assets")
            assets = value;
        else if (option == "--fonts")
            fonts = value;
        else if (option == "--contact-sheet")
            sheet = value;
        else if (option == "--tree")
            tree = value;
        else
            return Usage();
    }
    if (!out.empty()) {
        const auto started = std::chrono::steady_clock::now();
        const ag::GenerateCounts counts = ag::Generate({assets, fonts, out, {}});
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf(
            "quorvane-assetgen: %d pictures, %d bitmap fonts, %d sounds, %d particle "
            "files into %s in %.2f s\n",
            counts.pictures, counts.fonts, counts.sounds, counts.particles, out.c_str(), seconds);
        return 0;
    }
    if (!check.empty()) {
        if (layouts.empty())
            layouts.emplace_back(assets);
        const auto missing =
            ag::CheckAssetTree(check, std::filesystem::path(assets) / "preload-list.txt", layouts);
        for (const auto& asset : missing) {
            std::printf("missing: %s (referenced by %s)\n", asset.path.c_str(),
                        asset.referencedBy.c_str());
        }
        if (!missing.empty()) {
            std::printf("quorvane-assetgen: %zu referenced files missing under %s\n",
                        missing.size(), check.c_str());
            return 1;
        }
        std::printf("quorvane-assetgen: every referenced file exists under %s\n", check.c_str());
        return 0;
    }
    if (!sheet.empty() && !tree.empty()) {
        ag::WriteContactSheet(tree, fonts, sheet);
        return 0;
    }
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvane-assetgen: %s\n", e.what());
        return 3;
    }
}
