#pragma once

// A bar that shows a percentage of its picture: from the left edge (Direction::LEFT) or
// from the right edge (Direction::RIGHT). The picture is cut, not squeezed. Its content
// size is the picture's unless ignoreContentAdaptWithSize(false) was called.

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& textureFile, float percent = 0.0f);
    static LoadingBar* create(const std::string& textureFile, Direction direction,
                              float percent = 0.0f);
    LoadingBar();
    ~LoadingBar() override;
    bool init() override;
    std::string getDescription() const override { return "LoadingBar"; }

    // False (logged) when the file cannot be loaded.
    bool loadTexture(const std::string& textureFile);
    const std::string& getTextureFile() const { return _textureFile; }
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return _percent; }

    Size getVirtualRendererSize() const override;
    Sprite* getVirtualRenderer() const { return _renderer.get(); }

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onSizeChanged() override;

private:
    void updateBar();

    RefPtr<Sprite> _renderer;
    std::string _textureFile;
    Size _textureSize;
    Direction _direction = Direction::LEFT;
    float _percent = 100.0f;
};

}  // namespace engine::ui
