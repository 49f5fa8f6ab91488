#pragma once

// Loads a layout file, a JSON widget tree (its format is in engine/ui/FORMATS.md), into
// widgets:
//
//   ui::Widget* root = ui::LayoutReader::widgetFromJsonFile("android/json/rank.json");
//   auto* list = static_cast<ui::ListView*>(ui::Helper::seekWidgetByName(root, "ListView"));
//
// Unknown keys are ignored and missing values take their defaults. A file that cannot be
// read, is not JSON, or holds a value of the wrong type or out of range gives nullptr and
// one log line naming the file and the place ("/root/children/2/position"). Pictures that
// cannot be loaded are logged and leave their widget without that picture.

#include <string>
#include <string_view>

namespace engine::ui {

class Widget;

class LayoutReader {
public:
    // The root widget (autoreleased), or nullptr (logged).
    static Widget* widgetFromJsonFile(const std::string& file);
    // From text; picture paths are looked up in `imageDirectory` first (the layout file's
    // folder, "android/json/"), then as they stand. On failure `error` tells why.
    static Widget* widgetFromJsonText(std::string_view text, const std::string& imageDirectory,
                                      std::string* error = nullptr);
};

}  // namespace engine::ui
