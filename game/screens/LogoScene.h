#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}  // namespace engine
namespace engine::ui {
class Widget;
}  // namespace engine::ui

namespace game {

// The first screen of every run: the maker's logo drops into the centre with a squash and a
// stretch and a sound while the backdrop fades away; then the logo fades out and the title
// screen follows through the scene loader. It takes no input and talks to no server.
//
// Layout "android/json/logo.json": "img_logo" (starts where the layout puts it) and
// "background".
class LogoScene : public engine::Layer {
public:
    static constexpr const char* kLayoutFile = "android/json/logo.json";
    static constexpr const char* kLogoSound = "android/sound/effect_logo.ogg";

    // The logo sequence after the entry transition: drop, sound, squash, stretch, rest, fade.
    static constexpr float kDropSeconds = 0.5f;
    static constexpr float kSquashSeconds = 0.2f;
    static constexpr float kRestSeconds = 0.5f;
    static constexpr float kLogoFadeSeconds = 1.0f;
    // The backdrop waits while the logo drops and bounces, then fades with the logo.
    static constexpr float kBackgroundDelaySeconds = 1.4f;
    static constexpr float kBackgroundFadeSeconds = 1.0f;

    static engine::Scene* createScene();
    static LogoScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    // The logo sound once, when sound effects are on.
    void PlaySound();
    // Hands over to the title screen through the scene loader.
    void EndLogoCallback();

    engine::ui::Widget* GetLogo() const { return m_logo; }
    engine::ui::Widget* GetBackground() const { return m_background; }

private:
    engine::ui::Widget* m_logo = nullptr;
    engine::ui::Widget* m_background = nullptr;
};

}  // namespace game
