#pragma once

#include <functional>
#include <string>

namespace game {

// A platform alert (a message box with a title and a text). Until the engine installs its
// message box, an alert is written to the log.
using AlertHandler = std::function<void(const std::string& title, const std::string& text)>;

void ShowAlert(const std::string& title, const std::string& text);

// Replaces the handler (an empty handler restores logging). Thread-safe.
void SetAlertHandler(AlertHandler handler);

}  // namespace game
