/*
 * Builds a tree of widgets from a JSON layout, given as text or as a file. TreeBuilder::build
 * makes one widget from one JSON object: it picks the class by the type field, applies that
 * class's own fields, then the common ones, and recurses through addChildren. Fields reads typed
 * members and records a fault in a single error slot owned by the builder and shared by the whole
 * tree. Absent members leave the widget's defaults alone, while the first malformed one makes
 * every enclosing build return nullptr. widgetFromJsonText then turns the recorded fault into a
 * message, and widgetFromJsonFile logs it.
 */
#include "engine/ui/LayoutReader.h"

#include <cmath>
#include <optional>
#include <vector>

#include "base/JsonReader.h"
#include "base/JsonValue.h"
#include "base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace engine::ui {

using base::JsonValue;

namespace {

// The first fault found while reading; reading stops there.
struct ReadError {
    // Slash-separated path to the faulty member, such as "/root/children/2/size": addChildren
    // extends it for each child and Fields::fail appends the key.
    std::string where;
    std::string message;
};

// Typed access to the members of one widget object, with the object's place for errors.
class Fields {
public:
    // Keeps references to the object and the error slot, so both have to outlive this reader. Only
    // the path is held by value.
    Fields(const JsonValue& object, std::string where, std::optional<ReadError>& error)
        : _object(object), _where(std::move(where)), _error(error) {}

    const std::string& where() const { return _where; }
    // Tells whether a fault was recorded anywhere in the tree so far, not just in this object,
    // because the slot is shared.
    bool failed() const { return _error.has_value(); }

    // Keeps only the first fault. The apply functions go on reading after one, and a later fault
    // must not replace the one that is reported.
    void fail(const std::string& key, const std::string& message) {
        if (!_error) {
            _error = ReadError{_where + "/" + key, message};
        }
    }

    const JsonValue* find(const char* key) const { return _object.find(key); }

    // The typed readers share one contract: an absent member gives nullopt with no fault, a
    // malformed one gives nullopt and records a fault. Callers can therefore test the result alone
    // and leave the widget untouched in both cases; build notices the fault afterwards.
    std::optional<std::string> string(const char* key) {
        const JsonValue* value = find(key);
        if (!value) {
            return std::nullopt;
        }
        if (!value->isString()) {
            fail(key, "expected a string");
            return std::nullopt;
        }
        return value->asString();
    }

    std::optional<double> number(const char* key) {
        const JsonValue* value = find(key);
        if (!value) {
            return std::nullopt;
        }
        if (!value->isNumber() || !std::isfinite(value->asDouble())) {
            fail(key, "expected a number");
            return std::nullopt;
        }
        return value->asDouble();
    }

    // Both bounds are inclusive. Callers cast the result to a narrower type, so the bounds they
    // pass have to fit it: 0 to 255 before a uint8_t, the INT32 limits before an int.
    std::optional<int64_t> integer(const char* key, int64_t min, int64_t max) {
        const JsonValue* value = find(key);
        if (!value) {
            return std::nullopt;
        }
        if (!value->isInteger()) {
            fail(key, "expected a whole number");
            return std::nullopt;
        }
        const int64_t number = value->asInt64();
        if (number < min || number > max) {
            fail(key, "must be " + std::to_string(min) + " to " + std::to_string(max));
            return std::nullopt;
        }
        return number;
    }

    std::optional<bool> boolean(const char* key) {
        const JsonValue* value = find(key);
        if (!value) {
            return std::nullopt;
        }
        if (!value->isBool()) {
            fail(key, "expected true or false");
            return std::nullopt;
        }
        return value->asBool();
    }

    // [a, b] of numbers.
    std::optional<Vec2> pair(const char* key) {
        const JsonValue* value = find(key);
        if (!value) {
            return std::nullopt;
        }
        const JsonValue::Array& items = value->asArray();
        if (!value->isArray() || items.size() != 2 || !items[0].isNumber() ||
            !items[1].isNumber() || !std::isfinite(items[0].asDouble()) ||
            !std::isfinite(items[1].asDouble())) {
            fail(key, "expected [number, number]");
            return std::nullopt;
        }
        return Vec2(static_cast<float>(items[0].asDouble()),
                    static_cast<float>(items[1].asDouble()));
    }

    // [r, g, b] or [r, g, b, a], each 0 to 255.
    std::optional<Color4B> color(const char* key) {
        const JsonValue* value = find(key);
        if (!value) {
            return std::nullopt;
        }
        const JsonValue::Array& items = value->asArray();
        bool valid = value->isArray() && (items.size() == 3 || items.size() == 4);
        // The loop ends at the first bad channel because valid is part of its condition. A wrong
        // element count keeps it from starting at all.
        for (size_t i = 0; valid && i < items.size(); ++i) {
            valid = items[i].isInteger() && items[i].asInt64() >= 0 && items[i].asInt64() <= 255;
        }
        if (!valid) {
            fail(key, "expected [r, g, b] or [r, g, b, a] with values 0 to 255");
            return std::nullopt;
        }
        const auto channel = [&items](size_t i) {
            return static_cast<uint8_t>(items[i].asInt64());
        };
        // Three values mean fully opaque: [255, 128, 0] comes back with alpha 255, [255, 128, 0,
        // 64] with alpha 64.
        return Color4B(channel(0), channel(1), channel(2), items.size() == 4 ? channel(3) : 255);
    }

    // One of the listed words.
    std::optional<size_t> choice(const char* key, const std::vector<std::string_view>& words) {
        // string() has already recorded the fault when the member is not a string, so an empty
        // result needs no further handling here.
        const std::optional<std::string> word = string(key);
        if (!word) {
            return std::nullopt;
        }
        // The result is the word's position in the caller's list, and the comparison is exact,
        // including case. Several callers cast that position to an enum, which makes the order of
        // their list significant.
        for (size_t i = 0; i < words.size(); ++i) {
            if (*word == words[i]) {
                return i;
            }
        }
        // The message lists the accepted words, for example "expected one of left, right".
        std::string allowed;
        for (std::string_view w : words) {
            allowed += (allowed.empty() ? "" : ", ") + std::string(w);
        }
        fail(key, "expected one of " + allowed);
        return std::nullopt;
    }

private:
    const JsonValue& _object;
    std::string _where;
    std::optional<ReadError>& _error;
};

// Serves a single document. The error slot is never cleared, so once a build has failed,
// createByType gives up on any later one too.
class TreeBuilder {
public:
    explicit TreeBuilder(const std::string& imageDirectory) : _imageDirectory(imageDirectory) {}

    // An autoreleased widget, or nullptr with _error set.
    Widget* build(const JsonValue& object, const std::string& where) {
        // Checked before a Fields is made, since the readers look members up by key. The fault
        // carries the widget's own path with no key added.
        if (!object.isObject()) {
            _error = ReadError{where, "expected a widget object"};
            return nullptr;
        }
        Fields fields(object, where, _error);
        Widget* widget = createByType(fields);
        if (!widget) {
            return nullptr;
        }
        // The type's own fields go first so that a size from the common fields is set after the
        // pictures and texts are loaded.
        applyTypeFields(*widget, fields);
        applyCommonFields(*widget, fields);
        // Type and common fields are all read before this test, so a faulty widget may be partly
        // configured when it is dropped. Its children are not built.
        if (fields.failed()) {
            return nullptr;
        }
        addChildren(*widget, fields);
        // addChildren returns nothing, so a fault in a child shows up only in the shared slot.
        // Testing it here passes the failure up through each parent.
        return _error ? nullptr : widget;
    }

    // Has to be set whenever build returns nullptr: widgetFromJsonText dereferences it then
    // without a test. New paths that give up must record a fault first.
    const std::optional<ReadError>& error() const { return _error; }

private:
    // Pictures beside the layout file first, then from the asset root.
    std::string image(const std::string& path) const {
        // An empty path stays empty because the load calls take it to mean that there is no such
        // picture.
        if (path.empty() || _imageDirectory.empty() ||
            FileUtils::getInstance()->isAbsolutePath(path)) {
            return path;
        }
        // The two parts are joined without a separator, so the directory must end in a slash:
        // "ui/menu/" and "ok.png" give "ui/menu/ok.png". If that file does not exist, plain
        // "ok.png" is returned.
        const std::string beside = _imageDirectory + path;
        return FileUtils::getInstance()->isFileExist(beside) ? beside : path;
    }

    Widget* createByType(Fields& fields) {
        const std::optional<std::string> type = fields.string("type");
        // Without this test a type that is not a string would fall through to the default below
        // and quietly become a plain node.
        if (fields.failed()) {
            return nullptr;
        }
        // A widget object without a type becomes a plain Widget, which is handy for grouping
        // children. An empty string is not the same as a missing type and is refused as unknown.
        const std::string name = type.value_or("Node");
        if (name == "Layout" || name == "Panel") {
            return Layout::create();
        }
        if (name == "ImageView") {
            return ImageView::create();
        }
        if (name == "Button") {
            return Button::create();
        }
        if (name == "CheckBox") {
            return CheckBox::create();
        }
        if (name == "ListView") {
            return ListView::create();
        }
        if (name == "LoadingBar") {
            return LoadingBar::create();
        }
        if (name == "Text") {
            return Text::create();
        }
        if (name == "TextBMFont") {
            return TextBMFont::create();
        }
        if (name == "Node") {
            return Widget::create();
        }
        fields.fail("type", "unknown widget type \"" + name + "\"");
        return nullptr;
    }

    // Dispatches on the class that createByType made, so a new type needs a branch in both places.
    // A plain Widget matches no branch and gets only the common fields. The results of the load
    // calls are not examined, so a picture that cannot be loaded does not reject the tree.
    void applyTypeFields(Widget& widget, Fields& fields) {
        // ListView has to be tested before Layout: it is a Layout as well, and the Layout branch
        // would take it and skip the list's own fields.
        if (auto* list = dynamic_cast<ListView*>(&widget)) {
            applyLayoutFields(*list, fields);
            applyListFields(*list, fields);
        } else if (auto* layout = dynamic_cast<Layout*>(&widget)) {
            applyLayoutFields(*layout, fields);
        } else if (auto* view = dynamic_cast<ImageView*>(&widget)) {
            if (const auto file = fields.string("image")) {
                view->loadTexture(image(*file));
            }
        } else if (auto* button = dynamic_cast<Button*>(&widget)) {
            applyButtonFields(*button, fields);
        } else if (auto* box = dynamic_cast<CheckBox*>(&widget)) {
            applyCheckBoxFields(*box, fields);
        } else if (auto* bar = dynamic_cast<LoadingBar*>(&widget)) {
            applyLoadingBarFields(*bar, fields);
        } else if (auto* text = dynamic_cast<Text*>(&widget)) {
            applyTextFields(*text, fields);
        } else if (auto* bmText = dynamic_cast<TextBMFont*>(&widget)) {
            if (const auto font = fields.string("fntFile")) {
                bmText->setFntFile(image(*font));
            }
            if (const auto text = fields.string("text")) {
                bmText->setString(*text);
            }
        }
    }

    // Later fields override earlier ones here. A gradient replaces a solid colour given beside it,
    // and backgroundOpacity wins over the alpha of either: backgroundColor [0, 0, 0, 128] with
    // backgroundOpacity 200 ends at 200.
    void applyLayoutFields(Layout& layout, Fields& fields) {
        if (const auto color = fields.color("backgroundColor")) {
            layout.setBackGroundColorType(Layout::BackGroundColorType::SOLID);
            layout.setBackGroundColor(Color3B(color->r, color->g, color->b));
            layout.setBackGroundColorOpacity(color->a);
        }
        if (const JsonValue* gradient = fields.find("backgroundGradient")) {
            // The nested reader writes to the same error slot and extends the path, so a bad end
            // colour is reported as ".../backgroundGradient/top".
            Fields pair(*gradient, fields.where() + "/backgroundGradient", _error);
            if (!gradient->isObject()) {
                fields.fail("backgroundGradient",
                            "expected {\"bottom\": [r, g, b], \"top\": [r, g, b]}");
            } else {
                const auto bottom = pair.color("bottom");
                const auto top = pair.color("top");
                if (bottom && top) {
                    layout.setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
                    layout.setBackGroundColor(Color3B(bottom->r, bottom->g, bottom->b),
                                              Color3B(top->r, top->g, top->b));
                    // The layout has one opacity for its whole background, and it is taken from
                    // the bottom colour. With three channels that is 255.
                    layout.setBackGroundColorOpacity(bottom->a);
                }
            }
        }
        if (const auto opacity = fields.integer("backgroundOpacity", 0, 255)) {
            layout.setBackGroundColorOpacity(static_cast<uint8_t>(*opacity));
        }
        if (const auto file = fields.string("backgroundImage")) {
            layout.setBackGroundImage(image(*file));
        }
        if (const auto clipping = fields.boolean("clipping")) {
            layout.setClippingEnabled(*clipping);
        }
    }

    void applyListFields(ListView& list, Fields& fields) {
        if (const auto direction = fields.choice("direction", {"vertical", "horizontal"})) {
            list.setDirection(*direction == 0 ? ListView::Direction::VERTICAL
                                              : ListView::Direction::HORIZONTAL);
        }
        if (const auto gravity = fields.choice("gravity", {"left", "right", "centerHorizontal",
                                                           "top", "bottom", "centerVertical"})) {
            // The position is cast straight to the enum, so the words above have to stay in the
            // order of the values of ListView::Gravity.
            list.setGravity(static_cast<ListView::Gravity>(*gravity));
        }
        if (const auto margin = fields.number("itemsMargin")) {
            list.setItemsMargin(static_cast<float>(*margin));
        }
    }

    void applyButtonFields(Button& button, Fields& fields) {
        const auto normal = fields.string("normal");
        const auto pressed = fields.string("pressed");
        const auto disabled = fields.string("disabled");
        // Called even when no picture is named: a missing field becomes an empty name, which
        // leaves that state without its own picture.
        button.loadTextures(image(normal.value_or("")), image(pressed.value_or("")),
                            image(disabled.value_or("")));
        if (const auto font = fields.string("titleFontName")) {
            button.setTitleFontName(*font);
        }
        if (const auto size = fields.number("titleFontSize")) {
            button.setTitleFontSize(static_cast<float>(*size));
        }
        if (const auto color = fields.color("titleColor")) {
            button.setTitleColor(Color3B(color->r, color->g, color->b));
        }
        if (const auto title = fields.string("title")) {
            button.setTitleText(*title);
        }
        // The zoom is off by default in Button, so zoomScale has a visible effect only together
        // with pressedZoom.
        if (const auto zoom = fields.boolean("pressedZoom")) {
            button.setPressedActionEnabled(*zoom);
        }
        if (const auto zoomScale = fields.number("zoomScale")) {
            button.setZoomScale(static_cast<float>(*zoomScale));
        }
    }

    void applyCheckBoxFields(CheckBox& box, Fields& fields) {
        // Missing pictures turn into empty names, which leave them out. A member that is not a
        // string does the same but also records a fault, so the box is dropped later.
        const auto file = [&](const char* key) { return image(fields.string(key).value_or("")); };
        box.loadTextures(file("background"), file("backgroundSelected"), file("cross"),
                         file("backgroundDisabled"), file("crossDisabled"));
        if (const auto selected = fields.boolean("selected")) {
            // Selecting the box this way raises no event, so loading a layout does not look like a
            // user's tap.
            box.setSelected(*selected);
        }
    }

    void applyLoadingBarFields(LoadingBar& bar, Fields& fields) {
        if (const auto file = fields.string("image")) {
            bar.loadTexture(image(*file));
        }
        // Shares its key with ListView's direction but takes other words: left and right here,
        // vertical and horizontal there.
        if (const auto direction = fields.choice("direction", {"left", "right"})) {
            bar.setDirection(*direction == 0 ? LoadingBar::Direction::LEFT
                                             : LoadingBar::Direction::RIGHT);
        }
        if (const auto percent = fields.number("percent")) {
            bar.setPercent(static_cast<float>(*percent));
        }
    }

    void applyTextFields(Text& text, Fields& fields) {
        if (const auto font = fields.string("fontName")) {
            text.setFontName(*font);
        }
        if (const auto size = fields.number("fontSize")) {
            // Zero is refused along with negative sizes, and the text keeps its previous size
            // until build discards it.
            if (*size <= 0.0) {
                fields.fail("fontSize", "must be above 0");
            } else {
                text.setFontSize(static_cast<float>(*size));
            }
        }
        if (const auto color = fields.color("textColor")) {
            // The alpha is kept here, whereas a button's titleColor passes on only red, green and
            // blue.
            text.setTextColor(*color);
        }
        if (const auto h = fields.choice("hAlign", {"left", "center", "right"})) {
            // Here and for vAlign the position becomes the enum value, so the word order must
            // follow TextHAlignment and TextVAlignment.
            text.setTextHorizontalAlignment(static_cast<TextHAlignment>(*h));
        }
        if (const auto v = fields.choice("vAlign", {"top", "center", "bottom"})) {
            text.setTextVerticalAlignment(static_cast<TextVAlignment>(*v));
        }
        if (const auto value = fields.string("text")) {
            text.setString(*value);
        }
    }

    void applyCommonFields(Widget& widget, Fields& fields) {
        if (const auto name = fields.string("name")) {
            widget.setName(*name);
        }
        if (const auto tag = fields.integer("tag", INT32_MIN, INT32_MAX)) {
            widget.setTag(static_cast<int>(*tag));
        }
        if (const auto size = fields.pair("size")) {
            if (size->x < 0.0f || size->y < 0.0f) {
                fields.fail("size", "must not be negative");
            } else {
                // Turns off sizing by content first. An ImageView, for one, otherwise takes its
                // picture's size, and the size from the file would not hold.
                widget.ignoreContentAdaptWithSize(false);
                widget.setContentSize(Size(size->x, size->y));
            }
        }
        if (const auto anchor = fields.pair("anchor")) {
            widget.setAnchorPoint(*anchor);
        }
        if (const auto position = fields.pair("position")) {
            widget.setPosition(*position);
        }
        // Accepts two forms: 2 scales both axes alike, [2, 1] only doubles the width. Anything
        // else reaches pair(), which records the fault.
        if (const JsonValue* scale = fields.find("scale")) {
            if (scale->isNumber()) {
                widget.setScale(static_cast<float>(scale->asDouble()));
            } else if (const auto pair = fields.pair("scale")) {
                widget.setScale(pair->x, pair->y);
            }
        }
        if (const auto rotation = fields.number("rotation")) {
            widget.setRotation(static_cast<float>(*rotation));
        }
        if (const auto opacity = fields.integer("opacity", 0, 255)) {
            widget.setOpacity(static_cast<uint8_t>(*opacity));
        }
        if (const auto color = fields.color("color")) {
            // The fourth channel is dropped. A widget's transparency comes from the separate
            // opacity field.
            widget.setColor(Color3B(color->r, color->g, color->b));
        }
        if (const auto visible = fields.boolean("visible")) {
            widget.setVisible(*visible);
        }
        if (const auto enabled = fields.boolean("enabled")) {
            widget.setEnabled(*enabled);
        }
        if (const auto touch = fields.boolean("touchEnabled")) {
            widget.setTouchEnabled(*touch);
        }
        if (const auto swallow = fields.boolean("swallowTouches")) {
            widget.setSwallowTouches(*swallow);
        }
        if (const auto z = fields.integer("zOrder", INT32_MIN, INT32_MAX)) {
            // Set before the widget has a parent; addChildren reads it back when it attaches the
            // widget.
            widget.setLocalZOrder(static_cast<int>(*z));
        }
    }

    void addChildren(Widget& widget, Fields& fields) {
        const JsonValue* children = fields.find("children");
        if (!children) {
            return;
        }
        if (!children->isArray()) {
            fields.fail("children", "expected an array of widget objects");
            return;
        }
        const JsonValue::Array& items = children->asArray();
        for (size_t i = 0; i < items.size(); ++i) {
            // Recurses with the child's index in the path, so the third child of the root is
            // "/root/children/2".
            Widget* child = build(items[i], fields.where() + "/children/" + std::to_string(i));
            if (!child) {
                // The child's build has recorded the fault already, so the remaining siblings are
                // skipped and nothing is added to the message.
                return;
            }
            // The order is passed explicitly so that a zOrder read from the child's own object is
            // the one it is attached with.
            widget.addChild(child, child->getLocalZOrder());
        }
    }

    std::string _imageDirectory;
    std::optional<ReadError> _error;
};

// Keeps the trailing slash that image() relies on: "ui/menu/main.json" gives "ui/menu/". A bare
// "main.json" gives an empty string, and image() then returns paths unchanged.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// The error pointer may be null, and the string is written only on failure. imageDirectory needs
// its trailing slash unless it is empty.
Widget* LayoutReader::widgetFromJsonText(std::string_view text, const std::string& imageDirectory,
                                         std::string* error) {
    base::JsonError jsonError;
    const std::optional<JsonValue> document = base::readJson(text, &jsonError);
    if (!document) {
        if (error) {
            *error = jsonError.describe();
        }
        return nullptr;
    }
    // A document holds its tree under "root"; a bare widget object is accepted too.
    const JsonValue* root = document->find("root");
    std::string where = "/root";
    if (!root) {
        // Points into document, which must stay alive until the build is over because the readers
        // refer to its values. With an empty path, faults read "/size" rather than "/root/size".
        root = &*document;
        where = "";
    }
    TreeBuilder builder(imageDirectory);
    // Widgets made so far are autoreleased, so an abandoned tree goes with the frame's pool.
    Widget* widget = builder.build(*root, where);
    if (!widget && error) {
        // The path is empty only when the bare document itself is not a widget object, and "/"
        // stands in for it.
        const ReadError& fault = *builder.error();
        *error = (fault.where.empty() ? "/" : fault.where) + ": " + fault.message;
    }
    return widget;
}

// Returns nullptr for a file that cannot be read as well as for a bad layout, and logs the reason
// in both cases. Pictures are looked for in the layout's own directory first.
Widget* LayoutReader::widgetFromJsonFile(const std::string& file) {
    const std::optional<std::vector<uint8_t>> bytes = FileUtils::getInstance()->readFile(file);
    if (!bytes) {
        base::log("LayoutReader::widgetFromJsonFile %s: file not found", file.c_str());
        return nullptr;
    }
    // A view of the bytes, not a copy, so they have to outlive the parse. The length is passed
    // along because file contents carry no terminating zero.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    std::string error;
    Widget* widget = widgetFromJsonText(text, directoryOf(file), &error);
    if (!widget) {
        base::log("LayoutReader::widgetFromJsonFile %s: %s", file.c_str(), error.c_str());
    }
    return widget;
}

}  // namespace engine::ui
