#pragma once

// Platform alerts on a desktop: engine::messageBox shows a real SDL message box (modal to
// the game's window when called on the thread that made it) and logs the alert as well.

#include <SDL.h>

namespace engine {

void installSdlMessageBoxHandler(SDL_Window* parentWindow);
// Restores the engine's logging and recording handler.
void removeSdlMessageBoxHandler();

}  // namespace engine
