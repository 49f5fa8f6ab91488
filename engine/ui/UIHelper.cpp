/*
 * Both lookups share one recursive template and differ only in the test they pass; the first match
 * ends the search, and a null root or no match gives nullptr.
 */
#include "engine/ui/UIHelper.h"

#include "engine/ui/Widget.h"

namespace engine::ui {

namespace {

template <class Matches>
Widget* seek(Node* node, const Matches& matches) {
    if (!node) {
        return nullptr;
    }
    if (auto* widget = dynamic_cast<Widget*>(node); widget && matches(*widget)) {
        return widget;
    }
    for (Node* child : node->getChildren()) {
        // A result is handed straight up through the recursion, so later siblings are not visited.
        if (Widget* found = seek(child, matches)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

Widget* Helper::seekWidgetByName(Widget* root, std::string_view name) {
    return seek(root, [name](const Widget& widget) { return widget.getName() == name; });
}

Widget* Helper::seekWidgetByTag(Widget* root, int tag) {
    return seek(root, [tag](const Widget& widget) { return widget.getTag() == tag; });
}

}  // namespace engine::ui
