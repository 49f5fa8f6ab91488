/*
 * Checks how the board is filled when play starts: at random, from the arranged table, with start
 * bombs, or with both. Items are equipped and the time source is fixed before Start, because the
 * deal happens there; the pieces are then read back cell by cell. Colours are compared through the
 * layer's permutation, which maps the colour numbers of a table to the types dealt in this game.
 * The last test needs no screen and checks piece creation and picture paths directly.
 */
#include <set>

#include "PlayFixture.h"
#include "app/AppClock.h"
#include "engine/scene/Director.h"
#include "state/Globals.h"

using namespace game;

namespace {

class Deal : public PlayFixture {};

TEST_F(Deal, RandomDealUsesTheFirstThreeColoursAndHasAMove) {
    for (std::int64_t seed : {1419000000, 1419000001, 1419000002, 1419000003}) {
        // The deal draws on the time source, so a fixed second makes it repeatable. The lambda
        // copies the seed and stays valid after the loop variable is gone.
        SetTimeSecondsSource([seed] { return seed; });
        Start();
        const auto& perm = Layer()->GetColourPermutation();
        EXPECT_EQ(std::set<int>(perm.begin(), perm.end()), (std::set<int>{0, 1, 2, 3, 4}));
        // Only the first three entries of the permutation may appear on a random board.
        const std::set<int> allowed = {perm[0], perm[1], perm[2]};
        bool pair = false;
        for (int c = 0; c < kBoardColumns; ++c) {
            for (int r = 0; r < kBoardRows; ++r) {
                EXPECT_EQ(allowed.count(TypeAt(c, r)), 1u) << c << "," << r;
                for (int dc = -1; dc <= 1; ++dc) {
                    for (int dr = -1; dr <= 1; ++dr) {
                        const int oc = c + dc;
                        const int orow = r + dr;
                        // Leaves out the cell itself and neighbours off the board. Diagonals
                        // count, so cell (0,0) is compared with (1,0), (0,1) and (1,1).
                        if ((dc || dr) && oc >= 0 && oc < kBoardColumns && orow >= 0 &&
                            orow < kBoardRows) {
                            pair = pair || TypeAt(c, r) == TypeAt(oc, orow);
                        }
                    }
                }
            }
        }
        EXPECT_TRUE(pair) << "seed " << seed;
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Deal, ArrangedBoardWithStartBombsHasExactlyItsThreeBombs) {
    Equip(6);
    Equip(2);
    Start();
    const auto& perm = Layer()->GetColourPermutation();
    // Indexed [row][column]. Values below 10 are positions in the permutation, the others are bomb
    // types: table[1][2] is a bomb of type 10 at column 2, row 1.
    const int table[6][5] = {{0, 0, 0, 0, 0}, {0, 1, 10, 1, 0}, {0, 1, 11, 1, 0},
                             {0, 1, 1, 1, 0}, {0, 1, 11, 1, 0}, {0, 0, 0, 0, 0}};
    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardColumns; ++c) {
            const int v = table[r][c];
            const GameObject* piece = Layer()->GetPiece(c, r);
            ASSERT_NE(piece, nullptr);
            if (v >= 10) {
                EXPECT_EQ(piece->GetType(), v);
                EXPECT_EQ(piece->GetList(), GameObject::kBombPictureSet);
                EXPECT_EQ(piece->GetObjectScore(), v == 10 ? 15000 : 45000);
            } else {
                EXPECT_EQ(piece->GetType(), perm[static_cast<size_t>(v)]) << c << "," << r;
                EXPECT_EQ(piece->GetObjectScore(), 5000);
            }
        }
    }
}

TEST_F(Deal, ArrangedBoardAloneFollowsItsTable) {
    Equip(6);
    Start();
    const auto& perm = Layer()->GetColourPermutation();
    EXPECT_EQ(TypeAt(0, 0), perm[0]);
    EXPECT_EQ(TypeAt(1, 1), perm[1]);
    EXPECT_EQ(TypeAt(2, 2), perm[2]);
    // Without start bombs the layout itself differs: this cell holds perm[2] here but perm[1] in
    // the table of the test above.
    EXPECT_EQ(TypeAt(2, 3), perm[2]);
    EXPECT_EQ(TypeAt(3, 4), perm[1]);
    EXPECT_EQ(TypeAt(4, 5), perm[0]);
}

TEST_F(Deal, StartBombsAloneAreOneTenAndTwoElevensOnThreeCells) {
    Equip(2);
    for (std::int64_t seed : {1419000000, 1419000100, 1419000200}) {
        SetTimeSecondsSource([seed] { return seed; });
        Start();
        // A multiset keeps both bombs of type 11; a plain set would merge them and hide a missing
        // one.
        std::multiset<int> bombs;
        for (int c = 0; c < kBoardColumns; ++c) {
            for (int r = 0; r < kBoardRows; ++r) {
                const GameObject* piece = Layer()->GetPiece(c, r);
                if (piece->IsBomb()) {
                    bombs.insert(piece->GetType());
                    EXPECT_EQ(piece->GetList(), GameObject::kBombPictureSet);
                }
            }
        }
        EXPECT_EQ(bombs, (std::multiset<int>{10, 11, 11})) << "seed " << seed;
        engine::Director::getInstance()->reset();
    }
}

TEST_F(Deal, PiecesAreAnchoredAtTheirCellCentres) {
    Start();
    for (int c = 0; c < kBoardColumns; ++c) {
        for (int r = 0; r < kBoardRows; ++r) {
            const GameObject* piece = Layer()->GetPiece(c, r);
            // A freshly dealt piece already stands at its cell's screen position, with its target
            // equal to that cell.
            EXPECT_EQ(piece->getPosition(),
                      SetScreenXY(static_cast<float>(c), static_cast<float>(r)));
            EXPECT_EQ(piece->GetTargetX(), c);
            EXPECT_EQ(piece->GetTargetY(), r);
        }
    }
}

// Colours run from 0 to 4, so 5 and -1 give null. In the bomb path the type is reduced by 10: 13
// becomes object_bomb_3.
TEST(GameObjectPictures, KindsOutsideTheColoursGiveNoPiece) {
    EXPECT_EQ(GameObject::Create(0, 5, 0, 0), nullptr);
    EXPECT_EQ(GameObject::Create(0, -1, 0, 0), nullptr);
    EXPECT_EQ(GameObject::PicturePath(4, 2), "android/textures/object_2.png");
    EXPECT_EQ(GameObject::PicturePath(5, 2), "android/textures/object_s_2.png");
    EXPECT_EQ(GameObject::PicturePath(8, 13), "android/textures/object_bomb_3.png");
}

}  // namespace
