#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
}  // namespace engine
namespace engine::ui {
class Widget;
}  // namespace engine::ui

// What a player sees of the running scene, read from the scene graph: the screen's name,
// the open popups, the widgets that take a press, the texts shown. Screens and popups are
// found by the names they give themselves (setName with their class name); popups are the
// layers that derive from game::Popup (game/screens/Popup.h). Only what lies inside the
// visible design area and is not hidden (invisible or fully transparent) counts as seen.
namespace game {

struct OpenPopup {
    std::string name;
    int kind = 0;
    bool ready = false;
    engine::Node* node = nullptr;
};

struct ShownText {
    std::string text;
    float x = 0.0f;  // design coordinates of the label's centre, y up
    float y = 0.0f;
};

class SceneInspector {
public:
    // Inspects the director's running scene (none: everything is empty).
    SceneInspector();
    explicit SceneInspector(engine::Scene* scene) : m_scene(scene) {}

    // The running screen: the scene's own name, else the first named child that is not a
    // popup. Empty during a fade between two screens and in the loader.
    std::string ScreenName() const;
    // The open popups, bottom up (drawing order).
    std::vector<OpenPopup> Popups() const;
    // Whether NAME is the screen or an open popup whose buttons are ready.
    bool IsShowing(const std::string& name) const;

    // The visible texts, top of the screen first, then left to right.
    std::vector<ShownText> Texts() const;
    bool ShowsText(const std::string& text) const;

    // The widget that a press would reach, matched by `matches`, searched in the topmost popup
    // first, then in the whole scene, each from the top of the drawing order. When the only
    // matching widgets cannot take a press, null and `why` says so; when none matches, null
    // and `why` is empty.
    engine::ui::Widget* FindPressable(const std::function<bool(const engine::Node&)>& matches,
                                      std::string& why) const;

    // The design point at a widget's centre.
    static void CentreOf(const engine::Node& node, float& x, float& y);
    // Whether a design point lies on the screen: a finger reaches only that (a window slid
    // away still takes touches).
    static bool InsideVisibleArea(float x, float y);

private:
    engine::Scene* m_scene = nullptr;
};

}  // namespace game
