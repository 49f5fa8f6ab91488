#pragma once

#include <string>

namespace engine {
class Node;
}  // namespace engine

namespace game {

// A short notice over the running screen, for what the host shows over the game on a device
// (Play Games' "achievement unlocked", a score submitted, a text shared): one line or two
// near the top of the screen for a few seconds, then faded out. A newer notice replaces the
// one still showing. Runs on the frame loop.
namespace HostNotice {

// The notice node's name, so scripts and tests can find it.
inline constexpr const char* kNodeName = "HostNotice";
inline constexpr float kShownSeconds = 2.5f;
inline constexpr float kFadeSeconds = 0.4f;

// Shows the text over the running scene; nothing when no scene runs. Returns the notice.
engine::Node* Show(const std::string& text);

}  // namespace HostNotice

}  // namespace game
