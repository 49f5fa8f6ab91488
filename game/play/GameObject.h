#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/nodes/Sprite.h"

namespace game {

// The number of star colours: a star's type is its colour, 0 to kPieceColours - 1.
inline constexpr int kPieceColours = 5;

// One piece of the board: a star of one of the kPieceColours colours (type 0 to 4) or a bomb
// (type 10 to 13). Pieces are children of the board node, which owns them; the game screen's lists
// hold plain pointers that are dropped together with the pieces.
//
// Picture sets: an even set shows the plain picture of its colour, the odd set above it the
// highlighted one. Sets 0/1 are an ordinary star, 2/3, 4/5 and 6/7 collectors of chains of
// 5 to 7, 8 to 11 and 12 or more (plain pictures too), set 8 a bomb.
class GameObject : public engine::Sprite {
public:
    static constexpr int kBombPictureSet = 8;
    static constexpr int kFirstBombType = 10;

    // A piece of picture (pictureSet, kind) for cell (column, row): kind is the colour for
    // sets 0 to 7 and the bomb number for set 8 (the caller then sets type 10 + kind).
    // Null for a kind outside 0 to 4 or a picture that cannot be loaded.
    static GameObject* Create(int pictureSet, int kind, int column, int row);
    static GameObject* Create(int pictureSet, int kind);
    static GameObject* Create(const char* path);

    // The picture of (pictureSet, type), type being a colour 0 to 4 or a bomb type 10 to 14.
    static std::string PicturePath(int pictureSet, int type);

    ~GameObject() override;

    // Board positions the piece passes through when it is swept into a collector.
    std::vector<engine::Vec2>& GetPath() { return m_path; }
    const std::vector<engine::Vec2>& GetPath() const { return m_path; }

    // Game money carried, tenfold.
    void SetHaveMoney(int tenfold) { m_moneyTenfold = tenfold; }
    int GetHaveMoney() const { return m_moneyTenfold; }
    void SetList(int pictureSet) { m_pictureSet = pictureSet; }
    int GetList() const { return m_pictureSet; }
    // Worth when cleared, in tenths of a shown point.
    void SetObjectScore(int tenths) { m_scoreTenths = tenths; }
    int GetObjectScore() const { return m_scoreTenths; }
    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }
    bool IsBomb() const { return m_type >= kFirstBombType; }
    void SetTargetX(int column) { m_column = column; }
    int GetTargetX() const { return m_column; }
    void SetTargetY(int row) { m_row = row; }
    int GetTargetY() const { return m_row; }
    void SetTargetXY(int column, int row) {
        m_column = column;
        m_row = row;
    }
    // Survives the clear in progress (a collector, or the star turning into a bomb).
    void SetIgnore(bool ignore) { m_ignore = ignore; }
    bool GetIgnore() const { return m_ignore; }
    // Start delay of the piece's next animation.
    void SetDelayTime(float seconds) { m_delaySeconds = seconds; }
    float GetDelayTime() const { return m_delaySeconds; }

private:
    std::vector<engine::Vec2> m_path;
    int m_moneyTenfold = 0;
    int m_pictureSet = 0;
    int m_scoreTenths = 0;
    int m_type = 0;
    int m_column = 0;
    int m_row = 0;
    bool m_ignore = false;
    float m_delaySeconds = 0.0f;
};

}  // namespace game
