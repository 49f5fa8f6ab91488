#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace quorvane::assetgen {

// What one run makes and where from.
struct GenerateOptions {
    std::filesystem::path assets;  // the source folder holding recipes/ and preload-list.txt
    std::filesystem::path fonts;   // the Nanum TTF folder
    std::filesystem::path out;     // the tree root: files land in out/android/...
    // Only recipes whose path passes are made (all when empty); tests use it for samples.
    std::function<bool(const std::string& path)> only;
};

struct GenerateCounts {
    int pictures = 0, fonts = 0, sounds = 0, particles = 0;
    int copied = 0;  // hand-written files (layouts) copied from the source folder's android/
};

// Makes every file of the four kinds of recipe files (pictures, fonts, sounds, particles:
// STEM.txt and any STEM-PART.txt beside it) into the tree, and copies the hand-written files under the source folder's
// android/ (the layouts) to the same paths, so that the tree holds every file the game loads.
// A path that is both a recipe and a hand-written file is an error. Deterministic: the same recipes
// give the same bytes. Throws std::runtime_error naming the recipe line of the first failure.
GenerateCounts Generate(const GenerateOptions& options);

}  // namespace quorvane::assetgen
