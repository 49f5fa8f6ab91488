#pragma once

// What every popup layer tells the world outside it, besides its name (setName with its class
// name, as every screen does): whether its buttons take presses yet, and its kind. A popup
// derives from its engine layer and from this:
//
//   class PopupExit : public engine::Layer, public game::Popup { ... };
//
// The script driver finds open popups through it (`until PopupExit`, `state`), so a popup
// that does not derive from it is invisible to scripts.
namespace game {

class Popup {
public:
    virtual ~Popup() = default;

    // True once the entry slide is done: before that its buttons do nothing.
    virtual bool IsReady() const = 0;
    // The message popup's kind (its table's number); 0 for popups that have no kinds.
    virtual int GetKind() const { return 0; }
};

}  // namespace game
