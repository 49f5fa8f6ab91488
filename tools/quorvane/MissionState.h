#pragma once

#include <string>

namespace engine {
class Scene;
}  // namespace engine

namespace game {

// The mission popup's part of the `state` line, "" while none is open; otherwise one member
// (led by a comma), "mission": {
//   shownPage    the page shown, 0 or 1
//   covers       the nine cells of that page, true where the cover (the lock) is shown
//   blinking     the cell whose cover blinks, -1 for none
//   decorations  the page decorations shown (tags 500, 501, 1000, 1001)
//   left, right  whether the page buttons are visible
// }
std::string MissionStateMembers(engine::Scene* scene);

}  // namespace game
