/*
 * Sends engine alerts to SDL message boxes. The handler logs the text before showing the box, so
 * the alert is recorded even if the box fails.
 */
#include "engine/backend/sdl/SdlMessageBox.h"

#include <thread>

#include "base/Log.h"
#include "engine/platform/MessageBox.h"

namespace engine {

// Call this on the thread that made the window, since the calling thread's id is stored as the
// window's. The raw window pointer must stay valid until the handler is removed.
void installSdlMessageBoxHandler(SDL_Window* parentWindow) {
    const std::thread::id windowThread = std::this_thread::get_id();
    setMessageBoxHandler([parentWindow, windowThread](const std::string& title,
                                                      const std::string& text) {
        base::log("[%s] %s", title.c_str(), text.c_str());
        // A window may only be a parent on its own thread; elsewhere the box stands alone.
        SDL_Window* parent = std::this_thread::get_id() == windowThread ? parentWindow : nullptr;
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                     parent) != 0) {
            base::log("messageBox: cannot show the box: %s", SDL_GetError());
        }
    });
}

void removeSdlMessageBoxHandler() {
    setMessageBoxHandler({});
}

}  // namespace engine
