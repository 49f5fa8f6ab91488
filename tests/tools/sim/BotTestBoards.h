#pragma once

#include <string>
#include <vector>

#include "tools/sim/BotSearch.h"

// Boards for the bot's tests, written as six rows from the top, five characters each:
// "0" to "4" a star of that colour (score 5000), "A" to "D" a bomb of type 10 to 13 (its
// bomb score), "." an empty cell.
inline BotBoard BoardFromRows(const std::vector<std::string>& rows) {
    static constexpr int kBombScores[] = {15000, 45000, 75000, 105000};
    BotBoard board = {};
    for (int row = 0; row < SimState::kRows; ++row) {
        for (int column = 0; column < SimState::kColumns; ++column) {
            const char c = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            if (c >= '0' && c <= '4') {
                board[column][row] = SimCell{c - '0', 0, 5000, 0};
            } else if (c >= 'A' && c <= 'D') {
                board[column][row] = SimCell{10 + (c - 'A'), 8, kBombScores[c - 'A'], 0};
            }
        }
    }
    return board;
}

// No two like stars are neighbours, diagonals included: colour (column + 2 row) mod 5.
inline std::vector<std::string> MovelessRows() {
    std::vector<std::string> rows;
    for (int row = 0; row < SimState::kRows; ++row) {
        std::string line;
        for (int column = 0; column < SimState::kColumns; ++column) {
            line += static_cast<char>('0' + (column + 2 * row) % 5);
        }
        rows.push_back(line);
    }
    return rows;
}
