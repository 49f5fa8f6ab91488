#pragma once

#include <functional>
#include <string>

namespace game {

// A platform alert (a message box with a title and a text) raised below the engine, where the
// engine's message box cannot be reached. The application object routes alerts to the
// engine's message box for as long as it lives (game/app/GameApplication.cpp); without it
// (the server, the tools, tests without an application) an alert is a log line
// "[title] text".
using AlertHandler = std::function<void(const std::string& title, const std::string& text)>;

void ShowAlert(const std::string& title, const std::string& text);

// Replaces the handler (an empty handler restores logging). Thread-safe.
void SetAlertHandler(AlertHandler handler);

}  // namespace game
