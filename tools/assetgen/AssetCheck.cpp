/*
 * Finds asset paths that are named somewhere but have no file in the tree. CheckAssetTree goes
 * through the preload list, the JSON layouts, the particle definitions and the bitmap fonts in
 * that order, and collects what is absent into one list without duplicates. Layout strings are
 * filtered by IsAssetPath and then tried at several places by LayoutReferenceExists. Files are
 * visited in sorted order, so the same input gives the same report. An absent asset is a result,
 * while an unreadable preload list or a malformed layout throws.
 */
#include "tools/assetgen/AssetCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "base/JsonReader.h"

namespace quorvane::assetgen {
namespace fs = std::filesystem;
namespace {

// A file that cannot be opened gives an empty string here, not an exception.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The length is compared first because the subtraction is unsigned and would wrap for a text
    // shorter than the tail.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A value that names an asset file: a loadable extension, no spaces, not a URL.
bool IsAssetPath(const std::string& value) {
    // The comparison is case-sensitive, so a value ending in ".PNG" is not taken for an asset.
    if (!(EndsWith(value, ".png") || EndsWith(value, ".fnt") || EndsWith(value, ".plist"))) {
        return false;
    }
    return value.find_first_of(" \t\n") == std::string::npos &&
           value.find("://") == std::string::npos;
}

std::vector<fs::path> FilesWithExtension(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code error;
    // A folder that does not exist yields an empty list; the error code keeps the test itself from
    // throwing.
    if (!fs::is_directory(folder, error))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order, so sorting is what keeps the report stable.
    std::sort(files.begin(), files.end());
    return files;
}

std::string Shown(const fs::path& file, const fs::path& tree) {
    std::error_code error;
    const fs::path relative = fs::relative(file, tree, error);
    // A relative path that starts with ".." lies outside the tree, as a layout from a separate
    // source folder does; it is shown as it was given.
    if (!error && !relative.empty() && *relative.begin() != "..")
        return relative.string();
    return file.string();
}

// A layout's relative reference may be written from the tree's root ("android/json/x.png"),
// from the layout's own folder, or from the layout folder it mirrors in the tree.
bool LayoutReferenceExists(const std::string& value, const fs::path& layout,
                           const fs::path& layoutRoot, const fs::path& tree) {
    std::vector<fs::path> candidates = {tree / value, layout.parent_path() / value,
                                        tree / "android" / "json" / value};
    std::error_code error;
    // For a layout at layoutRoot/android/json/menu/a.json the mirrored folder is
    // android/json/menu, so "x.png" is also tried as tree/android/json/menu/x.png.
    const fs::path mirrored = fs::relative(layout.parent_path(), layoutRoot, error);
    if (!error)
        candidates.push_back(tree / mirrored / value);
    return std::any_of(candidates.begin(), candidates.end(),
                       [](const fs::path& p) { return fs::exists(p); });
}

// Every string of the value that is not an object key, in document order.
void CollectStrings(const base::JsonValue& value, std::vector<std::string>& out) {
    if (value.isString())
        out.push_back(value.asString());
    // The kind is not tested before these loops, so they depend on asArray and asObject being
    // empty for values of other kinds.
    for (const base::JsonValue& item : value.asArray())
        CollectStrings(item, out);
    for (const base::JsonValue::Member& member : value.asObject())
        CollectStrings(member.second, out);
}

}  // namespace

std::vector<std::string> JsonStringValues(const std::string& json) {
    base::JsonError error;
    const std::optional<base::JsonValue> document = base::readJson(json, &error);
    if (!document)
        throw std::runtime_error("not a JSON document: " + error.describe());
    std::vector<std::string> values;
    CollectStrings(*document, values);
    return values;
}

std::vector<std::string> ReadPreloadList(const fs::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read the preload list " + file.string());
    std::vector<std::string> paths;
    std::string line;
    while (std::getline(in, line)) {
        // Stripping the carriage return lets a list with Windows line ends work, and a line of
        // spaces becomes empty and is skipped below. Leading spaces stay, so '#' marks a comment
        // only in the first column.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        paths.push_back(line);
    }
    return paths;
}

std::vector<MissingAsset> CheckAssetTree(const fs::path& tree, const fs::path& preloadList,
                                         const std::vector<fs::path>& layoutFolders) {
    std::vector<MissingAsset> missing;
    // Keyed by path and referrer together: a picture named twice in one layout is listed once, but
    // two layouts that name it give two entries.
    std::set<std::pair<std::string, std::string>> reported;
    const auto report = [&](const std::string& path, const std::string& by) {
        if (reported.insert({path, by}).second)
            missing.push_back({path, by});
    };
    for (const std::string& path : ReadPreloadList(preloadList)) {
        if (!fs::exists(tree / path))
            report(path, "preload list");
    }
    std::vector<fs::path> roots = layoutFolders;
    // The tree comes last as a root of its own, so layouts already copied into it are checked too.
    roots.push_back(tree);
    for (const fs::path& root : roots) {
        for (const fs::path& layout : FilesWithExtension(root, ".json")) {
            std::vector<std::string> values;
            try {
                values = JsonStringValues(ReadFile(layout));
            } catch (const std::runtime_error& fault) {
                // Adds the layout's name to the parser's message and ends the whole check, since a
                // layout that cannot be parsed could hide missing files.
                throw std::runtime_error(layout.string() + ": " + fault.what());
            }
            for (const std::string& value : values) {
                if (IsAssetPath(value) && !LayoutReferenceExists(value, layout, root, tree)) {
                    report(value, Shown(layout, tree));
                }
            }
        }
    }
    static const std::regex kTexture("<key>textureFileName</key>\\s*<string>([^<]*)</string>");
    for (const fs::path& plist : FilesWithExtension(tree, ".plist")) {
        const std::string text = ReadFile(plist);
        std::smatch match;
        if (!std::regex_search(text, match, kTexture))
            continue;  // texture embedded or none
        const std::string texture = match[1];
        if (texture.empty())
            continue;
        // looked up beside the definition first, then as written from the tree's root
        const fs::path beside = plist.parent_path() / texture;
        if (!fs::exists(beside) && !fs::exists(tree / texture)) {
            // Although two places were tried, the path beside the definition is the one reported.
            report(Shown(beside, tree), Shown(plist, tree));
        }
    }
    static const std::regex kPage("page id=\\d+ file=\"([^\"]*)\"");
    for (const fs::path& font : FilesWithExtension(tree, ".fnt")) {
        const std::string text = ReadFile(font);
        // A font may spread its glyphs over several page images, so the loop goes through all
        // matches. Pages are looked up beside the font file and nowhere else.
        for (std::sregex_iterator it(text.begin(), text.end(), kPage), end; it != end; ++it) {
            const fs::path page = font.parent_path() / (*it)[1].str();
            if (!fs::exists(page))
                report(Shown(page, tree), Shown(font, tree));
        }
    }
    return missing;
}

}  // namespace quorvane::assetgen
