/*
 * Reads the line-based recipe files into Recipe values and gives typed access to their parameters.
 * ReadRecipeSet gathers a main file and its parts, ReadRecipes goes through one file line by line,
 * and SplitRecipeLine cuts a line into tokens and settles quoting, so that later steps see plain
 * strings. Values stay text until someone asks for a number or colour; a malformed one is reported
 * only then, with the stored source tying it to its line.
 */
#include "tools/assetgen/Recipe.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace quorvane::assetgen {
namespace {

// False means "not a size", and the caller then reads the token as key=value. "220x88" gives 220
// and 88; "2x2x2" fails because its second x is no digit. Each side must lie in 1 to 4096.
bool ParseSize(const std::string& token, int& width, int& height) {
    const size_t x = token.find('x');
    if (x == std::string::npos || x == 0 || x + 1 == token.size())
        return false;
    for (size_t i = 0; i < token.size(); ++i) {
        if (i != x && (token[i] < '0' || token[i] > '9'))
            return false;
    }
    width = std::stoi(token.substr(0, x));
    height = std::stoi(token.substr(x + 1));
    return width > 0 && height > 0 && width <= 4096 && height <= 4096;
}

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

}  // namespace

// The fallback stands in only for a missing key. A key given with nothing after '=' returns the
// empty string.
std::string Recipe::Text(const std::string& key, const std::string& fallback) const {
    const auto found = params.find(key);
    return found == params.end() ? fallback : found->second;
}

double Recipe::Number(const std::string& key, double fallback) const {
    const auto found = params.find(key);
    if (found == params.end())
        return fallback;
    // std::stod stops at the first character it can't use, so "12px" would pass as 12; comparing
    // the used length with the whole text rejects it. Fail stands outside the try, or its own
    // exception would be swallowed.
    try {
        size_t used = 0;
        const double value = std::stod(found->second, &used);
        if (used == found->second.size())
            return value;
    } catch (const std::exception&) {
    }
    Fail(source, "'" + key + "' is not a number: " + found->second);
}

Colour Recipe::Colours(const std::string& key, const Colour& fallback) const {
    const auto found = params.find(key);
    if (found == params.end())
        return fallback;
    try {
        return Colour::Parse(found->second);
    } catch (const std::exception& e) {
        Fail(source, e.what());
    }
}

// Only these exact spellings count as set; "TRUE" or "on" reads as false.
bool Recipe::Flag(const std::string& key) const {
    const std::string value = Text(key, "0");
    return value == "1" || value == "yes" || value == "true";
}

std::vector<std::string> SplitRecipeLine(const std::string& line) {
    std::vector<std::string> tokens;
    std::string current;
    bool inQuotes = false;
    // Kept apart from `current` so that "" in quotes still yields a token, though an empty one.
    bool hasToken = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (c == '"') {
                // A closing quote does not end the token: text="a b" becomes the single token
                // text=a b.
                inQuotes = false;
            } else if (c == '\\' && i + 1 < line.size()) {
                const char next = line[++i];
                // Other escaped characters stand for themselves, which is how a quote or a
                // backslash gets into a quoted value.
                current += next == 'n' ? '\n' : next;
            } else {
                current += c;
            }
        } else if (c == '"') {
            inQuotes = true;
            hasToken = true;
        } else if (c == ' ' || c == '\t') {
            if (hasToken)
                tokens.push_back(current);
            current.clear();
            // A '#' opens a comment only where a token would begin, so colour=#5BD66B keeps its
            // value.
            hasToken = false;
        } else if (c == '#' && !hasToken) {
            break;  // a comment runs to the end of the line
        } else {
            current += c;
            hasToken = true;
        }
    }
    if (inQuotes)
        throw std::invalid_argument("unclosed quote");
    if (hasToken)
        tokens.push_back(current);
    return tokens;
}

std::vector<Recipe> ReadRecipes(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read recipe file " + file.string());
    std::vector<Recipe> recipes;
    std::set<std::string> seen;
    std::string folder;
    std::string line;
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = file.filename().string() + ":" + std::to_string(number);
        std::vector<std::string> tokens;
        try {
            tokens = SplitRecipeLine(line);
        } catch (const std::exception& e) {
            Fail(where, e.what());
        }
        if (tokens.empty())
            continue;
        if (tokens[0] == "folder") {
            if (tokens.size() != 2)
                Fail(where, "folder takes one path");
            // Holds until the next folder line. It is put before names as it stands, so it needs
            // its own closing slash.
            folder = tokens[1];
            continue;
        }
        if (tokens.size() < 2)
            Fail(where, "a recipe needs a name and a kind");
        Recipe recipe;
        recipe.path = folder + tokens[0];
        recipe.kind = tokens[1];
        recipe.source = where;
        size_t next = 2;
        if (next < tokens.size() && ParseSize(tokens[next], recipe.width, recipe.height))
            ++next;
        for (; next < tokens.size(); ++next) {
            // The first '=' splits, so a value may contain more of them. A key repeated on one
            // line keeps its last value.
            const size_t eq = tokens[next].find('=');
            if (eq == std::string::npos || eq == 0) {
                Fail(where, "expected key=value, got '" + tokens[next] + "'");
            }
            recipe.params[tokens[next].substr(0, eq)] = tokens[next].substr(eq + 1);
        }
        if (!seen.insert(recipe.path).second)
            Fail(where, recipe.path + " is given twice");
        recipes.push_back(std::move(recipe));
    }
    return recipes;
}

std::vector<Recipe> ReadRecipeSet(const std::filesystem::path& folder, const std::string& stem) {
    // The main file must exist, as ReadRecipes throws otherwise; parts are optional.
    std::vector<Recipe> all = ReadRecipes(folder / (stem + ".txt"));
    std::vector<std::filesystem::path> parts;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 tests for a prefix. The hyphen keeps STEM.txt itself from being
        // read a second time.
        if (entry.is_regular_file() && name.rfind(stem + "-", 0) == 0 &&
            entry.path().extension() == ".txt") {
            parts.push_back(entry.path());
        }
    }
    // A directory is listed in no fixed order; sorting gives the same recipe order on every
    // machine.
    std::sort(parts.begin(), parts.end());
    for (const std::filesystem::path& part : parts) {
        std::vector<Recipe> more = ReadRecipes(part);
        all.insert(all.end(), std::make_move_iterator(more.begin()),
                   std::make_move_iterator(more.end()));
    }
    return all;
}

}  // namespace quorvane::assetgen
