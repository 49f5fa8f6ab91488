/*
 * Passes an alert to the installed handler or, with none, logs and records it. The handler and the
 * records share one mutex, so choosing the handler and recording the alert happen as one step.
 */
#include "engine/platform/MessageBox.h"

#include <mutex>

#include "base/Log.h"

namespace engine {

namespace {

struct MessageBoxState {
    std::mutex mutex;
    MessageBoxHandler handler;
    std::vector<MessageBoxRecord> recorded;
};

MessageBoxState& state() {
    // Built on first use, so code running during static initialization can already raise an alert.
    static MessageBoxState instance;
    return instance;
}

}  // namespace

void messageBox(const std::string& text, const std::string& title) {
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // The copy keeps the callable alive even if setMessageBoxHandler replaces it while the box
        // is open.
        handler = state().handler;
        if (!handler) {
            state().recorded.push_back({title, text});
        }
    }
    // Outside the lock: a real box blocks until dismissed, and the handler may log.
    if (handler) {
        handler(title, text);
    } else {
        base::log("[%s] %s", title.c_str(), text.c_str());
    }
}

void setMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().handler = std::move(handler);
}

std::vector<MessageBoxRecord> getRecordedMessageBoxes() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().recorded;
}

void clearRecordedMessageBoxes() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().recorded.clear();
}

}  // namespace engine
