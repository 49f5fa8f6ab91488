/*
 * Checks the play arithmetic that needs no running game: cells to screen positions and back, chain
 * length to bonuses, and time left to colour gap. The functions are called directly with fixed
 * inputs, mostly from tables placed around the points where a result changes. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include "play/BoardGeometry.h"
#include "play/ChainBonusTable.h"
#include "play/ColourVariety.h"

using namespace game;

namespace {

// Cells are 144 apart with the first centre at 72, so column 4 lies at 72 + 4 * 144 = 648. Rows
// run the other way: row 0 has the highest y, 792, and row 5 the lowest, 792 - 5 * 144 = 72.
TEST(BoardGeometry, CellCentresAndTheRowAboveTheBoard) {
    EXPECT_FLOAT_EQ(SetScreenX(0), 72.0f);
    EXPECT_FLOAT_EQ(SetScreenX(4), 648.0f);
    EXPECT_FLOAT_EQ(SetScreenY(0), 792.0f);
    EXPECT_FLOAT_EQ(SetScreenY(5), 72.0f);
    EXPECT_FLOAT_EQ(SetScreenY(-1), 936.0f);
}

// A hit lies within 50 of a centre: 22 to 122 is cell 0, 166 to 266 is cell 1, and the strip
// between gives -1. GetBoardY numbers from the low end, so 72 is row 0 here although SetScreenY
// places row 5 there.
TEST(BoardGeometry, OnlyTheInnerHundredOfACellHitsIt) {
    const struct {
        float v;
        int cell;
    } cases[] = {
        {0.0f, -1},   {21.9f, -1},  {22.0f, 0},   {72.0f, 0},   {122.0f, 0},
        {123.0f, -1}, {144.0f, -1}, {165.0f, -1}, {166.0f, 1},  {266.0f, 1},
        {267.0f, -1}, {698.0f, 4},  {699.0f, -1}, {719.0f, -1}, {720.0f, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetBoardX(c.v), c.cell) << "v = " << c.v;
        EXPECT_EQ(GetBoardY(c.v), c.cell) << "v = " << c.v;
    }
}

// The values stop growing at length 14; 15 and 30 return the same row.
TEST(ChainBonusTable, FactorsExperienceAndMoneyByLength) {
    const struct {
        int length;
        ChainBonus bonus;
    } cases[] = {
        {2, {0, 10, 10}},    {3, {1, 10, 10}},    {4, {2, 20, 10}},    {5, {3, 30, 30}},
        {6, {5, 30, 30}},    {7, {8, 40, 40}},    {8, {12, 40, 40}},   {9, {14, 40, 60}},
        {10, {16, 50, 60}},  {11, {18, 60, 80}},  {12, {20, 70, 80}},  {13, {22, 80, 100}},
        {14, {24, 90, 100}}, {15, {24, 90, 100}}, {30, {24, 90, 100}},
    };
    for (const auto& c : cases) {
        const ChainBonus got = ChainBonusFor(c.length);
        EXPECT_EQ(got.factor, c.bonus.factor) << c.length;
        EXPECT_EQ(got.expTenfold, c.bonus.expTenfold) << c.length;
        EXPECT_EQ(got.moneyTenfold, c.bonus.moneyTenfold) << c.length;
    }
}

// Each band includes its lower bound: 85.0 gives 1 and 84.9 gives 0. The item only lifts a gap of
// 0 to 1.
TEST(ColourVariety, BandsOfTimeLeftWithAndWithoutTheColourItem) {
    const struct {
        float percent;
        int gap;
        int gapWithItem;
    } cases[] = {
        {100.0f, 2, 2}, {90.0f, 2, 2}, {89.9f, 1, 1}, {85.0f, 1, 1}, {84.9f, 0, 1}, {80.0f, 0, 1},
        {75.0f, 0, 1},  {74.9f, 1, 1}, {65.0f, 1, 1}, {64.9f, 2, 2}, {55.0f, 2, 2}, {54.9f, 1, 1},
        {45.0f, 1, 1},  {44.9f, 2, 2}, {35.0f, 2, 2}, {34.9f, 1, 1}, {25.0f, 1, 1}, {24.9f, 2, 2},
        {15.0f, 2, 2},  {14.9f, 0, 1}, {0.0f, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColourGapFor(c.percent, false), c.gap) << c.percent;
        EXPECT_EQ(ColourGapFor(c.percent, true), c.gapWithItem) << c.percent;
    }
}

}  // namespace
