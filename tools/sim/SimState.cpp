/*
 * Builds the JSON text of a game state by plain string concatenation. FormatStateJson opens an
 * object and appends one field after another, with the permutation and the board rendered to text
 * first and the two clock values passed through FormatTenths.
 */
#include "tools/sim/SimState.h"

#include <cmath>
#include <cstdio>

namespace {

// The value goes in verbatim, without quotes or escaping, so it must already be valid JSON such as
// 600, true or [1,2].
void AppendField(std::string& out, const char* key, const std::string& value) {
    // The caller starts `out` with the single character "{", so a length of 1 means no field has
    // been written yet and no comma is due.
    if (out.size() > 1) {
        out += ',';
    }
    out += '"';
    out += key;
    out += "\":";
    out += value;
}

void AppendField(std::string& out, const char* key, int value) {
    AppendField(out, key, std::to_string(value));
}

void AppendField(std::string& out, const char* key, bool value) {
    // The explicit std::string matters: a bare const char* converts to bool in preference to
    // std::string, so this overload would call itself without end.
    AppendField(out, key, std::string(value ? "true" : "false"));
}

std::string CellJson(const std::optional<SimCell>& cell) {
    if (!cell) {
        return "null";
    }
    return "[" + std::to_string(cell->type) + "," + std::to_string(cell->pictureSet) + "," +
           std::to_string(cell->score) + "," + std::to_string(cell->money) + "]";
}

std::string BoardJson(const SimState& state) {
    std::string out = "[";
    for (int column = 0; column < SimState::kColumns; ++column) {
        out += column > 0 ? ",[" : "[";
        for (int row = 0; row < SimState::kRows; ++row) {
            if (row > 0) {
                out += ',';
            }
            out += CellJson(state.board[column][row]);
        }
        out += ']';
    }
    return out + "]";
}

std::string PermJson(const SimState& state) {
    std::string out = "[";
    for (std::size_t i = 0; i < state.perm.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += std::to_string(state.perm[i]);
    }
    return out + "]";
}

}  // namespace

std::string FormatTenths(float tenths) {
    // JSON has no notation for infinity or NaN, so either is written as 0.
    if (!std::isfinite(tenths)) {
        return "0";
    }
    // The largest finite float has 39 digits before the point; with sign, point, two decimals and
    // terminator that is 44 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(tenths));
    std::string out = text;
    // "%.2f" always writes a point, so the trimming stops there at the latest: 599.50 becomes
    // 599.5, while 600.00 becomes "600." and then 600, keeping its own zeros.
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') {
        out.pop_back();
    }
    // A tiny negative such as -0.001 rounds to "-0.00" and is trimmed to "-0".
    return out == "-0" ? "0" : out;
}

std::string FormatStateJson(const SimState& state) {
    std::string out = "{";
    AppendField(out, "score", state.score);
    AppendField(out, "shownScore", state.shownScore);
    AppendField(out, "money", state.money);
    AppendField(out, "moneyGap", state.moneyGap);
    AppendField(out, "exp", state.exp);
    AppendField(out, "combo", state.combo);
    AppendField(out, "bombs", state.bombs);
    AppendField(out, "remain", FormatTenths(state.remainTenths));
    AppendField(out, "limit", FormatTenths(state.limitTenths));
    AppendField(out, "busy", state.busy);
    AppendField(out, "resolving", state.resolving);
    AppendField(out, "timeUp", state.timeUp);
    AppendField(out, "gameOver", state.gameOver);
    AppendField(out, "finished", state.finished);
    AppendField(out, "perm", PermJson(state));
    AppendField(out, "board", BoardJson(state));
    return out + "}";
}
