#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/Colour.h"

// One generated file as the recipe files describe it: its path in the asset tree, what kind of
// thing it is and the parameters that kind reads. Recipe files are line based:
//
//   # comment
//   folder android/json/union/          (prefix for the names of the lines below)
//   bt_ok_00.png button 220x88 colour=#5BD66B text="확인"
//
// A line is a name, a kind, an optional WIDTHxHEIGHT and key=value pairs; a value with
// spaces is written in double quotes, and "\n" inside quotes is a line break.
namespace quorvane::assetgen {

struct Recipe {
    std::string path;  // relative to the asset tree, e.g. "android/textures/object_0.png"
    std::string kind;
    int width = 0;
    int height = 0;
    std::map<std::string, std::string> params;
    std::string source;  // "file:line", for error messages

    bool Has(const std::string& key) const { return params.count(key) != 0; }
    std::string Text(const std::string& key, const std::string& fallback = "") const;
    double Number(const std::string& key, double fallback) const;
    Colour Colours(const std::string& key, const Colour& fallback) const;
    bool Flag(const std::string& key) const;
};

// Reads every recipe of a file; throws std::runtime_error naming the file and line of a
// malformed line or a path given twice.
std::vector<Recipe> ReadRecipes(const std::filesystem::path& file);

// The recipes of one kind in `folder`: STEM.txt, then every STEM-PART.txt in name order, so
// that each screen can keep its pictures in a file of its own.
std::vector<Recipe> ReadRecipeSet(const std::filesystem::path& folder, const std::string& stem);

// Splits one recipe line into tokens, honouring double quotes; exposed for tests.
std::vector<std::string> SplitRecipeLine(const std::string& line);

}  // namespace quorvane::assetgen
