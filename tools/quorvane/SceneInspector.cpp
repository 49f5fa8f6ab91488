/*
 * Reads the scene graph the way a player sees it and finds widgets to press. Most queries rest on
 * one walk, VisitSeen, which skips hidden branches and goes in drawing order, so a later hit lies
 * above an earlier one. Popups uses it to list the open layers, and FindPressable searches the
 * last of these before the whole scene. Nothing is cached apart from the scene pointer, so each
 * call sees the graph as it is at that moment.
 */
#include "SceneInspector.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "screens/Popup.h"

using namespace game;

namespace game {

namespace {

bool IsSeen(const engine::Node& node) {
    return node.isVisible() && node.getDisplayedOpacity() > 0;
}

// Every seen node below `node` (itself included), in drawing order: bottom first.
void VisitSeen(engine::Node* node, const std::function<void(engine::Node&)>& visit) {
    // Returning here drops the whole branch: children of a hidden node are not visited, whatever
    // their own state.
    if (!IsSeen(*node)) {
        return;
    }
    visit(*node);
    // Children may still be in the order they were added; sorting first makes the walk follow the
    // drawing order that the topmost-wins rule depends on.
    node->sortAllChildren();
    for (engine::Node* child : node->getChildren()) {
        VisitSeen(child, visit);
    }
}

// The text a node shows itself, if it is a label or a text widget or a titled button.
const std::string* TextOf(const engine::Node& node) {
    if (const auto* label = dynamic_cast<const engine::Label*>(&node)) {
        return &label->getString();
    }
    if (const auto* text = dynamic_cast<const engine::ui::Text*>(&node)) {
        return &text->getString();
    }
    if (const auto* text = dynamic_cast<const engine::ui::TextBMFont*>(&node)) {
        return &text->getString();
    }
    if (const auto* button = dynamic_cast<const engine::ui::Button*>(&node)) {
        return &button->getTitleText();
    }
    return nullptr;
}

// Tests the widget at its centre only, because that is the point where a press is given.
bool CanTakePress(engine::ui::Widget& widget) {
    float x = 0.0f;
    float y = 0.0f;
    SceneInspector::CentreOf(widget, x, y);
    return widget.isTouchEnabled() && SceneInspector::InsideVisibleArea(x, y) &&
           widget.canTakeTouchAt(engine::Vec2(x, y));
}

// The last match in drawing order is the topmost, the one a press reaches first.
engine::ui::Widget* FindIn(engine::Node* root,
                           const std::function<bool(const engine::Node&)>& matches,
                           bool& sawUnpressable) {
    engine::ui::Widget* found = nullptr;
    VisitSeen(root, [&](engine::Node& node) {
        auto* widget = dynamic_cast<engine::ui::Widget*>(&node);
        if (!widget || !matches(node)) {
            return;
        }
        if (CanTakePress(*widget)) {
            // Keeps overwriting, so the topmost match remains after the walk.
            found = widget;
        } else {
            // Is set but never cleared, so the caller can pass one flag through several searches.
            sawUnpressable = true;
        }
    });
    return found;
}

}  // namespace

// Takes the running scene once; after a scene change a new inspector is needed.
SceneInspector::SceneInspector() : m_scene(engine::Director::getInstance()->getRunningScene()) {}

std::string SceneInspector::ScreenName() const {
    if (!m_scene) {
        return {};
    }
    if (!m_scene->getName().empty()) {
        return m_scene->getName();
    }
    // Makes "first named child" mean the lowest in drawing order.
    m_scene->sortAllChildren();
    for (const engine::Node* child : m_scene->getChildren()) {
        if (!child->getName().empty() && !dynamic_cast<const Popup*>(child)) {
            return child->getName();
        }
    }
    return {};
}

std::vector<OpenPopup> SceneInspector::Popups() const {
    std::vector<OpenPopup> popups;
    if (!m_scene) {
        return popups;
    }
    VisitSeen(m_scene, [&popups](engine::Node& node) {
        if (const auto* popup = dynamic_cast<const Popup*>(&node)) {
            popups.push_back({node.getName(), popup->GetKind(), popup->IsReady(), &node});
        }
    });
    return popups;
}

// The edges count as inside.
bool SceneInspector::InsideVisibleArea(float x, float y) {
    const engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    return x >= origin.x && x <= origin.x + size.width && y >= origin.y &&
           y <= origin.y + size.height;
}

bool SceneInspector::IsShowing(const std::string& name) const {
    if (ScreenName() == name) {
        return true;
    }
    const std::vector<OpenPopup> popups = Popups();
    return std::any_of(popups.begin(), popups.end(), [&name](const OpenPopup& popup) {
        // A popup that is open but not yet ready does not count, so waiting on its name also waits
        // for its buttons.
        return popup.name == name && popup.ready;
    });
}

std::vector<ShownText> SceneInspector::Texts() const {
    std::vector<ShownText> texts;
    if (!m_scene) {
        return texts;
    }
    VisitSeen(m_scene, [&texts](engine::Node& node) {
        const std::string* text = TextOf(node);
        if (!text || text->empty()) {
            return;
        }
        ShownText shown{*text};
        CentreOf(node, shown.x, shown.y);
        if (InsideVisibleArea(shown.x, shown.y)) {
            texts.push_back(std::move(shown));
        }
    });
    std::stable_sort(texts.begin(), texts.end(), [](const ShownText& a, const ShownText& b) {
        // World y grows upwards, so the larger y comes first: a text at y 900 precedes one at 100.
        // Equal heights go by x, and the stable sort leaves texts at the same point in drawing
        // order.
        return a.y != b.y ? a.y > b.y : a.x < b.x;
    });
    return texts;
}

bool SceneInspector::ShowsText(const std::string& text) const {
    const std::vector<ShownText> texts = Texts();
    // Compares the whole string; part of a shown text does not match.
    return std::any_of(texts.begin(), texts.end(),
                       [&text](const ShownText& shown) { return shown.text == text; });
}

engine::ui::Widget* SceneInspector::FindPressable(
    const std::function<bool(const engine::Node&)>& matches, std::string& why) const {
    why.clear();
    if (!m_scene) {
        return nullptr;
    }
    bool sawUnpressable = false;
    const std::vector<OpenPopup> popups = Popups();
    engine::ui::Widget* found = nullptr;
    if (!popups.empty()) {
        found = FindIn(popups.back().node, matches, sawUnpressable);
    }
    if (!found) {
        // Also runs when the top popup held only matches that cannot be pressed, so a pressable
        // one elsewhere still wins over reporting a reason.
        found = FindIn(m_scene, matches, sawUnpressable);
    }
    if (!found && sawUnpressable) {
        why = "it is disabled, not touchable or outside the screen";
    }
    return found;
}

void SceneInspector::CentreOf(const engine::Node& node, float& x, float& y) {
    const engine::Size& size = node.getContentSize();
    // The middle is taken in the node's own space, (100, 40) for a size of 200 by 80, and then
    // converted, so the transforms of the node and its parents are included.
    const engine::Vec2 centre =
        node.convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    x = centre.x;
    y = centre.y;
}

}  // namespace game
