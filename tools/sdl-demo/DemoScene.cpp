/*
 * Assembles one scene that exercises sprites, actions, particles, labels, progress timers and
 * input without loading an image file: the pictures are computed pixel by pixel and handed to
 * textures. Each add function puts its nodes into the scene it is given, and addSparks() also
 * returns its emitter because the touch handlers move it. Once createDemoScene() has returned, the
 * motion comes from repeating actions, the emitter and a scheduled callback that reads the
 * director's clock.
 */
#include "DemoScene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/RotateActions.h"
#include "engine/actions/ScaleActions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "engine/textures/Texture2D.h"

namespace demo {

using namespace engine;

namespace {

// Side lengths of the square pictures. At four bytes a pixel, a star takes 128 x 128 x 4 = 65536
// bytes.
constexpr int kStarPixels = 128;
constexpr int kGlowPixels = 64;
constexpr double kPi = 3.14159265358979323846;

// Distance-based cover of a pixel by a five-pointed star centred in a square picture:
// the star's outline radius at the pixel's angle, against the pixel's radius, with one
// pixel of soft edge.
float starCover(float x, float y, float outerRadius) {
    // Radius of the notches between the points: 27 for an outer radius of 60.
    const float innerRadius = outerRadius * 0.45f;
    const float angle = std::atan2(x, y);  // 0 straight up
    const float sector = static_cast<float>(2.0 * kPi / 5.0);
    // atan2 gives -pi to pi, and fmod keeps the sign of its input, so ten whole sectors (two full
    // turns) are added first to make the angle positive without shifting the pattern. Straight up
    // gives 0 here and 1 after the next step, which is a tip; 36 degrees further gives 0.5 and
    // then 0, a notch.
    float within = std::fmod(angle + sector * 10.0f, sector) / sector;  // 0..1 in one point
    within = std::abs(within - 0.5f) * 2.0f;  // 1 at a tip, 0 between tips
    // Squaring pulls the sides inwards and makes the points slimmer: halfway between notch and tip
    // the radius is 27 + 33 x 0.25 = 35.25, where a linear blend would give 43.5.
    const float edge = innerRadius + (outerRadius - innerRadius) * within * within;
    const float radius = std::sqrt(x * x + y * y);
    // The result is 0.5 on the outline itself, 1 from half a pixel inside and 0 from half a pixel
    // outside.
    return std::clamp(edge - radius + 0.5f, 0.0f, 1.0f);
}

RefPtr<Texture2D> makeStarTexture(Color3B colour) {
    std::vector<uint8_t> rgba(kStarPixels * kStarPixels * 4);
    const float centre = kStarPixels / 2.0f;
    for (int row = 0; row < kStarPixels; ++row) {
        for (int column = 0; column < kStarPixels; ++column) {
            // Samples the middle of the pixel. Rows run downwards while y points up, so the first
            // pixel lies at (-63.5, 63.5).
            const float x = column + 0.5f - centre;
            const float y = centre - (row + 0.5f);
            // An outer radius of 64 - 4 = 60 leaves a margin, so the soft edge is not cut off by
            // the border of the picture.
            const float cover = starCover(x, y, centre - 4.0f);
            // Lighter towards the upper left, as if lit from there.
            const float light = std::clamp(1.15f - (x - y) / (kStarPixels * 1.2f), 0.6f, 1.3f);
            uint8_t* p = &rgba[(row * kStarPixels + column) * 4];
            // Light reaches 1.3, and 255 x 1.3 = 331.5 would not fit a byte, hence the limit. The
            // colour is not multiplied by the cover; alpha alone carries the shape.
            p[0] = static_cast<uint8_t>(std::min(255.0f, colour.r * light));
            p[1] = static_cast<uint8_t>(std::min(255.0f, colour.g * light));
            p[2] = static_cast<uint8_t>(std::min(255.0f, colour.b * light));
            p[3] = static_cast<uint8_t>(cover * 255.0f);
        }
    }
    auto* texture = new Texture2D();
    texture->initWithPixels(kStarPixels, kStarPixels, std::move(rgba), "demo:star");
    return RefPtr<Texture2D>::adopt(texture);
}

RefPtr<Texture2D> makeSolidTexture(int width, int height) {
    // Widening the first factor makes the whole product a size_t. Filling with 255 gives opaque
    // white, which setColor() can then tint.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
    auto* texture = new Texture2D();
    texture->initWithPixels(width, height, std::move(rgba), "demo:solid");
    return RefPtr<Texture2D>::adopt(texture);
}

RefPtr<Texture2D> makeGlowTexture() {
    std::vector<uint8_t> rgba(kGlowPixels * kGlowPixels * 4);
    const float centre = kGlowPixels / 2.0f;
    for (int row = 0; row < kGlowPixels; ++row) {
        for (int column = 0; column < kGlowPixels; ++column) {
            const float dx = (column + 0.5f - centre) / centre;
            const float dy = (row + 0.5f - centre) / centre;
            // Falls from 1 in the middle to 0 at 32 pixels; the corners lie further out and are
            // clamped to 0.
            const float falloff = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &rgba[(row * kGlowPixels + column) * 4];
            p[0] = p[1] = p[2] = 255;
            // Squaring makes the glow fade faster: at half the distance alpha is 0.25 x 255,
            // stored as 63.
            p[3] = static_cast<uint8_t>(falloff * falloff * 255.0f);
        }
    }
    auto* texture = new Texture2D();
    texture->initWithPixels(kGlowPixels, kGlowPixels, std::move(rgba), "demo:glow");
    return RefPtr<Texture2D>::adopt(texture);
}

void addStars(Scene* scene) {
    const Color3B colours[] = {
        {235, 64, 64}, {255, 200, 40}, {70, 200, 90}, {60, 140, 255}, {190, 90, 230}};
    for (int i = 0; i < 5; ++i) {
        // The temporary RefPtr is gone after this statement, so the sprite has to hold its own
        // reference to the texture.
        Sprite* star = Sprite::createWithTexture(makeStarTexture(colours[i]).get());
        star->setPosition(120.0f + 120.0f * i, 880.0f);
        star->setScale(0.7f + 0.1f * i);
        star->setRotation(12.0f * i);
        // Every lap is a full turn, so the repeat joins without a jump. Laps last 4 to 8 seconds,
        // and odd stars turn the other way.
        star->runAction(
            RepeatForever::create(RotateBy::create(4.0f + i, i % 2 ? -360.0f : 360.0f)));
        scene->addChild(star);
    }
    // One star breathes: scale and opacity.
    Sprite* pulsing = Sprite::createWithTexture(makeStarTexture(Color3B(255, 255, 255)).get());
    pulsing->setPosition(360.0f, 1080.0f);
    // The second half returns to scale 1 and opacity 255, so the 1.6 second cycle closes smoothly.
    pulsing->runAction(RepeatForever::create(
        Sequence::create(Spawn::create(ScaleTo::create(0.8f, 1.4f), FadeTo::create(0.8f, 120)),
                         Spawn::create(ScaleTo::create(0.8f, 1.0f), FadeTo::create(0.8f, 255)))));
    scene->addChild(pulsing);
}

ParticleSystem* addSparks(Scene* scene) {
    // Room for 300 is enough: 120 a second, living at most 1.6 + 0.4 = 2 seconds, makes about 240
    // at once. Raising the rate or the life calls for a new look at this number.
    ParticleSystem* sparks = ParticleSystem::createWithTotalParticles(300);
    sparks->setTexture(makeGlowTexture().get());
    sparks->setBlendAdditive(true);
    sparks->setRandomSeed(7);
    sparks->setDuration(ParticleSystem::DURATION_INFINITY);
    sparks->setEmitterMode(ParticleSystem::Mode::GRAVITY);
    sparks->setEmissionRate(120.0f);
    sparks->setLife(1.6f);
    sparks->setLifeVar(0.4f);
    sparks->setAngle(90.0f);
    sparks->setAngleVar(25.0f);
    // Against a gravity of -420, a spark sent straight up at 330 peaks after about 0.79 seconds,
    // some 130 units above the emitter.
    sparks->setSpeed(330.0f);
    sparks->setSpeedVar(60.0f);
    sparks->setGravity(Vec2(0.0f, -420.0f));
    sparks->setStartSize(42.0f);
    sparks->setStartSizeVar(12.0f);
    sparks->setEndSize(8.0f);
    // The variances keep the channels within 0 to 1; alpha, for one, peaks at 0.9 + 0.1. The end
    // colour has alpha 0, so sparks fade out instead of vanishing.
    sparks->setStartColor(Color4F(1.0f, 0.65f, 0.2f, 0.9f));
    sparks->setStartColorVar(Color4F(0.0f, 0.2f, 0.2f, 0.1f));
    sparks->setEndColor(Color4F(1.0f, 0.1f, 0.3f, 0.0f));
    sparks->setPosition(360.0f, 420.0f);
    scene->addChild(sparks);
    return sparks;
}

void addLabels(Scene* scene) {
    Label* title = Label::createWithSystemFont("Quorvane 엔진 데모", "Nanum Gothic", 56.0f);
    title->setPosition(360.0f, 1200.0f);
    title->setTextColor(Color4B(255, 244, 200, 255));
    // The negative y puts the shadow below the text, as y grows upwards.
    title->enableShadow(Color4B(0, 0, 0, 160), Size(3.0f, -3.0f));
    scene->addChild(title);
    Label* hint = Label::createWithSystemFont("마우스를 누른 채 끌면 불꽃이 따라갑니다 · Esc: 끝",
                                              "Nanum Gothic", 26.0f);
    hint->setPosition(360.0f, 60.0f);
    hint->setTextColor(Color4B(200, 210, 255, 255));
    scene->addChild(hint);
}

void addTimers(Scene* scene) {
    ProgressTimer* spinner = ProgressTimer::create(
        Sprite::createWithTexture(makeStarTexture(Color3B(120, 230, 255)).get()));
    spinner->setType(ProgressTimer::Type::RADIAL);
    spinner->setPosition(110.0f, 640.0f);
    scene->addChild(spinner);

    LayerColor* track = LayerColor::create(Color4B(255, 255, 255, 50), 400.0f, 24.0f);
    track->setPosition(220.0f, 628.0f);
    scene->addChild(track);
    ProgressTimer* bar =
        ProgressTimer::create(Sprite::createWithTexture(makeSolidTexture(400, 24).get()));
    bar->setType(ProgressTimer::Type::BAR);
    // The bar grows from its left edge and only in width; the change rate of 0 keeps its full
    // height.
    bar->setMidpoint(Vec2(0.0f, 0.5f));
    bar->setBarChangeRate(Vec2(1.0f, 0.0f));
    bar->setColor(Color3B(90, 220, 120));
    // With this anchor the bar covers the track exactly, since both are 400 x 24 and placed by
    // their lower left corner.
    bar->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    bar->setPosition(220.0f, 628.0f);
    scene->addChild(bar);

    // The callback keeps plain pointers to two children of this scene. Whoever removes either node
    // earlier must unschedule "timers" too.
    scene->schedule(
        [spinner, bar](float) {
            const double t = Director::getInstance()->getTotalTimeSeconds();
            // Both values derive from total time, so nothing accumulates: 2.25 seconds gives the
            // spinner 25, while the bar reaches 50 at 1.5 seconds and stays at 100 from 3 seconds
            // on.
            spinner->setPercentage(static_cast<float>(std::fmod(t, 1.0) * 100.0));
            bar->setPercentage(static_cast<float>(std::min(1.0, t / 3.0) * 100.0));
        },
        "timers");
}

void addInput(Scene* scene, ParticleSystem* sparks) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    EventListenerTouchOneByOne* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [sparks](Touch* t, Event*) {
        sparks->setPosition(t->getLocation());
        // Claims the touch; otherwise its moves would not be delivered to onTouchMoved.
        return true;
    };
    touch->onTouchMoved = [sparks](Touch* t, Event*) { sparks->setPosition(t->getLocation()); };
    dispatcher->addEventListenerWithSceneGraphPriority(touch, scene);
    EventListenerKeyboard* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](KeyCode key, Event*) {
        if (key == KeyCode::KEY_BACK) {
            Director::getInstance()->end();
        }
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, scene);
}

}  // namespace

Scene* createDemoScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(22, 26, 52, 255)));
    // Spans 20 to 700 across and 720 to 1280 upwards, behind the stars and the title. No z order
    // is given here, so it has to be added after the background and before them.
    LayerColor* panel = LayerColor::create(Color4B(44, 52, 96, 255), 680.0f, 560.0f);
    panel->setPosition(20.0f, 720.0f);
    scene->addChild(panel);
    addStars(scene);
    addTimers(scene);
    // The inner call runs first, so the emitter is already in the scene when the touch handlers
    // capture it.
    addInput(scene, addSparks(scene));
    addLabels(scene);
    return scene;
}

}  // namespace demo
