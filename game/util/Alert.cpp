/*
 * Passes an alert to the one installed handler, or to the log when none is set.
 */
#include "util/Alert.h"

#include <mutex>

#include "base/Log.h"

namespace game {

namespace {

std::mutex g_handlerMutex;
AlertHandler g_handler;

}  // namespace

void ShowAlert(const std::string& title, const std::string& text) {
    // Copied under the lock but called after its release, so a handler may itself call ShowAlert
    // or SetAlertHandler.
    AlertHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_handlerMutex);
        handler = g_handler;
    }
    if (handler) {
        handler(title, text);
    } else {
        base::log("[%s] %s", title.c_str(), text.c_str());
    }
}

void SetAlertHandler(AlertHandler handler) {
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    g_handler = std::move(handler);
}

}  // namespace game
