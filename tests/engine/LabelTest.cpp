/*
 * Checks text labels from two sources: bitmap fonts, whose letters are cut from a page picture,
 * and system fonts, whose text is rendered into a texture of its own. The bitmap tests compare
 * exact pixel positions worked out from a small fixture font; the system font tests mostly compare
 * sizes with each other, since exact advances depend on the font file. Labels are created, changed
 * through setters and then read back through their size, lines, letters or draw list. Director,
 * texture cache, font cache and FileUtils are shared by the process, so the fixture sets them up
 * and clears them around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawList.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/FontFace.h"
#include "engine/text/Label.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace {

// The path turns into a std::string by itself only where paths are made of plain chars, as on
// Linux and macOS.
const std::string kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";
const char* kFont = "test_font.fnt";

// The fixture font (test_font.fnt), in pixels:
//   line height 24, base 19
//   ' ' advance 5;  'A' 12x16 at (1,1), offset (0,3), advance 12;  'V' 11x16 at (14,1),
//   offset (1,3), advance 11;  'B' advance 10;  '1' advance 9;  U+AC00 advance 20
//   kerning A->V -3, V->A -2
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setSearchPaths({kFixtures});
        Director::getInstance()->reset();
    }
    // The director goes first, so labels still waiting in the pool are released before the texture
    // and font caches they draw from are emptied.
    void TearDown() override {
        Director::getInstance()->reset();  // drains the autorelease pool
        TextureCache::destroyInstance();
        BMFontConfiguration::purgeCache();
        FileUtils::destroyInstance();
    }
};

TEST_F(LabelTest, BitmapFontWidthsFollowAdvancesKerningAndAdditionalKerning) {
    struct Case {
        const char* text;
        float additionalKerning;
        float width;
    };
    // Additional kerning counts once per gap, not per letter: "AVA" is 12 + 11 + 12 - 3 - 2 = 30,
    // and 3 more in each of its two gaps makes 36. The Hangul literal is split because the A after
    // \x80 would be read as part of the hex escape.
    const Case cases[] = {
        {"A", 0.0f, 12.0f},
        {"AV", 0.0f, 12.0f + 11.0f - 3.0f},
        {"AVA", 0.0f, 12.0f + 11.0f + 12.0f - 3.0f - 2.0f},
        {"AVA", 3.0f, 30.0f + 2 * 3.0f},
        {"VB", 5.0f, 11.0f + 10.0f + 5.0f},
        {"1 1", 0.0f, 9.0f + 5.0f + 9.0f},
        {"\xEA\xB0\x80"
         "A",
         0.0f, 20.0f + 12.0f},  // U+AC00 then A
        {"", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Label* label = Label::createWithBMFont(kFont, c.text);
        ASSERT_NE(label, nullptr);
        label->setAdditionalKerning(c.additionalKerning);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.width) << c.text;
        // Empty text has no line at all, so its height is 0 and not one line of 24.
        EXPECT_FLOAT_EQ(label->getContentSize().height, *c.text ? 24.0f : 0.0f) << c.text;
    }
}

TEST_F(LabelTest, BitmapFontLettersSitWhereTheFontPutsThem) {
    Label* label = Label::createWithBMFont(kFont, "AV");
    ASSERT_NE(label, nullptr);
    const std::vector<LabelLetter>& letters = label->getLetters();
    ASSERT_EQ(letters.size(), 2u);
    // A: pen 0, x offset 0; top of the line is y 24, y offset 3, height 16.
    EXPECT_EQ(letters[0].quad, Rect(0.0f, 24.0f - 3.0f - 16.0f, 12.0f, 16.0f));
    // Source rectangles are in page pixels counted from the top left, while the quads are in label
    // space, where y grows upwards and the rectangle's y is its bottom edge.
    EXPECT_EQ(letters[0].sourcePixels, Rect(1.0f, 1.0f, 12.0f, 16.0f));
    // V: pen 12 - 3 (kerning), x offset 1.
    EXPECT_EQ(letters[1].quad, Rect(10.0f, 5.0f, 11.0f, 16.0f));

    DrawList list;
    label->draw(list, AffineTransform::IDENTITY);
    ASSERT_EQ(list.commands().size(), 1u) << "both letters share the page picture";
    // Two triangles per letter, in a single command because the texture does not change between
    // them.
    EXPECT_EQ(list.triangleCount(), 4u);
    EXPECT_EQ(list.commands()[0].texture,
              TextureCache::getInstance()->getTextureForKey("font_page_64x32.png"));
    // The page is 64 x 32 pixels: A's top-left corner is at (1/64, 1/32).
    bool foundTopLeft = false;
    // The corner is looked up by its position, 24 - 3 = 21 for the top of A, so the test does not
    // depend on the order of a quad's vertices.
    for (const DrawVertex& v : list.vertices()) {
        if (v.position == Vec2(0.0f, 21.0f)) {
            EXPECT_EQ(v.texCoord, Vec2(1.0f / 64.0f, 1.0f / 32.0f));
            foundTopLeft = true;
        }
    }
    // Without this flag the loop would pass silently if no vertex sat at that corner.
    EXPECT_TRUE(foundTopLeft);
}

TEST_F(LabelTest, BitmapFontLinesAndAlignment) {
    // The first line is 12 + 11 - 3 = 20 wide and sets the label's width; B is 10 wide, so centred
    // it starts at (20 - 10) / 2 = 5 and right-aligned at 10. Tops are measured from the bottom of
    // the label: 48 for the first of two lines, 24 for the second.
    Label* label = Label::createWithBMFont(kFont, "AV\nB", TextHAlignment::CENTER);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_EQ(label->getContentSize(), Size(20.0f, 48.0f));
    EXPECT_EQ(label->getLines()[0].topLeft, Vec2(0.0f, 48.0f));
    EXPECT_EQ(label->getLines()[1].topLeft, Vec2(5.0f, 24.0f));

    label->setAlignment(TextHAlignment::RIGHT);
    EXPECT_EQ(label->getLines()[1].topLeft, Vec2(10.0f, 24.0f));

    // The empty line in the middle takes its full height: 3 * 24 = 72.
    label->setString("A\n\nA");
    EXPECT_EQ(label->getStringNumLines(), 3);
    EXPECT_EQ(label->getContentSize().height, 72.0f);
}

TEST_F(LabelTest, BitmapFontWrapsAtItsMaximumLineWidth) {
    // "AB" is 12 + 10 = 22 wide, so two words and the space between them make 49 and fit into 50.
    // The space after them would bring it to 54, but a space at the break is left out of the width
    // while it stays in the line's text.
    Label* label = Label::createWithBMFont(kFont, "AB AB AB", TextHAlignment::LEFT, 50);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getStringNumLines(), 2);
    EXPECT_EQ(label->getLines()[0].text, "AB AB ");
    EXPECT_FLOAT_EQ(label->getLines()[0].width, 22.0f + 5.0f + 22.0f);
    EXPECT_EQ(label->getLines()[1].text, "AB");
    EXPECT_EQ(label->getContentSize(), Size(49.0f, 48.0f));
}

TEST_F(LabelTest, ShadowIsDrawnBeneathInItsColourAndOffset) {
    Label* label = Label::createWithBMFont(kFont, "A");
    ASSERT_NE(label, nullptr);
    label->enableShadow(Color4B(0, 0, 0, 255), Size(2.0f, -2.0f));
    label->setColor(Color3B(255, 0, 0));
    DrawList list;
    label->draw(list, AffineTransform::IDENTITY);
    // One letter is six vertices, two triangles without shared corners, so letter and shadow make
    // twelve. The shadow comes first in the list and is thus painted beneath; the label's own
    // colour does not tint it.
    ASSERT_EQ(list.vertices().size(), 12u);
    EXPECT_EQ(list.vertices()[0].color, Color4B(0, 0, 0, 255));
    EXPECT_EQ(list.vertices()[6].color, Color4B(255, 0, 0, 255));
    // The first corner of the shadow is the letter's, moved by (2, -2).
    EXPECT_EQ(list.vertices()[0].position - list.vertices()[6].position, Vec2(2.0f, -2.0f));
    label->disableEffect();
    // Drawing adds to the list, so it is emptied before the vertices are counted again.
    list.clear();
    label->draw(list, AffineTransform::IDENTITY);
    EXPECT_EQ(list.vertices().size(), 6u);
}

TEST_F(LabelTest, BadFontFilesAreRefusedWithTheLineThatIsWrong) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"common lineHeight=0 base=1 pages=1\npage id=0 file=\"p.png\"", "line 1: lineHeight"},
        {"info face=\"x\"\npage id=0 file=\"p.png\"", "line 2: page id 0"},
        {"common lineHeight=24 base=19 pages=1\npage id=0 file=\"p.png\"\n"
         "char id=65 x=1 y=1 width=12",
         "line 3: \"char\" lacks \"height\""},
        {"common lineHeight=24 base=x19 pages=1", "line 1: \"base\" is not a number"},
        {"info face=\"unterminated\ncommon lineHeight=1 base=1", "line 1: unterminated"},
        {"common lineHeight=24 base=19 pages=2\npage id=0 file=\"p.png\"", "page 1 has no"},
        {"common lineHeight=24 base=19 pages=1\npage id=0 file=\"p.png\"\n"
         "char id=65 x=1 y=1 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=3",
         "line 3: char 65 refers to an unknown page"},
        {"chars count=0", "no \"common\" line"},
    };
    for (const Case& c : cases) {
        BMFontConfiguration font;
        std::string error;
        EXPECT_FALSE(font.parse(c.text, "", &error)) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
    }
    // A bitmap label whose font cannot be loaded is null, unlike a system font label, which is
    // still made without its font.
    EXPECT_EQ(Label::createWithBMFont("no_such_font.fnt", "A"), nullptr);
}

TEST_F(LabelTest, FontFileIsReadWithItsPagesAndKerning) {
    const auto font = BMFontConfiguration::getOrLoad(kFont);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFace(), "Quorvane Test");
    EXPECT_EQ(font->getFontSize(), 20);
    EXPECT_EQ(font->getBase(), 19);
    EXPECT_EQ(font->getGlyphCount(), 6u);
    EXPECT_EQ(font->getKerningCount(), 2u);
    // Kerning belongs to an ordered pair: V before A is -2, while A before V is -3. A pair the
    // font does not list gives 0.
    EXPECT_EQ(font->getKerning(U'V', U'A'), -2);
    EXPECT_EQ(font->getKerning(U'A', U'B'), 0);
    ASSERT_EQ(font->getPageFiles().size(), 1u);
    // The page picture is given as a full path in the font file's directory, so it can be loaded
    // without another search.
    EXPECT_EQ(font->getPageFiles()[0], kFixtures + "/font_page_64x32.png");
    EXPECT_EQ(BMFontConfiguration::getOrLoad(kFont), font) << "parsed once, then shared";
}

// --- system fonts (FreeType with NanumGothic) ---------------------------------------------

class SystemFontLabelTest : public LabelTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a machine without the font
    // gets this one message instead of a string of failed measurements.
    void SetUp() override {
        LabelTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(FontFace::kDefaultFontFile))
            << "fonts-nanum is not installed (tools/install-deps.sh installs it)";
    }
};

TEST_F(SystemFontLabelTest, SizeGrowsWithTheTextAndHeightIsOneLine) {
    float previousWidth = 0.0f;
    float lineHeight = 0.0f;
    // Each text extends the one before it, so the width has to grow strictly at every step. The
    // first label sets the line height, with 0 standing for not yet known, and the others must
    // match it exactly.
    for (const char* text : {"A", "AB", "ABC", "ABC D", "ABC DE"}) {
        Label* label = Label::createWithSystemFont(text, "Arial", 32.0f);
        ASSERT_NE(label, nullptr);
        EXPECT_GT(label->getContentSize().width, previousWidth) << text;
        previousWidth = label->getContentSize().width;
        if (lineHeight == 0.0f) {
            lineHeight = label->getContentSize().height;
        }
        EXPECT_EQ(label->getContentSize().height, lineHeight) << text;
        EXPECT_EQ(label->getLineHeight(), lineHeight);
    }
    // A 32-pixel font's lines are at least 32 pixels apart and not absurdly more.
    EXPECT_GE(lineHeight, 32.0f);
    EXPECT_LE(lineHeight, 64.0f);

    Label* narrow = Label::createWithSystemFont("iiii", "", 32.0f);
    Label* wide = Label::createWithSystemFont("WWWW", "", 32.0f);
    EXPECT_GT(wide->getContentSize().width, narrow->getContentSize().width);
    Label* bigger = Label::createWithSystemFont("WWWW", "", 64.0f);
    // Twice the font size should give about twice the width; 1.8 leaves room for rounding of the
    // advances.
    EXPECT_GT(bigger->getContentSize().width, 1.8f * wide->getContentSize().width);
}

TEST_F(SystemFontLabelTest, KoreanTextIsMeasuredWithTheFontsOwnGlyphs) {
    const auto face = FontFace::open(FontFace::kDefaultFontFile, 32);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->hasGlyph(0xAC8C));  // 게
    // The three bytes are the same U+AC8C that was just asked for: A from EA, 0x32 from B2 and
    // 0x0C from 8C.
    Label* one = Label::createWithSystemFont("\xEA\xB2\x8C", "", 32.0f);
    Label* four =
        Label::createWithSystemFont("\xEA\xB2\x8C\xEC\x9E\x84\xEB\xA8\xB8\xEB\x8B\x88", "", 32.0f);
    EXPECT_GT(one->getContentSize().width, 16.0f);
    // Four different syllables must take nearly four times the width of one; the factor 3.5 allows
    // for small differences in their advances.
    EXPECT_GT(four->getContentSize().width, 3.5f * one->getContentSize().width);
}

TEST_F(SystemFontLabelTest, TextWrapsInsideTheBoxAtSpaces) {
    const std::string text =
        "Please, select an item available in the game. Items make the next game easier.";
    Label* label = Label::createWithSystemFont(text, "Arial", 32.0f, Size(520.0f, 250.0f),
                                               TextHAlignment::CENTER, TextVAlignment::CENTER);
    ASSERT_NE(label, nullptr);
    // With a box given, the label's size is the box, however little of it the text fills.
    EXPECT_EQ(label->getContentSize(), Size(520.0f, 250.0f));
    ASSERT_GE(label->getStringNumLines(), 2);
    std::string joined;
    for (const LabelLine& line : label->getLines()) {
        // The width leaves out the space at the break, which is still in the line's text; that is
        // why the joined lines give the whole text back.
        EXPECT_LE(line.width, 520.0f) << line.text;
        EXPECT_NE(line.text.front(), ' ') << "a line never starts with the space it broke at";
        joined += line.text;
    }
    EXPECT_EQ(joined, text) << "wrapping only breaks lines, it loses no character";

    // Each line but the last would have overflowed with the next word added.
    const auto& lines = label->getLines();
    // Written as i + 1 < size() because size() - 1 would wrap around to a huge number if there
    // were no lines.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        // If the next line is a single word, find returns npos and substr takes all of it.
        const std::string next = lines[i + 1].text.substr(0, lines[i + 1].text.find(' '));
        // The line still ends in the space it broke at, so adding the word restores the original
        // wording. No box is given here, so the longer text stays on one line and its full width
        // can be measured.
        Label* longer = Label::createWithSystemFont(lines[i].text + next, "", 32.0f);
        EXPECT_GT(longer->getContentSize().width, 520.0f) << lines[i].text << "+" << next;
    }

    // Centred vertically: the block of lines sits in the middle of the box.
    const float blockHeight = label->getLineHeight() * static_cast<float>(lines.size());
    // Half of the free height goes above the block: with a block of 80, 170 is free and the first
    // line's top lies at 250 - 85 = 165.
    EXPECT_FLOAT_EQ(lines[0].topLeft.y, 250.0f - (250.0f - blockHeight) / 2.0f);
    // Centred horizontally.
    EXPECT_FLOAT_EQ(lines[0].topLeft.x, (520.0f - lines[0].width) / 2.0f);
}

TEST_F(SystemFontLabelTest, KoreanTextWithoutSpacesWrapsBetweenSyllables) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "\xEA\xB0\x80";  // 가
    }
    // A height of 0 leaves the box open downwards, while the width still sets where lines break.
    Label* label = Label::createWithSystemFont(text, "", 32.0f, Size(300.0f, 0.0f));
    ASSERT_NE(label, nullptr);
    // Three lines would need at least 14 of the 40 syllables in one of them, under 21.5 pixels
    // each at a font size of 32.
    EXPECT_GE(label->getStringNumLines(), 4);
    for (const LabelLine& line : label->getLines()) {
        EXPECT_LE(line.width, 300.0f);
    }
    // No fixed height: the box grows to the lines.
    EXPECT_FLOAT_EQ(label->getContentSize().height,
                    label->getLineHeight() * static_cast<float>(label->getStringNumLines()));
    // The width stays that of the box even though the lines may be narrower.
    EXPECT_EQ(label->getContentSize().width, 300.0f);
}

TEST_F(SystemFontLabelTest, ALongWordIsCutToFitAVeryNarrowBox) {
    Label* label = Label::createWithSystemFont("ABCDEFGHIJKLMNOP", "", 32.0f, Size(60.0f, 0.0f));
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->getStringNumLines(), 4);
    std::string joined;
    for (const LabelLine& line : label->getLines()) {
        EXPECT_LE(line.width, 60.0f) << line.text;
        joined += line.text;
    }
    // The cut adds no hyphen and drops no letter.
    EXPECT_EQ(joined, "ABCDEFGHIJKLMNOP");
}

TEST_F(SystemFontLabelTest, TheTextIsRenderedIntoATextureOfTheBox) {
    Label* label = Label::createWithSystemFont("Score", "", 32.0f, Size(200.0f, 60.0f),
                                               TextHAlignment::CENTER, TextVAlignment::CENTER);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(80, 80, 80, 255));
    Texture2D* texture = label->getTextTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 200);
    EXPECT_EQ(texture->getPixelsHigh(), 60);
    const std::vector<uint8_t>& rgba = texture->getPixels();
    ASSERT_EQ(rgba.size(), 200u * 60u * 4u);
    int inked = 0;
    int inkedAtTheEdges = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            // The pixels are rows of four bytes with alpha last: x 10, y 2 is pixel 410, whose
            // alpha is byte 1643. Any alpha above 0 counts as ink, so softened letter edges count
            // too.
            if (rgba[(static_cast<size_t>(y) * 200 + static_cast<size_t>(x)) * 4 + 3] > 0) {
                ++inked;
                // The outer ten columns on either side have to stay empty; text placed at the left
                // edge instead of the centre would leave ink there.
                inkedAtTheEdges += (x < 10 || x >= 190) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(inkedAtTheEdges, 0) << "centred text keeps clear of the box's sides";

    DrawList list;
    label->draw(list, AffineTransform::IDENTITY);
    ASSERT_EQ(list.commands().size(), 1u);
    // The whole text is drawn as one picture, its own texture, and the text colour travels in the
    // vertices.
    EXPECT_EQ(list.commands()[0].texture, texture);
    EXPECT_EQ(list.vertices()[0].color, Color4B(80, 80, 80, 255));

    // Without text there are no lines, but the box keeps its size, whereas a bitmap label without
    // text shrinks to nothing.
    label->setString("");
    EXPECT_EQ(label->getStringNumLines(), 0);
    EXPECT_EQ(label->getContentSize(), Size(200.0f, 60.0f));
}

// Letters are rasterised once per face and kept: a kept glyph is the glyph FreeType renders,
// also after more distinct letters than the face keeps have passed through it.
TEST_F(SystemFontLabelTest, AKeptGlyphIsTheOneFreeTypeRenders) {
    // Purging before each letter forces a newly opened face, so the expected glyphs cannot come
    // from an earlier rendering. The check inside is an EXPECT because ASSERT returns without a
    // value and cannot be used in a lambda that returns a glyph.
    auto fresh = [](char32_t codePoint) {
        FontFace::purgeCache();
        GlyphBitmap glyph;
        EXPECT_TRUE(FontFace::open(FontFace::kDefaultFontFile, 37)->renderGlyph(codePoint, glyph));
        return glyph;
    };
    const char32_t letters[] = {U'A', U'g', U'\uAC00', U'\uD7A3', U'7'};
    std::vector<GlyphBitmap> expected;
    for (char32_t letter : letters) {
        expected.push_back(fresh(letter));
    }
    FontFace::purgeCache();
    std::shared_ptr<FontFace> face = FontFace::open(FontFace::kDefaultFontFile, 37);
    ASSERT_NE(face, nullptr);
    auto sameAs = [](const GlyphBitmap& a, const GlyphBitmap& b) {
        return a.width == b.width && a.rows == b.rows && a.left == b.left && a.top == b.top &&
               a.coverage == b.coverage;
    };
    // The first round renders each letter on the new face, and the second asks for letters it has
    // already rendered.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < std::size(letters); ++i) {
            GlyphBitmap glyph;
            ASSERT_TRUE(face->renderGlyph(letters[i], glyph));
            EXPECT_TRUE(sameAs(glyph, expected[i])) << "letter " << i << " round " << round;
        }
    }
    GlyphBitmap glyph;
    // The run starts one past U+AC00, so that syllable is not asked for again while more distinct
    // letters than the face keeps go by. Asking for it afterwards must give the same glyph,
    // whether it was kept or rendered anew.
    for (char32_t syllable = 0xAC01; syllable < 0xAC01 + FontFace::kMaxCachedGlyphs + 100;
         ++syllable) {
        ASSERT_TRUE(face->renderGlyph(syllable, glyph));
    }
    ASSERT_TRUE(face->renderGlyph(letters[2], glyph));
    EXPECT_TRUE(sameAs(glyph, expected[2]));
    // Two empty glyphs would also compare equal, so the glyph must have a width.
    EXPECT_GT(glyph.width, 0);
}

TEST_F(SystemFontLabelTest, AMissingFontFileLeavesAnEmptyLabelNotANullOne) {
    Label::setDefaultSystemFontFile("/nonexistent/font.ttf");
    Label* label = Label::createWithSystemFont("text", "", 32.0f);
    // The default font file is shared by all labels, so it is put back before the first ASSERT can
    // leave the test. An empty name brings back the built-in default, as the last check shows.
    Label::setDefaultSystemFontFile("");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    EXPECT_EQ(label->getTextTexture(), nullptr);
    EXPECT_EQ(Label::getDefaultSystemFontFile(), FontFace::kDefaultFontFile);
}

}  // namespace
}  // namespace engine
