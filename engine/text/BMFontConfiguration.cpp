/*
 * Loads bitmap font descriptions in the text .fnt format and answers glyph and kerning lookups
 * from them. getOrLoad resolves the file name, looks in a cache shared by the process and, on a
 * miss, reads the file and hands its text to parse. parse goes line by line: splitLine cuts a line
 * into a tag and key=value fields, readInt converts the numbers, and the tag decides where they
 * are stored. The "common" line has to come before "page" and "char" lines, which are checked
 * against its page count.
 */
#include "engine/text/BMFontConfiguration.h"

#include <charconv>
#include <mutex>
#include <optional>
#include <utility>

#include "base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Guards g_cache; it is held for lookups and changes, not while a file is read or parsed.
std::mutex g_cacheMutex;
std::map<std::string, std::shared_ptr<const BMFontConfiguration>> g_cache;

// The views point into the text being parsed, so a line must not outlive it; whatever is kept is
// copied into a std::string.
struct FntLine {
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> fields;

    // If a key is repeated in a line, the first one wins.
    std::optional<std::string_view> value(std::string_view key) const {
        for (const auto& [k, v] : fields) {
            if (k == key) {
                return v;
            }
        }
        return std::nullopt;
    }
};

bool isSpace(char c) {
    // Counting '\r' as space lets files with Windows line endings parse the same way.
    return c == ' ' || c == '\t' || c == '\r';
}

// tag key=value key="quoted value" ...
bool splitLine(std::string_view line, FntLine& out, std::string& error) {
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < line.size() && isSpace(line[i])) {
            ++i;
        }
    };
    skipSpaces();
    const size_t tagStart = i;
    while (i < line.size() && !isSpace(line[i])) {
        ++i;
    }
    out.tag = line.substr(tagStart, i - tagStart);
    out.fields.clear();
    for (;;) {
        skipSpaces();
        if (i >= line.size()) {
            return true;
        }
        const size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && !isSpace(line[i])) {
            ++i;
        }
        // The '=' must follow the key directly, so "x =5" is rejected.
        if (i >= line.size() || line[i] != '=') {
            error =
                "'=' expected after \"" + std::string(line.substr(keyStart, i - keyStart)) + "\"";
            return false;
        }
        const std::string_view key = line.substr(keyStart, i - keyStart);
        ++i;  // '='
        std::string_view value;
        if (i < line.size() && line[i] == '"') {
            // A quoted value runs to the next quote, with no escape sequences, and may contain
            // spaces and '='.
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                error = "unterminated quoted value of \"" + std::string(key) + "\"";
                return false;
            }
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const size_t valueStart = i;
            // An unquoted value may be empty, as in "x= y=3"; readInt then rejects it as not a
            // number.
            while (i < line.size() && !isSpace(line[i])) {
                ++i;
            }
            value = line.substr(valueStart, i - valueStart);
        }
        out.fields.emplace_back(key, value);
    }
}

// Writes out only on success. A missing optional key also returns true and leaves out as it was,
// so the caller's initial value serves as the default.
bool readInt(const FntLine& line, std::string_view key, bool required, int& out,
             std::string& error) {
    const std::optional<std::string_view> text = line.value(key);
    if (!text) {
        if (required) {
            error = "\"" + std::string(line.tag) + "\" lacks \"" + std::string(key) + "\"";
            return false;
        }
        return true;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole value has to be consumed: "-3" passes, while "12px", "+5", an empty value and a
    // number too large for int fail.
    if (ec != std::errc() || end != text->data() + text->size()) {
        error = "\"" + std::string(key) + "\" is not a number: \"" + std::string(*text) + "\"";
        return false;
    }
    out = value;
    return true;
}

// Keeps the trailing slash so a page name can be appended directly: "fonts/a.fnt" gives "fonts/",
// and a bare file name gives an empty string.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::shared_ptr<const BMFontConfiguration> BMFontConfiguration::getOrLoad(
    const std::string& fntFile) {
    // The resolved path is the cache key, so different names for one file share an entry if they
    // resolve to the same path.
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fntFile);
    if (fullPath.empty()) {
        base::log("BMFontConfiguration %s: file not found", fntFile.c_str());
        return nullptr;
    }
    {
        // The inner block releases the lock before the file is read. The mutex is not recursive,
        // so still holding it at the second lock below would be an error.
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        if (const auto it = g_cache.find(fullPath); it != g_cache.end()) {
            return it->second;
        }
    }
    const std::optional<std::vector<uint8_t>> data = FileUtils::getInstance()->readFile(fullPath);
    if (!data) {
        base::log("BMFontConfiguration %s: file cannot be read", fntFile.c_str());
        return nullptr;
    }
    auto font = std::make_shared<BMFontConfiguration>();
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
    if (!font->parse(text, directoryOf(fullPath), &error)) {
        // Failures are not cached; the next request reads the file again.
        base::log("BMFontConfiguration %s: %s", fntFile.c_str(), error.c_str());
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    // Two threads may have parsed the same file at once. emplace keeps the entry that came first,
    // and both callers get that one.
    return g_cache.emplace(fullPath, std::move(font)).first->second;
}

// Fonts still in use stay alive through their shared_ptr; a later getOrLoad builds a separate
// object.
void BMFontConfiguration::purgeCache() {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_cache.clear();
}

bool BMFontConfiguration::parse(std::string_view text, const std::string& pageDirectory,
                                std::string* error) {
    // Everything is collected in a local object and moved into *this at the very end, so a failed
    // parse leaves the current contents untouched.
    BMFontConfiguration font;
    bool sawCommon = false;
    int pageCount = 0;
    int lineNumber = 0;
    std::string reason;
    // A lineNumber of 0 marks an error about the file as a whole, reported without a line prefix.
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " + why : why;
        }
        return false;
    };

    size_t start = 0;
    // For "a\nb", size 3, start goes 0, 2, 4 and the loop ends. Using <= also admits an empty last
    // line, where start equals the size, which is harmless.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view rawLine = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        FntLine line;
        if (!splitLine(rawLine, line, reason)) {
            return fail(reason);
        }
        if (line.tag == "info") {
            font._face = std::string(line.value("face").value_or(""));
            if (!readInt(line, "size", false, font._fontSize, reason)) {
                return fail(reason);
            }
        } else if (line.tag == "common") {
            if (!readInt(line, "lineHeight", true, font._lineHeight, reason) ||
                !readInt(line, "base", true, font._base, reason) ||
                !readInt(line, "scaleW", false, font._scaleW, reason) ||
                !readInt(line, "scaleH", false, font._scaleH, reason) ||
                !readInt(line, "pages", false, pageCount, reason)) {
                return fail(reason);
            }
            if (font._lineHeight <= 0) {
                return fail("lineHeight must be positive");
            }
            // Checked before the count sizes the vector, so a negative or huge number cannot turn
            // into an enormous allocation.
            if (pageCount < 0 || pageCount > 256) {
                return fail("pages must be between 0 and 256");
            }
            // Empty names mark pages not yet described; the check after the loop looks for them. A
            // second "common" line would clear the names read so far.
            font._pageFiles.assign(static_cast<size_t>(pageCount), std::string());
            sawCommon = true;
        } else if (line.tag == "page") {
            int id = -1;
            if (!readInt(line, "id", true, id, reason)) {
                return fail(reason);
            }
            const std::optional<std::string_view> file = line.value("file");
            if (!file || file->empty()) {
                return fail("\"page\" lacks \"file\"");
            }
            // Ids run from 0 to pageCount - 1. When "pages" is absent the count stays 0 and any
            // page line is refused.
            if (!sawCommon || id < 0 || id >= pageCount) {
                return fail("page id " + std::to_string(id) + " is not among the common pages");
            }
            font._pageFiles[static_cast<size_t>(id)] = pageDirectory + std::string(*file);
        } else if (line.tag == "char") {
            BMFontGlyph glyph;
            int id = -1;
            if (!readInt(line, "id", true, id, reason) ||
                !readInt(line, "x", true, glyph.x, reason) ||
                !readInt(line, "y", true, glyph.y, reason) ||
                !readInt(line, "width", true, glyph.width, reason) ||
                !readInt(line, "height", true, glyph.height, reason) ||
                !readInt(line, "xoffset", true, glyph.xOffset, reason) ||
                !readInt(line, "yoffset", true, glyph.yOffset, reason) ||
                !readInt(line, "xadvance", true, glyph.xAdvance, reason) ||
                !readInt(line, "page", false, glyph.page, reason)) {
                return fail(reason);
            }
            // Tested while still a signed int, since a negative id would become a large value once
            // cast to char32_t.
            if (id < 0 || id > 0x10FFFF) {
                return fail("char id " + std::to_string(id) + " is not a code point");
            }
            if (glyph.width < 0 || glyph.height < 0) {
                return fail("char " + std::to_string(id) + " has a negative size");
            }
            // Compares with the declared count only, so a glyph may precede its page's own line as
            // long as "common" came first.
            if (!sawCommon || glyph.page < 0 || glyph.page >= pageCount) {
                return fail("char " + std::to_string(id) + " refers to an unknown page");
            }
            glyph.id = static_cast<char32_t>(id);
            // A repeated id replaces the earlier glyph.
            font._glyphs[glyph.id] = glyph;
        } else if (line.tag == "kerning") {
            int first = 0;
            int second = 0;
            int amount = 0;
            if (!readInt(line, "first", true, first, reason) ||
                !readInt(line, "second", true, second, reason) ||
                !readInt(line, "amount", true, amount, reason)) {
                return fail(reason);
            }
            if (first < 0 || second < 0) {
                return fail("kerning refers to a negative char id");
            }
            // The order of the pair matters, and neither character needs to have a glyph. A
            // repeated pair keeps the last amount.
            font._kernings[pairKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] =
                amount;
        }
        // "chars", "kernings" and unknown tags carry nothing the layout needs.
    }
    if (!sawCommon) {
        lineNumber = 0;
        return fail("no \"common\" line (line height and base)");
    }
    // Catches gaps: with pages=2 and only a line for id 0, page 1 is reported.
    for (size_t id = 0; id < font._pageFiles.size(); ++id) {
        if (font._pageFiles[id].empty()) {
            lineNumber = 0;
            return fail("page " + std::to_string(id) + " has no \"page\" line");
        }
    }
    *this = std::move(font);
    return true;
}

// Returns null for an unknown character. The pointer leads into _glyphs, so it is valid only while
// this object lives and is not parsed again.
const BMFontGlyph* BMFontConfiguration::getGlyph(char32_t id) const {
    const auto it = _glyphs.find(id);
    return it == _glyphs.end() ? nullptr : &it->second;
}

// Pairs that are not listed need no adjustment, hence 0.
int BMFontConfiguration::getKerning(char32_t first, char32_t second) const {
    const auto it = _kernings.find(pairKey(first, second));
    return it == _kernings.end() ? 0 : it->second;
}

}  // namespace engine
