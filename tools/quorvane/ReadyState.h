#pragma once

#include <string>

namespace engine {
class Scene;
}  // namespace engine

namespace game {

// The ready screen's part of the `state` line, "" on any other screen; otherwise the
// members (each led by a comma):
//   slots         the three item slots of the next game, an item index or -1 when empty
//   workingMoney  the money the screen shows: free plus bought working money, shown units
//   abilities     the levels of the time, constellation-score and combo-score abilities
//   stock         the working stock of the nine items (what is left after the slots took
//                 theirs), shown units
std::string ReadyStateMembers(engine::Scene* scene);

}  // namespace game
