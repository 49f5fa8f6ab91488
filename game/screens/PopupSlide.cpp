/*
 * Moves a popup's panel in and out by two-step action sequences that end in the caller's callback,
 * which is how a popup learns that it may take touches or be removed.
 */
#include "screens/PopupSlide.h"

#include <utility>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"

namespace game {

namespace {

constexpr float kOvershootSeconds = 0.3f;
constexpr float kSettleSeconds = 0.1f;
constexpr float kWindUpSeconds = 0.1f;
constexpr float kAwaySeconds = 0.3f;
// Absolute targets for MoveTo: a slide starts wherever the panel stands at that moment.
const engine::Vec2 kOvershoot(30.0f, 0.0f);
const engine::Vec2 kShown(0.0f, 0.0f);
const engine::Vec2 kWindUp(-30.0f, 0.0f);
const engine::Vec2 kAway(720.0f, 0.0f);

}  // namespace

void SlidePanelIn(engine::Node* panel, std::function<void()> done) {
    panel->runAction(engine::Sequence::create(engine::MoveTo::create(kOvershootSeconds, kOvershoot),
                                              engine::MoveTo::create(kSettleSeconds, kShown),
                                              engine::CallFunc::create(std::move(done))));
}

void SlidePanelOut(engine::Node* panel, std::function<void()> done) {
    // Also drops the callback of an entry slide still under way, so it cannot make the popup ready
    // again during the exit.
    panel->stopAllActions();
    panel->runAction(engine::Sequence::create(engine::MoveTo::create(kWindUpSeconds, kWindUp),
                                              engine::MoveTo::create(kAwaySeconds, kAway),
                                              engine::CallFunc::create(std::move(done))));
}

}  // namespace game
