#pragma once

#include <string>

namespace engine::ui {
class Widget;
}  // namespace engine::ui

namespace game {

class CRanking;

// How one ranking row draws its texts: the scale of the rank and score labels and the size
// of the name's system font. The lists use the plain style; the player's own area uses the
// large one when the player has a rank that week.
struct RankRowStyle {
    float numberScale;
    float nameFontSize;
};
inline constexpr RankRowStyle kPlainRowStyle{0.5f, 32.0f};
inline constexpr RankRowStyle kLargeRowStyle{0.6f, 40.0f};

// The most bytes of a name shown whole; a longer name is cut to whole characters within
// this many bytes and "..." is added.
inline constexpr std::size_t kNameShownBytes = 21;

// The display name of an entry's hexadecimal name: its bytes decoded, cut as above.
std::string RankingDisplayName(const std::string& hexName);

// Fills a row's cells 0 (rank, centred), 1 (score with thousands commas, from the cell's
// middle left) and 2 (the name in the system font, left-aligned, with a black shadow). A
// field the entry does not carry shows "N/A" in its cell.
void FillRankingRow(engine::ui::Widget* row, const CRanking& entry, const RankRowStyle& style);
// "N/A" in the three cells.
void FillNotAvailableRow(engine::ui::Widget* row);

}  // namespace game
