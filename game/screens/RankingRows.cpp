/*
 * Turns a ranking entry into the labels of one row's rank, score and name cells. The fill
 * functions look each cell up by its tag and pass it to a label helper, which skips a null cell,
 * so a row that lacks one is still filled in its others. An empty field is treated like a row
 * without an entry and gets "N/A". Labels are added as children and older ones are not removed, so
 * a row is meant to be filled once.
 */
#include "screens/RankingRows.h"

#include <climits>
#include <cstdlib>

#include "app/UiHelpers.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "net/RankingProcess.h"
#include "screens/RankingScene.h"
#include "util/MyEncoding.h"
#include "util/MyFormat.h"

namespace game {

namespace {

constexpr const char* kNumberFont = "android/fonts/result_font.fnt";
constexpr const char* kNameFont = "default";
constexpr const char* kNotAvailable = "N/A";
constexpr const char* kCutMark = "...";
const engine::Vec2 kCentre(0.5f, 0.5f);
const engine::Vec2 kMiddleLeft(0.0f, 0.5f);
const engine::Size kNameShadowOffset(2.0f, -2.0f);

// The bytes a UTF-8 character takes from its first byte; 1 for a byte that starts none, so
// a broken text still advances.
std::size_t CharacterBytes(unsigned char lead) {
    // Tested from the highest bound down, because each lower bound also lets the longer leads
    // through: 0xEA fails the first test, passes the second and gives 3.
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

// The whole characters of text that fit in `budget` bytes.
std::string WholeCharactersWithin(const std::string& text, std::size_t budget) {
    // Drops the stray bytes first, so every character counted below is whole.
    const std::string whole = CMyFormat::UTF8_Cut(text.c_str(), static_cast<int>(text.size()));
    std::size_t end = 0;
    while (end < whole.size()) {
        const std::size_t next = end + CharacterBytes(static_cast<unsigned char>(whole[end]));
        // A character counts only if its end stays within the budget. With 21 bytes, seven
        // three-byte characters fit exactly; one Latin letter followed by seven of them stops
        // after six, at byte 19.
        if (next > budget) {
            break;
        }
        end = next;
    }
    return whole.substr(0, end);
}

engine::ui::Widget* Cell(engine::ui::Widget* row, int tag) {
    return row ? dynamic_cast<engine::ui::Widget*>(row->getChildByTag(tag)) : nullptr;
}

void AddNumberLabel(engine::ui::Widget* cell, const std::string& text, float scale,
                    bool fromMiddleLeft) {
    if (!cell) {
        return;
    }
    engine::Label* label = engine::Label::createWithBMFont(kNumberFont, text);
    if (!label) {
        return;
    }
    // One anchor serves as the point in the cell and as the label's own anchor, so a score starts
    // at the cell's left edge and grows to the right, while a rank spreads evenly from the middle.
    const engine::Vec2& anchor = fromMiddleLeft ? kMiddleLeft : kCentre;
    RankingScene::SetTextProperties(
        label, cell, scale, engine::Color3B::WHITE, anchor, anchor,
        fromMiddleLeft ? engine::TextHAlignment::LEFT : engine::TextHAlignment::CENTER,
        engine::TextVAlignment::CENTER);
}

void AddNotAvailable(engine::ui::Widget* cell) {
    // The plain scale is used even in a row drawn with the large style.
    AddNumberLabel(cell, kNotAvailable, kPlainRowStyle.numberScale, false);
}

void AddNameLabel(engine::ui::Widget* cell, const std::string& name, float fontSize) {
    if (!cell) {
        return;
    }
    const engine::Size box = cell->getContentSize();
    engine::Label* label =
        SetDefaultFont(name, kNameFont, fontSize, box, engine::TextHAlignment::LEFT,
                       engine::TextVAlignment::CENTER);
    // 21 bytes of Latin letters and the cut mark are wider than the cell.
    KeepOnOneLine(label);
    label->enableShadow(engine::Color4B::BLACK, kNameShadowOffset);
    RankingScene::SetTextProperties(label, cell, 1.0f, engine::Color3B::WHITE, kCentre, kCentre,
                                    engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
}

// The score as a number for the comma grouping; a text that is no number shows as it is.
std::string ScoreText(const std::string& score) {
    char* end = nullptr;
    const long value = std::strtol(score.c_str(), &end, 10);
    // The whole text must be a number: "12a" leaves end at the "a" and is shown unchanged. The
    // range is tested before the cast because long can be wider than int.
    if (end == score.c_str() || *end != '\0' || value > INT_MAX || value < INT_MIN) {
        return score;
    }
    return AddComma(static_cast<int>(value));
}

}  // namespace

std::string RankingDisplayName(const std::string& hexName) {
    const std::string name = CMyEncoding::HexStr2CharStr(hexName.c_str());
    if (name.size() <= kNameShownBytes) {
        return name;
    }
    // The mark comes on top of the budget, so a shortened name takes up to 24 bytes.
    return WholeCharactersWithin(name, kNameShownBytes) + kCutMark;
}

void FillRankingRow(engine::ui::Widget* row, const CRanking& entry, const RankRowStyle& style) {
    if (entry.GetRank().empty()) {
        AddNotAvailable(Cell(row, RankingScene::kRankCellTag));
    } else {
        AddNumberLabel(Cell(row, RankingScene::kRankCellTag), entry.GetRank(), style.numberScale,
                       false);
    }
    if (entry.GetScore().empty()) {
        AddNotAvailable(Cell(row, RankingScene::kScoreCellTag));
    } else {
        AddNumberLabel(Cell(row, RankingScene::kScoreCellTag), ScoreText(entry.GetScore()),
                       style.numberScale, true);
    }
    const std::string name = RankingDisplayName(entry.GetUserName());
    // The decoded name is tested, not the hexadecimal text.
    if (name.empty()) {
        AddNotAvailable(Cell(row, RankingScene::kNameCellTag));
    } else {
        AddNameLabel(Cell(row, RankingScene::kNameCellTag), name, style.nameFontSize);
    }
}

void FillNotAvailableRow(engine::ui::Widget* row) {
    for (int tag :
         {RankingScene::kRankCellTag, RankingScene::kScoreCellTag, RankingScene::kNameCellTag}) {
        AddNotAvailable(Cell(row, tag));
    }
}

}  // namespace game
