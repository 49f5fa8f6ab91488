#pragma once

#include <functional>

namespace engine {
class Node;
}  // namespace engine

namespace game {

// The slide of the small popups' panels: in from the right past its place and back
// ((30, 0) in 0.3 s, then (0, 0) in 0.1 s); out with a wind-up to the left and away to the
// right ((-30, 0) in 0.1 s, then (720, 0) in 0.3 s). `done` runs when the slide has ended.
void SlidePanelIn(engine::Node* panel, std::function<void()> done);
void SlidePanelOut(engine::Node* panel, std::function<void()> done);

}  // namespace game
