/*
 * Looks for files that an asset tree refers to but does not contain. CheckAssetTree goes through
 * four sources in turn: the preload list, the strings in JSON layouts, the texture named in each
 * plist and the pages named in each bitmap font. The files are scanned as text with a small string
 * scanner and regular expressions, not with full parsers. All findings pass through one report
 * step, which drops repeats and keeps the order in which they were found.
 */
#include "tools/assetgen/AssetCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace quorvane::assetgen {
namespace fs = std::filesystem;
namespace {

// A file that can't be opened gives an empty text, so it contributes no references and no error.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The length test comes first; without it the unsigned subtraction would wrap for a text
    // shorter than the tail.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A value that names an asset file: a loadable extension, no spaces, not a URL.
bool IsAssetPath(const std::string& value) {
    if (!(EndsWith(value, ".png") || EndsWith(value, ".fnt") || EndsWith(value, ".plist"))) {
        return false;
    }
    return value.find_first_of(" \t\n") == std::string::npos &&
           value.find("://") == std::string::npos;
}

std::vector<fs::path> FilesWithExtension(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code error;
    // A folder that does not exist counts as one without files instead of throwing.
    if (!fs::is_directory(folder, error))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no defined order; sorting makes the report the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string Shown(const fs::path& file, const fs::path& tree) {
    std::error_code error;
    const fs::path relative = fs::relative(file, tree, error);
    // Files inside the tree are shown relative to it; others, such as layouts from a separate
    // source folder, keep their path as given. With the tree at out, out/a/b.json is shown as
    // a/b.json, but src/b.json would become ../src/b.json and so stays src/b.json.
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
    // For a layout ui/shop/x.json under the root ui this is "shop", so the value p.png is also
    // looked for at shop/p.png in the tree.
    const fs::path mirrored = fs::relative(layout.parent_path(), layoutRoot, error);
    if (!error)
        candidates.push_back(tree / mirrored / value);
    return std::any_of(candidates.begin(), candidates.end(),
                       [](const fs::path& p) { return fs::exists(p); });
}

}  // namespace

// Collects every string that is not an object key, array elements included, without building a
// document. In {"file": "a.png"} the word file is followed by a colon and dropped, and a.png is
// kept. A string left open at the end of the text is taken up to the end.
std::vector<std::string> JsonStringValues(const std::string& json) {
    std::vector<std::string> values;
    for (size_t i = 0; i < json.size(); ++i) {
        if (json[i] != '"')
            continue;
        std::string text;
        size_t j = i + 1;
        for (; j < json.size() && json[j] != '"'; ++j) {
            // The character after a backslash is consumed here, so an escaped quote does not end
            // the string.
            if (json[j] == '\\' && j + 1 < json.size()) {
                ++j;
                const char c = json[j];
                text += c == 'n' ? '\n' : c == 't' ? '\t' : c == '/' ? '/' : c;
            } else {
                text += json[j];
            }
        }
        size_t k = j + 1;
        while (k < json.size() &&
               (json[k] == ' ' || json[k] == '\t' || json[k] == '\n' || json[k] == '\r'))
            ++k;
        if (k >= json.size() || json[k] != ':')
            values.push_back(text);  // a key is followed by ':'
        // Goes on from the closing quote, which the loop's increment then steps over; otherwise it
        // would be read as the start of another string.
        i = j;
    }
    return values;
}

std::vector<std::string> ReadPreloadList(const fs::path& file) {
    std::ifstream in(file);
    // An unreadable list is an error, not an empty list, since an empty one would pass the check
    // with nothing looked at.
    if (!in)
        throw std::runtime_error("cannot read the preload list " + file.string());
    std::vector<std::string> paths;
    std::string line;
    while (std::getline(in, line)) {
        // Removes the rest of a CRLF line end and trailing spaces, which would otherwise become
        // part of the file name. Leading spaces stay, so a comment needs its # in the first
        // column.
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
    // Keyed by path and referrer together: a picture missing from two layouts is listed twice,
    // once for each, but only once for a layout that names it several times.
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
    // Layouts inside the tree are checked as well. If a layout folder lies within the tree its
    // files are visited twice, and the set above can drop the repeats.
    roots.push_back(tree);
    for (const fs::path& root : roots) {
        for (const fs::path& layout : FilesWithExtension(root, ".json")) {
            for (const std::string& value : JsonStringValues(ReadFile(layout))) {
                if (IsAssetPath(value) && !LayoutReferenceExists(value, layout, root, tree)) {
                    report(value, Shown(layout, tree));
                }
            }
        }
    }
    // The blanks allowed between the tags cover the usual line break and indentation. Only the
    // first match in a plist is used.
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
            // Reported at the place beside the plist, even though the tree's root was tried too.
            report(Shown(beside, tree), Shown(plist, tree));
        }
    }
    static const std::regex kPage("page id=\\d+ file=\"([^\"]*)\"");
    for (const fs::path& font : FilesWithExtension(tree, ".fnt")) {
        const std::string text = ReadFile(font);
        // A font may spread over several pages, so every match is followed, unlike the single
        // texture of a plist. Pages are looked for only beside the font, with no second try from
        // the tree's root.
        for (std::sregex_iterator it(text.begin(), text.end(), kPage), end; it != end; ++it) {
            const fs::path page = font.parent_path() / (*it)[1].str();
            if (!fs::exists(page))
                report(Shown(page, tree), Shown(font, tree));
        }
    }
    return missing;
}

}  // namespace quorvane::assetgen
