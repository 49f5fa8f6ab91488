#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Scene;
}  // namespace engine

// The first screen of `quorvane --scene shell-check`: shows the start-up state through the
// game's own helpers and generated assets, so that a screenshot or a window proves the shell
// works before the logo screen exists. The design area is outlined, a title and the window
// metrics stand in labels, a button counts its presses with the click sound, and the player
// is signed in through the host the way the title screen will do it (start the sign-in,
// poll the host's flags every 0.1 s, show who signed in). The back key leaves through
// EndGame().
class ShellCheckScene : public engine::Layer {
public:
    // The counting button, as scripts find it.
    static constexpr const char* kPressButtonName = "press_button";
    static constexpr int kPressButtonTag = 10;

    static engine::Scene* createScene();
    static ShellCheckScene* create();

    bool init() override;

private:
    void AddBackground();
    void AddDesignAreaOutline();
    void AddTitleAndMetrics();
    void AddPressButton();
    void AddBackKey();
    void StartSignIn();
    void CheckSignIn(float dt);
    void ShowPressCount();

    engine::Label* m_pressLabel = nullptr;
    engine::Label* m_signInLabel = nullptr;
    int m_pressCount = 0;
};
