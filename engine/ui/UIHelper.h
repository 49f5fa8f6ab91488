#pragma once

// Lookups through a widget tree: the root itself first, then depth first in child order
// (a child's whole subtree before the next child). Nodes that are not widgets are searched
// through but never returned.

#include <string_view>

namespace engine::ui {

class Widget;

class Helper {
public:
    static Widget* seekWidgetByName(Widget* root, std::string_view name);
    static Widget* seekWidgetByTag(Widget* root, int tag);
};

}  // namespace engine::ui
