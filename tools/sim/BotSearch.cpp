/*
 * Finds the bot's next move on a board snapshot by exhaustive but budgeted search. FindBestMove
 * first offers the press of each bomb, valued by following its chain reaction, then lets a
 * depth-first search trace paths of equal pieces from each ordinary piece. Each path of two or
 * more cells is offered as a chain, and also as a loop when its ends touch. All offers meet in one
 * running best, compared by value per touch event, so a short cheap move can beat a long rich one.
 * Values are in tenths of a point throughout.
 */
#include "tools/sim/BotSearch.h"

#include <algorithm>
#include <array>

#include "play/BombTable.h"

using game::BombBlast;

namespace {

constexpr int kColumns = SimState::kColumns;
constexpr int kRows = SimState::kRows;
// Piece types from this number up are bombs, and lower ones are ordinary pieces.
constexpr int kFirstBombType = 10;
// Stands in for each piece a future bomb may hit, as the pieces lying there by then are unknown:
// 5000 tenths, or 500 points.
constexpr int kOrdinaryPieceScore = 5000;
// A bomb is worth only part of its later blast now: the board will have changed by then.
constexpr double kBombPotentialShare = 0.6;
// A coin is worth this many tenths of a point to the bot.
constexpr int kScorePerMoney = 20;

bool Inside(int column, int row) {
    return column >= 0 && column < kColumns && row >= 0 && row < kRows;
}

bool IsBomb(const SimCell& cell) {
    return cell.type >= kFirstBombType;
}

// True for the eight neighbours, diagonals included, and false for a cell compared with itself.
bool Adjacent(BotCell a, BotCell b) {
    const int dc = a.column - b.column;
    const int dr = a.row - b.row;
    return !(dc == 0 && dr == 0) && dc >= -1 && dc <= 1 && dr >= -1 && dr <= 1;
}

// The cells a blast reaches in the open.
int BlastCellsOf(BombBlast blast) {
    switch (blast) {
        case BombBlast::Cross:
            return 4;
        case BombBlast::Ring:
            return 8;
        case BombBlast::ThreeRows:
            return 15;
        case BombBlast::WholeBoard:
            break;
    }
    // A whole-board blast reaches every cell but the bomb's own.
    return kColumns * kRows - 1;
}

long long CellWorth(const SimCell& cell) {
    return cell.score + static_cast<long long>(cell.money) * kScorePerMoney;
}

// The blast cells of one bomb in the game's order.
std::vector<BotCell> BlastCells(const BotBoard& board, BotCell bomb, BotCell firstBomb) {
    // The bomb's cell must hold a piece, since it is dereferenced without a check.
    const int u = bomb.column;
    const int v = bomb.row;
    std::vector<BotCell> cells;
    const game::BombKind* kind = game::FindBombKind(board[u][v]->type);
    // A type missing from the bomb table is treated as a whole-board bomb.
    const BombBlast blast = kind ? kind->blast : BombBlast::WholeBoard;
    if (blast == BombBlast::Cross) {
        cells = {{u - 1, v}, {u + 1, v}, {u, v - 1}, {u, v + 1}};
    } else if (blast == BombBlast::Ring) {
        cells = {{u - 1, v}, {u - 1, v - 1}, {u + 1, v - 1}, {u, v - 1},
                 {u + 1, v}, {u - 1, v + 1}, {u + 1, v + 1}, {u, v + 1}};
    } else if (blast == BombBlast::ThreeRows) {
        // At the top or bottom edge the band shifts inwards so that it still covers three rows:
        // for v = 0 the middle becomes 1 and rows 0 to 2 are hit.
        const int middle = v == 0 ? 1 : v == kRows - 1 ? kRows - 2 : v;
        for (int row = middle - 1; row <= middle + 1; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                cells.push_back({column, row});
            }
        }
    } else {
        for (int column = 0; column < kColumns; ++column) {
            for (int row = 0; row < kRows; ++row) {
                // Leaves out the bomb that was pressed, not the one exploding now. A whole-board
                // bomb set off by another therefore lists its own cell as well.
                if (!(BotCell{column, row} == firstBomb)) {
                    cells.push_back({column, row});
                }
            }
        }
    }
    // The cross and ring offsets can point off the board, and BlastOf indexes the board with these
    // cells unchecked.
    std::erase_if(cells, [](BotCell c) { return !Inside(c.column, c.row); });
    return cells;
}

// Depth-first search over paths of one piece type. The best move carries over from one From call
// to the next, while path, taken cells, worth and budget start afresh. Board and limits are held
// by reference and must outlive the search.
class PathSearch {
public:
    PathSearch(const BotBoard& board, const BotSearchLimits& limits)
        : m_board(board), m_limits(limits) {}

    // Tries the paths from one start, at most `budget` of them.
    void From(BotCell start, int budget) {
        m_pathsLeft = budget;
        m_path.assign(1, start);
        m_taken = {};
        m_taken[start.column][start.row] = true;
        m_worth = CellWorth(*m_board[start.column][start.row]);
        Extend();
    }

    bool OutOfBudget() const { return m_pathsLeft <= 0; }
    const BotMove& Best() const { return m_best; }
    void Offer(const BotMove& move) {
        if (Better(move, m_best)) {
            m_best = move;
        }
    }

private:
    // Cross-multiplying keeps the comparison in integers and is valid because TouchEvents is at
    // least 1. With 30000 over 4 events against 40000 over 6, 180000 > 160000, so the cheaper move
    // wins. On a tie the earlier offer stays. An empty best is handled apart, so that even a move
    // worth 0 replaces it.
    static bool Better(const BotMove& a, const BotMove& b) {
        if (b.kind == BotMove::Kind::kNone) {
            return a.kind != BotMove::Kind::kNone;
        }
        // More per touch event; a.value / a.events > b.value / b.events without division.
        return a.value * b.TouchEvents() > b.value * a.TouchEvents();
    }

    // Uses up one path of the budget, offers the current path, then tries each free neighbour of
    // the same type. The start cell on its own counts as a path too, although it is too short to
    // offer.
    void Extend() {
        --m_pathsLeft;
        const int length = static_cast<int>(m_path.size());
        if (length >= 2) {
            OfferChain(length);
        }
        if (length >= 3 && Adjacent(m_path.back(), m_path.front())) {
            OfferLoop(length);
        }
        // Checked after the offers, so the path that spends the last of the budget still counts.
        if (length >= m_limits.longestChain || OutOfBudget()) {
            return;
        }
        const BotCell last = m_path.back();
        const int type = m_board[last.column][last.row]->type;
        for (int dc = -1; dc <= 1; ++dc) {
            for (int dr = -1; dr <= 1; ++dr) {
                const BotCell next{last.column + dc, last.row + dr};
                if ((dc == 0 && dr == 0) || !Inside(next.column, next.row) ||
                    m_taken[next.column][next.row]) {
                    continue;
                }
                const std::optional<SimCell>& cell = m_board[next.column][next.row];
                if (!cell || cell->type != type) {
                    continue;
                }
                // Cell, path and worth are changed before the recursion and restored after it, so
                // each neighbour is tried from the same state. The budget check comes after the
                // restoring.
                m_taken[next.column][next.row] = true;
                m_path.push_back(next);
                m_worth += CellWorth(*cell);
                Extend();
                m_worth -= CellWorth(*cell);
                m_path.pop_back();
                m_taken[next.column][next.row] = false;
                if (OutOfBudget()) {
                    return;
                }
            }
        }
    }

    // The bonus factor counts tenths of the worth. Five pieces worth 25000 together have factor 3,
    // giving 25000 + 7500 = 32500.
    long long ChainValue(int length) const {
        return m_worth + m_worth * ChainBonusFactor(length) / 10;
    }

    void OfferChain(int length) {
        BotMove move;
        move.kind = BotMove::Kind::kChain;
        move.path = m_path;
        // A long chain leaves a collector worth 15000 or more on the board.
        move.value = ChainValue(length) + (length >= 5 ? 15000 : 0);
        Offer(move);
    }

    // A loop earns its chain value now plus a share of what its bomb may earn later. For a ring
    // blast the pieces count 8 * 5000 = 40000; the bomb's own score is added before 60 percent is
    // taken.
    void OfferLoop(int length) {
        const game::BombKind& bomb = game::BombKindForLoop(length);
        const long long later =
            bomb.scoreTenfold +
            static_cast<long long>(BlastCellsOf(bomb.blast)) * kOrdinaryPieceScore;
        BotMove move;
        move.kind = BotMove::Kind::kLoop;
        move.path = m_path;
        move.value = ChainValue(length) + static_cast<long long>(later * kBombPotentialShare);
        Offer(move);
    }

    const BotBoard& m_board;
    const BotSearchLimits& m_limits;
    std::vector<BotCell> m_path;
    std::array<std::array<bool, kRows>, kColumns> m_taken = {};
    // Sum of CellWorth over m_path, kept up to date step by step instead of being added up for
    // each path.
    long long m_worth = 0;
    int m_pathsLeft = 0;
    BotMove m_best;
};

}  // namespace

// A chain of 4 cells takes one down, three moves and one up, so 5 events. A loop of 4 needs one
// more move back to the start, so 6. The 1 for no move keeps the result positive for the
// comparison in Better.
int BotMove::TouchEvents() const {
    switch (kind) {
        case Kind::kNone:
            return 1;
        case Kind::kBomb:
            return 2;
        case Kind::kChain:
            return static_cast<int>(path.size()) + 1;
        case Kind::kLoop:
            return static_cast<int>(path.size()) + 2;
    }
    return 1;
}

int ChainBonusFactor(int chainLength) {
    static constexpr std::array<int, 15> kFactors = {0,  0,  0,  1,  2,  3,  5, 8,
                                                     12, 14, 16, 18, 20, 22, 24};
    // Clamping keeps the index inside the 15 entries: negative lengths read entry 0 and lengths
    // above 14 read the last.
    return kFactors[static_cast<std::size_t>(std::clamp(chainLength, 0, 14))];
}

std::vector<BotCell> BlastOf(const BotBoard& board, BotCell pressed) {
    std::vector<BotCell> bombs{pressed};
    std::vector<BotCell> removed;
    const auto contains = [](const std::vector<BotCell>& cells, BotCell cell) {
        return std::find(cells.begin(), cells.end(), cell) != cells.end();
    };
    // Bombs reached by a blast join the list and add their own blasts.
    for (std::size_t i = 0; i < bombs.size(); ++i) {
        for (BotCell cell : BlastCells(board, bombs[i], pressed)) {
            const std::optional<SimCell>& piece = board[cell.column][cell.row];
            if (!piece) {
                continue;
            }
            if (IsBomb(*piece)) {
                // Each bomb joins once, so two bombs within each other's blast do not set each
                // other off for ever.
                if (!contains(bombs, cell)) {
                    bombs.push_back(cell);
                }
                if (!contains(removed, cell) && !(cell == pressed)) {
                    removed.push_back(cell);
                }
            } else if (!contains(removed, cell)) {
                removed.push_back(cell);
            }
        }
    }
    // The pressed bomb was held back above, so it lands here once and last.
    removed.push_back(pressed);
    return removed;
}

BotMove FindBestMove(const BotBoard& board, const BotSearchLimits& limits) {
    PathSearch search(board, limits);
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            const std::optional<SimCell>& cell = board[column][row];
            if (!cell) {
                continue;
            }
            if (IsBomb(*cell)) {
                BotMove press;
                press.kind = BotMove::Kind::kBomb;
                press.path = {{column, row}};
                // BlastOf returns only occupied cells, the pressed bomb among them, so each can be
                // dereferenced. The bomb's own worth counts towards the press.
                for (BotCell hit : BlastOf(board, {column, row})) {
                    press.value += CellWorth(*board[hit.column][hit.row]);
                }
                search.Offer(press);
            }
        }
    }
    // Each start gets its share of the budget, so that no corner of the board goes unseen.
    const int perStart = std::max(1, limits.pathBudget / (kColumns * kRows));
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            const std::optional<SimCell>& cell = board[column][row];
            // Bombs are no starting points, and as a path keeps to the type of its start, none can
            // join one later.
            if (cell && !IsBomb(*cell)) {
                search.From({column, row}, perStart);
            }
        }
    }
    // The kind stays kNone when the board has no bomb and the search found no two touching pieces
    // of one type.
    return search.Best();
}
