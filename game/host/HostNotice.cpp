/*
 * Puts a translucent band with a centred label on the running scene and leaves a timed sequence to
 * fade it and take it away. The scene holds the only state: a later call finds the band by its
 * tag, so no pointer is kept here between calls.
 */
#include "host/HostNotice.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"

namespace game {

namespace HostNotice {

namespace {

// Above every screen's popups (z 1000) and the loader's fade.
constexpr int kZOrder = 5000;
constexpr int kTag = 5000;
constexpr float kBandHeight = 96.0f;
constexpr float kTopMargin = 24.0f;
constexpr float kTextSize = 26.0f;
constexpr float kSideMargin = 24.0f;

}  // namespace

engine::Node* Show(const std::string& text) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    // Taken out before the new band is added under the same tag, so one scene never holds two
    // notices.
    if (engine::Node* previous = scene->getChildByTag(kTag)) {
        previous->removeFromParent();
    }
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    auto* band =
        engine::LayerColor::create(engine::Color4B(24, 14, 52, 225), screen.width, kBandHeight);
    band->setName(kNodeName);
    // On a screen 720 high, y is 720 - 96 - 24 = 600, which leaves the margin of 24 above the
    // band.
    band->setPosition(0.0f, screen.height - kBandHeight - kTopMargin);
    // The fade runs on the band alone; without cascading, the label would keep its full opacity
    // until the band is removed.
    band->setCascadeOpacityEnabled(true);
    engine::Label* label = engine::Label::createWithSystemFont(
        text, "", kTextSize, engine::Size(screen.width - 2.0f * kSideMargin, kBandHeight),
        engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setPosition(screen.width * 0.5f, kBandHeight * 0.5f);
    label->setTextColor(engine::Color4B(255, 247, 232, 255));
    band->addChild(label);
    scene->addChild(band, kZOrder, kTag);
    // The steps take 2.5 + 0.4 = 2.9 seconds, and the last one removes the band, so callers must
    // not rely on the returned node after that.
    band->runAction(engine::Sequence::create(engine::DelayTime::create(kShownSeconds),
                                             engine::FadeOut::create(kFadeSeconds),
                                             engine::RemoveSelf::create()));
    return band;
}

}  // namespace HostNotice

}  // namespace game
