/*
 * Checks the bitmap fonts by reading the finished files back, not by asking the generator what it
 * wrote. The fixture generates the fonts once into a temporary tree; its tests parse a descriptor
 * with ReadFnt, which splits each line into text values through Pairs, and hold the result against
 * the PNG page and the charset files. The tree is shared by the fixture's tests, so they only read
 * it. The Charset tests at the end need no fonts: they give ReadCharset small files of their own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "AssetgenTestSupport.h"
#include "base/Utf8.h"
#include "support/TestEnvironment.h"
#include "tools/assetgen/FontAtlas.h"

namespace quorvane::assetgen {
namespace {

namespace fs = std::filesystem;

// A BMFont text descriptor read back independently of the writer: tag, then key=value pairs.
struct FntFile {
    // Values stay text until a test converts them with std::stoi. The tests read them with at(),
    // so a key missing from the descriptor throws and fails the test instead of passing as an
    // empty value.
    std::map<std::string, std::string> info, common;
    std::vector<std::map<std::string, std::string>> pages, chars, kernings;
    // -1 means the count line was never seen. A descriptor without it fails the comparison even
    // when the list is empty, because -1 differs from 0.
    int charsCount = -1, kerningsCount = -1;
};

// Reads the rest of one line as key=value pairs. Tokens without '=' are skipped, and a key given
// twice keeps its last value.
std::map<std::string, std::string> Pairs(std::istringstream& in) {
    std::map<std::string, std::string> pairs;
    std::string token;
    while (in >> token) {
        const size_t eq = token.find('=');
        if (eq == std::string::npos)
            continue;
        // Only the first '=' separates, so a value may hold further ones.
        std::string value = token.substr(eq + 1);
        if (!value.empty() && value[0] == '"') {
            // The stream splits at white space, so a quoted value with spaces arrives in pieces:
            // from name="a b" come "a and b", joined again with one space. The size test keeps a
            // lone quote from counting as its own closing quote.
            while (value.size() < 2 || value.back() != '"') {
                std::string more;
                // Without a closing quote the loop ends with the line.
                if (!(in >> more))
                    break;
                value += " " + more;
            }
            // Drops both quotes: "time_font.png" is 15 characters with them, and 13 are taken from
            // position 1.
            value = value.substr(1, value.size() - 2);
        }
        pairs[token.substr(0, eq)] = value;
    }
    return pairs;
}

// A file that cannot be opened gives an empty FntFile with both counts at -1, not an error, so the
// caller's checks have to catch it. Lines with other tags are ignored.
FntFile ReadFnt(const fs::path& file) {
    FntFile fnt;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        // Goes on in the same stream after the tag was taken, so only the pairs are left to read.
        auto pairs = Pairs(words);
        if (tag == "info")
            fnt.info = pairs;
        else if (tag == "common")
            fnt.common = pairs;
        else if (tag == "page")
            fnt.pages.push_back(pairs);
        else if (tag == "char")
            fnt.chars.push_back(pairs);
        else if (tag == "kerning")
            fnt.kernings.push_back(pairs);
        else if (tag == "chars")
            fnt.charsCount = std::stoi(pairs["count"]);
        else if (tag == "kernings")
            fnt.kerningsCount = std::stoi(pairs["count"]);
    }
    return fnt;
}

class BitmapFonts : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The filter accepts descriptors only, yet the
    // tests open the PNG pages too: a page is written along with its descriptor.
    static void SetUpTestSuite() {
        s_tree = new test::TempDir;
        support::GenerateInto(s_tree->Path(), [](const std::string& path) {
            return support::EndsWith(path, ".fnt");
        });
    }
    // Deleting the TempDir removes the generated files as well, so no path taken from Tree() may
    // be used after this.
    static void TearDownTestSuite() {
        delete s_tree;
        s_tree = nullptr;
    }
    static fs::path Tree() { return s_tree->Path(); }
    // A pointer, so that the directory lives from suite set-up to suite tear-down and not as long
    // as the program.
    static inline test::TempDir* s_tree = nullptr;
};

// Base names: each stands for a .fnt descriptor and a .png page of the same name beside it.
const char* const kFonts[] = {"in_game_star_score_font",
                              "in_statis_font",
                              "out_statis_font",
                              "rank_font",
                              "result_font",
                              "time_font",
                              "uni_font"};

TEST_F(BitmapFonts, EachParsesAndItsCharactersLieOnItsPage) {
    for (const char* name : kFonts) {
        SCOPED_TRACE(name);
        const fs::path fntPath = Tree() / "android/fonts" / (std::string(name) + ".fnt");
        const FntFile fnt = ReadFnt(fntPath);
        // Fatal, because pages[0] is read next.
        ASSERT_EQ(fnt.pages.size(), 1u);
        EXPECT_EQ(fnt.pages[0].at("file"), std::string(name) + ".png");
        const support::PngImage page(fntPath.parent_path() / fnt.pages[0].at("file"));
        ASSERT_TRUE(page.Valid());
        EXPECT_EQ(page.Width(), std::stoi(fnt.common.at("scaleW")));
        EXPECT_EQ(page.Height(), std::stoi(fnt.common.at("scaleH")));
        // The base is measured from the top of the line down to the baseline, so it has to be
        // smaller than the line height to leave room for descenders.
        EXPECT_GT(std::stoi(fnt.common.at("lineHeight")), std::stoi(fnt.common.at("base")));
        ASSERT_EQ(fnt.charsCount, static_cast<int>(fnt.chars.size()));
        EXPECT_EQ(fnt.kerningsCount, static_cast<int>(fnt.kernings.size()));
        std::set<int> ids;
        for (const auto& c : fnt.chars) {
            const int id = std::stoi(c.at("id"));
            // insert reports false in second when the id was there already, which catches
            // duplicates while the set is built for the checks below.
            EXPECT_TRUE(ids.insert(id).second) << "char " << id << " twice";
            const int x = std::stoi(c.at("x")), y = std::stoi(c.at("y"));
            const int w = std::stoi(c.at("width")), h = std::stoi(c.at("height"));
            // Right and bottom edges are exclusive: a glyph at x=10 with width 5 covers columns 10
            // to 14, so x + w may equal the page width.
            EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= page.Width() && y + h <= page.Height())
                << "char " << id << " off the page";
            // Holds for the space too, which draws nothing but must still move the pen.
            EXPECT_GT(std::stoi(c.at("xadvance")), 0) << "char " << id;
        }
        // A kerning pair is of use only when the font has both of its characters.
        for (const auto& k : fnt.kernings) {
            EXPECT_TRUE(ids.count(std::stoi(k.at("first"))) &&
                        ids.count(std::stoi(k.at("second"))));
        }
        // every printable ASCII character and every Hangul syllable the screens show
        for (uint32_t c = 0x20; c <= 0x7E; ++c)
            EXPECT_TRUE(ids.count(static_cast<int>(c))) << c;
        for (uint32_t c : ReadCharset("charset-screens.txt", support::AssetsSource() / "recipes")) {
            EXPECT_TRUE(ids.count(static_cast<int>(c))) << "U+" << std::hex << c;
        }
    }
}

TEST_F(BitmapFonts, TheGeneralFontCoversEveryCommonHangulSyllable) {
    const FntFile fnt = ReadFnt(Tree() / "android/fonts/uni_font.fnt");
    std::set<int> ids;
    for (const auto& c : fnt.chars)
        ids.insert(std::stoi(c.at("id")));
    const std::set<uint32_t> common =
        ReadCharset("charset-ksx1001.txt", support::AssetsSource() / "recipes");
    // KS X 1001 has 2350 Hangul syllables. The count keeps a shortened charset file from making
    // the loop below pass with little to check.
    EXPECT_EQ(common.size(), 2350u);
    for (uint32_t c : common)
        EXPECT_TRUE(ids.count(static_cast<int>(c))) << "U+" << std::hex << c;
    // and the texts of the screens, spelled out, render character by character
    for (const char* text :
         {"리소스 파일을 불러오는 중입니다.", "남은 시간 %d일 %s", "강화 선택"}) {
        // The text is taken unformatted, so the '%' and 'd' of a format count as characters to
        // cover as well.
        for (const char32_t c : base::utf8ToCodePoints(text))
            EXPECT_TRUE(ids.count(static_cast<int>(c))) << text;
    }
}

TEST_F(BitmapFonts, GlyphsAreDrawnWhereTheDescriptorSays) {
    // the glyph of '8' holds opaque pixels (fill or outline), the space holds none
    const FntFile fnt = ReadFnt(Tree() / "android/fonts/time_font.fnt");
    const support::PngImage page(Tree() / "android/fonts/time_font.png");
    ASSERT_TRUE(page.Valid());
    for (const auto& c : fnt.chars) {
        const int id = std::stoi(c.at("id"));
        if (id != '8' && id != ' ')
            continue;
        const int x = std::stoi(c.at("x")), y = std::stoi(c.at("y"));
        const int w = std::stoi(c.at("width")), h = std::stoi(c.at("height"));
        int opaque = 0;
        for (int py = y; py < y + h; ++py) {
            // The comparison adds 1 for each nearly opaque pixel, so soft edges with an alpha of
            // 200 or less are not counted.
            for (int px = x; px < x + w; ++px)
                opaque += page.At(px, py).a > 200;
        }
        if (id == '8') {
            // More than a fifth of the box: a 20x30 glyph has 600 pixels and needs at least 121
            // opaque ones.
            EXPECT_GT(opaque, w * h / 5);
        } else {
            // Stricter than having no opaque pixels: the space's box itself must have no area.
            EXPECT_EQ(w * h, 0);
        }
    }
}

TEST(Charset, ReadsAsciiAndCharsetFilesSkippingComments) {
    test::TempDir dir;
    dir.WriteFile("mine.txt", "# 가나다 are not taken from a comment\n라마\n바 \n");
    // The list mixes the built-in set "ascii" with a file name that is looked up in the given
    // folder.
    const std::set<uint32_t> chars = ReadCharset("ascii,mine.txt", dir.Path());
    EXPECT_EQ(chars.size(), 95u + 3u);  // the space of line 3 is ASCII already
    EXPECT_TRUE(chars.count(0xB77C) && chars.count(0xB9C8) && chars.count(0xBC14));
    // U+AC00 is the first syllable of the comment line, so finding it would mean that comments are
    // read as characters.
    EXPECT_FALSE(chars.count(0xAC00));
    EXPECT_THROW(ReadCharset("absent.txt", dir.Path()), std::runtime_error);
}

// 0xEA opens a three-byte UTF-8 sequence, but only one continuation byte follows before the line
// ends. The reader must throw here, not skip the bytes.
TEST(Charset, RefusesAFileThatIsNotUtf8) {
    test::TempDir dir;
    dir.WriteFile("broken.txt", "\xEA\xB0\n");  // a Hangul syllable cut short
    EXPECT_THROW(ReadCharset("broken.txt", dir.Path()), std::runtime_error);
}

}  // namespace
}  // namespace quorvane::assetgen
