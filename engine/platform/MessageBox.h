#pragma once

// A platform alert: a box with a title and a text that the player dismisses. The SDL backend
// installs a handler that shows a real box; until then (and on the headless backend) every
// alert is logged and kept, so a test can read what the player would have seen.

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct MessageBoxRecord {
    std::string title;
    std::string text;
};

using MessageBoxHandler = std::function<void(const std::string& title, const std::string& text)>;

// Shows the alert through the installed handler; with none, logs "[title] text" and records
// it. Callable from any thread; the handler runs on the calling thread.
void messageBox(const std::string& text, const std::string& title);

// Replaces the handler; an empty handler restores logging and recording.
void setMessageBoxHandler(MessageBoxHandler handler);

// The alerts recorded since the start or the last clear, oldest first.
std::vector<MessageBoxRecord> getRecordedMessageBoxes();
void clearRecordedMessageBoxes();

}  // namespace engine
