/*
 * Loads particle definitions, simulates the particles and turns each into a quad. A definition
 * passes from file bytes through the property-list parser to readDictionary, which fills the
 * emitter fields and then tries to find a picture. While the node is entered, update runs emit,
 * then advances or removes each particle; draw only reads the result. A particle gets its random
 * values and per-second rates once, in initParticle, so later changes to most emitter settings
 * affect only particles born afterwards. The mode and position type are read again for living
 * particles, and should therefore be set before emission starts.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <optional>

#include "base/Log.h"
#include "engine/particles/PlistReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/DrawList.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// A particle is due when the accumulated time reaches its interval within this much, so
// that sums of 1/60 s frames meet intervals such as 1/30 s in the frame they should.
constexpr double kEmitEpsilonSeconds = 1e-6;

constexpr float degreesToRadians(float degrees) {
    return degrees * static_cast<float>(std::numbers::pi) / 180.0f;
}

float clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Blend factors are OpenGL enumerants, all below this.
constexpr int64_t kMaxBlendFactor = 0xFFFF;

// Different systems get different default sequences; a test fixes one with setRandomSeed.
uint64_t nextDefaultSeed() {
    // The counter only has to hand out distinct values, not order other memory accesses, so
    // relaxed ordering is enough.
    static std::atomic<uint64_t> counter{0};
    return 0x5EEDull + counter.fetch_add(1, std::memory_order_relaxed);
}

// Keeps the trailing slash so that a file name can be appended directly:
// "android/particle/fire.plist" gives "android/particle/". A path without a slash gives an empty
// string, which makes loadTexture skip the folder candidates.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Reads the numeric members of a definition; remembers the first key of a wrong type.
class DefinitionReader {
public:
    // Keeps a reference, not a copy, so the dictionary must outlive the reader.
    explicit DefinitionReader(const PlistValue& dictionary) : _dictionary(dictionary) {}

    // A wrong type does not stop the reading: the fallback is returned and the key remembered, so
    // the caller can read many values and check badKey once at the end.
    float number(const char* key, float fallback = 0.0f) {
        const PlistValue* value = _dictionary.find(key);
        if (!value) {
            return fallback;
        }
        double number = 0.0;
        if (!value->toNumber(number)) {
            if (_badKey.empty()) {
                // The key is copied because color passes pointers into temporary strings.
                _badKey = key;
            }
            return fallback;
        }
        return static_cast<float>(number);
    }

    // A whole number from minimum to maximum (fallback when the key is absent); nothing when
    // the value is of another kind, not whole, not finite or out of range, where converting
    // it to an integer would be undefined or meaningless.
    std::optional<int64_t> whole(const char* key, int64_t fallback, int64_t minimum,
                                 int64_t maximum) {
        const PlistValue* value = _dictionary.find(key);
        if (!value) {
            return fallback;
        }
        double number = 0.0;
        // The range test is written as a negated "inside" test so that NaN, for which each
        // comparison is false, is refused as well. An infinity fails the range, and 1.5 fails the
        // floor comparison.
        if (!value->toNumber(number) ||
            !(number >= static_cast<double>(minimum) && number <= static_cast<double>(maximum)) ||
            number != std::floor(number)) {
            return std::nullopt;
        }
        return static_cast<int64_t>(number);
    }

    // Builds four keys from the prefix, such as "startColorRed" to "startColorAlpha". An absent
    // component reads as 0, so a definition that leaves out a whole colour gets transparent black,
    // not the white the fields start with.
    Color4F color(const char* prefix) {
        const std::string base(prefix);
        return Color4F(number((base + "Red").c_str()), number((base + "Green").c_str()),
                       number((base + "Blue").c_str()), number((base + "Alpha").c_str()));
    }

    std::string text(const char* key) {
        const PlistValue* value = _dictionary.find(key);
        if (!value) {
            return std::string();
        }
        if (!value->isString()) {
            if (_badKey.empty()) {
                _badKey = key;
            }
            return std::string();
        }
        return value->asString();
    }

    bool has(const char* key) const { return _dictionary.find(key) != nullptr; }
    const std::string& badKey() const { return _badKey; }

private:
    const PlistValue& _dictionary;
    std::string _badKey;
};

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    // The system joins the autorelease pool only after a successful init; until then this function
    // owns it and must delete it on failure.
    if (system->initWithFile(plistFile)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int totalParticles) {
    auto* system = new ParticleSystem();
    if (system->initWithTotalParticles(totalParticles)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

ParticleSystem::ParticleSystem() : _random(nextDefaultSeed()) {}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithTotalParticles(int totalParticles) {
    // Refuses a count outside the range, whereas setTotalParticles, called directly, clamps it.
    if (totalParticles < 0 || totalParticles > kMaxTotalParticles) {
        return false;
    }
    setTotalParticles(totalParticles);
    _active = true;
    _elapsedSeconds = 0.0f;
    _emitCounterSeconds = 0.0;
    return true;
}

// Lowering the total drops the particles at the end of the vector at once. Reserving the full
// capacity here means that emission, which stops at the total, does not have to reallocate.
void ParticleSystem::setTotalParticles(int total) {
    _totalParticles = std::clamp(total, 0, kMaxTotalParticles);
    if (getParticleCount() > _totalParticles) {
        _particles.resize(static_cast<size_t>(_totalParticles));
    }
    _particles.reserve(static_cast<size_t>(_totalParticles));
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    const std::optional<std::vector<uint8_t>> bytes = FileUtils::getInstance()->readFile(plistFile);
    if (!bytes) {
        base::log("ParticleSystem::initWithFile %s: file not found", plistFile.c_str());
        return false;
    }
    // The view points into bytes without copying, so bytes has to stay alive while the text is
    // parsed.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    PlistValue root;
    PlistError parseError;
    if (!PlistReader::parse(text, root, &parseError)) {
        base::log("ParticleSystem::initWithFile %s: %s", plistFile.c_str(),
                  parseError.describe().c_str());
        return false;
    }
    std::string error;
    if (!initWithDictionary(root, directoryOf(plistFile), &error)) {
        base::log("ParticleSystem::initWithFile %s: %s", plistFile.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool ParticleSystem::initWithDictionary(const PlistValue& dictionary, const std::string& directory,
                                        std::string* error) {
    // A local string collects the reason because the caller may pass no error pointer. On success
    // the caller's string is left untouched.
    std::string reason;
    if (!readDictionary(dictionary, directory, reason)) {
        if (error) {
            *error = reason;
        }
        return false;
    }
    return true;
}

// Fields are written while the keys are read, so a failure part way leaves the earlier ones
// changed. Discard the system after a failure, as create does.
bool ParticleSystem::readDictionary(const PlistValue& dictionary, const std::string& directory,
                                    std::string& error) {
    if (!dictionary.isDict()) {
        error = "the root is not a dictionary";
        return false;
    }
    DefinitionReader read(dictionary);
    const float maxParticles = read.number("maxParticles");
    // Also refuses NaN, which must not reach the integer cast below. A fraction is allowed and cut
    // off: 150.7 becomes 150.
    if (!(maxParticles >= 0.0f && maxParticles <= static_cast<float>(kMaxTotalParticles))) {
        error = "maxParticles must be 0 to " + std::to_string(kMaxTotalParticles);
        return false;
    }
    if (!initWithTotalParticles(static_cast<int>(maxParticles))) {
        error = "cannot hold the particles";
        return false;
    }

    // A definition without a duration emits until it is stopped.
    _durationSeconds = read.number("duration", DURATION_INFINITY);
    _lifeSeconds = read.number("particleLifespan");
    _lifeVarSeconds = read.number("particleLifespanVariance");
    _angle = read.number("angle");
    _angleVar = read.number("angleVariance");
    // Blend factors and the two type codes below go through whole, which gives no value for a bad
    // entry, so each is checked on the spot instead of through badKey.
    const std::optional<int64_t> blendSource =
        read.whole("blendFuncSource", BlendFunc::SRC_ALPHA, 0, kMaxBlendFactor);
    const std::optional<int64_t> blendDestination =
        read.whole("blendFuncDestination", BlendFunc::ONE_MINUS_SRC_ALPHA, 0, kMaxBlendFactor);
    if (!blendSource || !blendDestination) {
        error = std::string(!blendSource ? "blendFuncSource" : "blendFuncDestination") +
                " must be a blend factor: a whole number 0 to " + std::to_string(kMaxBlendFactor);
        return false;
    }
    _blendFunc.src = static_cast<uint32_t>(*blendSource);
    _blendFunc.dst = static_cast<uint32_t>(*blendDestination);

    _startColor = read.color("startColor");
    _startColorVar = read.color("startColorVariance");
    _endColor = read.color("finishColor");
    _endColorVar = read.color("finishColorVariance");
    _startSize = read.number("startParticleSize");
    _startSizeVar = read.number("startParticleSizeVariance");
    _endSize = read.number("finishParticleSize");
    _endSizeVar = read.number("finishParticleSizeVariance");
    _startSpin = read.number("rotationStart");
    _startSpinVar = read.number("rotationStartVariance");
    _endSpin = read.number("rotationEnd");
    _endSpinVar = read.number("rotationEndVariance");

    // The field's files give the emitter's place in sourcePosition; it becomes the node's
    // position, which the game normally sets again after creating the system.
    setPosition(Vec2(read.number("sourcePositionx"), read.number("sourcePositiony")));
    _posVar = Vec2(read.number("sourcePositionVariancex"), read.number("sourcePositionVariancey"));

    const std::optional<int64_t> emitterType = read.whole("emitterType", 0, 0, 1);
    if (!emitterType) {
        error = "emitterType must be 0 (gravity) or 1 (radius)";
        return false;
    }
    _mode = *emitterType == 0 ? Mode::GRAVITY : Mode::RADIUS;
    const std::optional<int64_t> positionType = read.whole("positionType", 0, 0, 2);
    if (!positionType) {
        error = "positionType must be 0 (free), 1 (relative) or 2 (grouped)";
        return false;
    }
    // The cast relies on the enum order FREE, RELATIVE, GROUPED matching the file values 0, 1, 2.
    // Reordering the enum would change what existing files mean.
    _positionType = static_cast<PositionType>(*positionType);

    _gravity = Vec2(read.number("gravityx"), read.number("gravityy"));
    _speed = read.number("speed");
    _speedVar = read.number("speedVariance");
    _radialAccel = read.number("radialAcceleration");
    _radialAccelVar = read.number("radialAccelVariance");
    _tangentialAccel = read.number("tangentialAcceleration");
    _tangentialAccelVar = read.number("tangentialAccelVariance");
    _rotationIsDir = read.number("rotationIsDir") != 0.0f;

    _startRadius = read.number("maxRadius");
    _startRadiusVar = read.number("maxRadiusVariance");
    _endRadius = read.number("minRadius");
    _endRadiusVar = read.number("minRadiusVariance");
    _rotatePerSecond = read.number("rotatePerSecond");
    _rotatePerSecondVar = read.number("rotatePerSecondVariance");

    // The field's rule: the whole population is renewed once per lifespan, unless the file
    // names its rate.
    if (read.has("emissionRate")) {
        _emissionRate = read.number("emissionRate");
    } else {
        // Example: 100 particles with a lifespan of 2 s give 50 per second. A lifespan of zero or
        // less gives rate 0, which emits nothing and avoids the division.
        _emissionRate =
            _lifeSeconds > 0.0f ? static_cast<float>(_totalParticles) / _lifeSeconds : 0.0f;
    }

    const std::string textureFileName = read.text("textureFileName");
    // One check covers the number, color and text reads above. It comes before the texture is
    // loaded, so a definition with a mistyped key does not load a picture.
    if (!read.badKey().empty()) {
        error = "key " + read.badKey() + " has the wrong type";
        return false;
    }
    // A picture that cannot be found is logged by loadTexture but does not make the definition
    // fail.
    if (!textureFileName.empty()) {
        loadTexture(textureFileName, directory);
    }
    return true;
}

void ParticleSystem::loadTexture(const std::string& textureFileName, const std::string& directory) {
    // Beside the definition first (the field's files name the picture without its folder),
    // then the bare name in the definition's folder, then the name as it stands.
    std::vector<std::string> candidates;
    // Example: directory "android/particle/" and name "img/star.png" try
    // "android/particle/img/star.png", then "android/particle/star.png", then "img/star.png". An
    // absolute name is tried only as it stands.
    if (!directory.empty() && !FileUtils::getInstance()->isAbsolutePath(textureFileName)) {
        candidates.push_back(directory + textureFileName);
        const size_t slash = textureFileName.rfind('/');
        if (slash != std::string::npos) {
            candidates.push_back(directory + textureFileName.substr(slash + 1));
        }
    }
    candidates.push_back(textureFileName);
    for (const std::string& candidate : candidates) {
        if (FileUtils::getInstance()->isFileExist(candidate)) {
            // A file that exists but gives no texture does not end the search; the next candidate
            // is tried.
            if (Texture2D* texture = TextureCache::getInstance()->addImage(candidate)) {
                setTexture(texture);
                return;
            }
        }
    }
    base::log("ParticleSystem: texture %s not found; particles are drawn untextured",
              textureFileName.c_str());
}

void ParticleSystem::setTexture(Texture2D* texture) {
    _texture = texture;
}

// Turning additive off selects ALPHA_NON_PREMULTIPLIED, whatever blend function was set before.
void ParticleSystem::setBlendAdditive(bool additive) {
    _blendFunc = additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Updates are scheduled on entering and unscheduled in onExit, so a system outside the running
    // scene keeps its particles frozen.
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Only emission ends: update goes on advancing the living particles, because it tests _active for
// emit alone.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsedSeconds = _durationSeconds;
    _emitCounterSeconds = 0.0;
}

// The random generator is not reseeded, so the next run continues its sequence. To repeat a run
// exactly, call setRandomSeed again as well.
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsedSeconds = 0.0f;
    _emitCounterSeconds = 0.0;
    _particles.clear();
}

// --- simulation ------------------------------------------------------------------------

void ParticleSystem::update(float dt) {
    if (_active) {
        emit(dt);
    }
    // The index moves on only when the particle survives. After a removal the slot holds the
    // former last particle, which has not been advanced in this frame yet, so the same index is
    // visited again.
    for (size_t i = 0; i < _particles.size();) {
        if (advanceParticle(_particles[i], dt)) {
            ++i;
        } else {
            // Order does not matter to the look; swapping keeps removal O(1).
            _particles[i] = _particles.back();
            _particles.pop_back();
        }
    }
    if (!_active && _particles.empty() && _autoRemoveOnFinish) {
        // Must stay the last statement: the parent may have held the last reference, so this
        // object may no longer exist when the call returns.
        removeSelfWhenFinished();
    }
}

// Example: a rate of 30 and frames of 1/60 s give an interval of 1/30 s. The first frame brings
// the counter to half of it, the second reaches it and adds one particle. A long frame can add
// several.
void ParticleSystem::emit(float dt) {
    if (_emissionRate > 0.0f) {
        const double interval = 1.0 / _emissionRate;
        // A system that is already full does not save up time, so it does not release a burst for
        // that period once places become free.
        if (getParticleCount() < _totalParticles) {
            _emitCounterSeconds += dt;
        }
        while (getParticleCount() < _totalParticles &&
               _emitCounterSeconds + kEmitEpsilonSeconds >= interval) {
            addParticle();
            // Subtracting the interval instead of clearing the counter carries the remainder into
            // the next frame and keeps the average rate right. The tolerance can leave the counter
            // a hair below zero, which evens out in the same way.
            _emitCounterSeconds -= interval;
        }
    }
    _elapsedSeconds += dt;
    // The duration is tested after emission, so the frame that reaches it still adds its
    // particles. The stop does not depend on the rate: a system with rate 0 ends as well.
    if (_durationSeconds != DURATION_INFINITY &&
        _elapsedSeconds + kEmitEpsilonSeconds >= _durationSeconds) {
        stopSystem();
    }
}

void ParticleSystem::addParticle() {
    _particles.emplace_back();
    initParticle(_particles.back());
}

// Most values are the base plus the variance times a random number in [-1, 1): a life of 2 s with
// variance 0.5 lies from 1.5 to just under 2.5 s. Each draw advances the shared generator, so
// adding, removing or moving one changes the particles a given seed produces.
void ParticleSystem::initParticle(Particle& p) {
    ParticleRandom& r = _random;
    p.timeToLive = std::max(0.0f, _lifeSeconds + _lifeVarSeconds * r.nextMinus1To1());
    // A particle born dead is removed in this frame's pass; no per-second change then.
    const float inverseLife = p.timeToLive > 0.0f ? 1.0f / p.timeToLive : 0.0f;

    p.pos = Vec2(_sourcePosition.x + _posVar.x * r.nextMinus1To1(),
                 _sourcePosition.y + _posVar.y * r.nextMinus1To1());

    const Color4F start(clamp01(_startColor.r + _startColorVar.r * r.nextMinus1To1()),
                        clamp01(_startColor.g + _startColorVar.g * r.nextMinus1To1()),
                        clamp01(_startColor.b + _startColorVar.b * r.nextMinus1To1()),
                        clamp01(_startColor.a + _startColorVar.a * r.nextMinus1To1()));
    const Color4F end(clamp01(_endColor.r + _endColorVar.r * r.nextMinus1To1()),
                      clamp01(_endColor.g + _endColorVar.g * r.nextMinus1To1()),
                      clamp01(_endColor.b + _endColorVar.b * r.nextMinus1To1()),
                      clamp01(_endColor.a + _endColorVar.a * r.nextMinus1To1()));
    p.color = start;
    // The change per second is the whole difference divided by the life: alpha going from 1 to 0
    // over 2 s changes by -0.5 per second. Both ends were clamped first, so the rate leads to a
    // displayable colour.
    p.deltaColor = Color4F((end.r - start.r) * inverseLife, (end.g - start.g) * inverseLife,
                           (end.b - start.b) * inverseLife, (end.a - start.a) * inverseLife);

    p.size = std::max(0.0f, _startSize + _startSizeVar * r.nextMinus1To1());
    // The marker is compared with the base value, before any variance. Without this branch -1
    // would be clamped to an end size of 0 and the particle would shrink away.
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0.0f;
    } else {
        const float endSize = std::max(0.0f, _endSize + _endSizeVar * r.nextMinus1To1());
        p.deltaSize = (endSize - p.size) * inverseLife;
    }

    const float startSpin = _startSpin + _startSpinVar * r.nextMinus1To1();
    const float endSpin = _endSpin + _endSpinVar * r.nextMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inverseLife;

    // Records the reference point that particleCenterInWorld adds back: a world point for FREE, a
    // point in the parent's space for RELATIVE. GROUPED needs none, since it follows the node's
    // current transform.
    if (_positionType == PositionType::FREE) {
        p.startPos = convertToWorldSpace(Vec2::ZERO);
    } else if (_positionType == PositionType::RELATIVE) {
        p.startPos = getPosition();
    } else {
        p.startPos = Vec2::ZERO;
    }

    const float angle = degreesToRadians(_angle + _angleVar * r.nextMinus1To1());
    if (_mode == Mode::GRAVITY) {
        const float speed = _speed + _speedVar * r.nextMinus1To1();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = _radialAccel + _radialAccelVar * r.nextMinus1To1();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * r.nextMinus1To1();
        // Aligns the particle with its direction at birth, replacing the start spin; later changes
        // of direction do not turn it again, though deltaRotation still applies. The minus sign
        // converts a counter-clockwise angle to clockwise degrees: a particle flying straight up
        // gets -90.
        if (_rotationIsDir) {
            p.rotation =
                -std::atan2(p.dir.y, p.dir.x) * 180.0f / static_cast<float>(std::numbers::pi);
        }
    } else {
        const float startRadius = _startRadius + _startRadiusVar * r.nextMinus1To1();
        const float endRadius = _endRadius + _endRadiusVar * r.nextMinus1To1();
        p.radius = startRadius;
        // The end radius is drawn from the generator even when the marker makes it unused, so the
        // marker does not shift the random values that follow.
        p.deltaRadius = _endRadius == START_RADIUS_EQUAL_TO_END_RADIUS
                            ? 0.0f
                            : (endRadius - startRadius) * inverseLife;
        p.angle = angle;
        // Converted once here, so despite its name the field holds radians and advanceParticle can
        // add it to the angle directly.
        p.degreesPerSecond =
            degreesToRadians(_rotatePerSecond + _rotatePerSecondVar * r.nextMinus1To1());
    }
}

bool ParticleSystem::advanceParticle(Particle& p, float dt) {
    p.timeToLive -= dt;
    // Life is checked before anything moves, so a particle whose time runs out in this frame is
    // dropped without a last step.
    if (p.timeToLive <= 0.0f) {
        return false;
    }
    if (_mode == Mode::GRAVITY) {
        // Radial acceleration points away from the birth point, tangential at right angles
        // to it (counter-clockwise).
        const Vec2 radial = p.pos.getNormalized();
        // The radial direction turned by 90 degrees: at position (10, 0) radial is (1, 0) and
        // tangential is (0, 1).
        const Vec2 tangential(-radial.y, radial.x);
        const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _gravity;
        // The velocity changes first and the position then uses the new velocity. Swapping the two
        // lines would alter each path.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // The position is rebuilt from angle and radius in each step, so the source position and
        // its variance have no effect in radius mode. The minus signs put angle 0 on the left, at
        // (-radius, 0).
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    // Keeps rounding in the last steps from producing a negative size, which would turn the quad
    // inside out.
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    return true;
}

void ParticleSystem::removeSelfWhenFinished() {
    // Done before looking for a parent, so a system without one stops updating too.
    unscheduleUpdate();
    if (Node* parent = getParent()) {
        // The parent may hold the last reference; keep this alive until the call returns.
        RefPtr<Node> keepAlive(this);
        parent->removeChild(this, true);
    }
}

// --- drawing ---------------------------------------------------------------------------

Vec2 ParticleSystem::particleCenterInWorld(const Particle& p, const AffineTransform& nodeToWorld,
                                           const AffineTransform& parentToWorld) const {
    // Example without scale or rotation: a particle at pos (5, 0) is born with the emitter at
    // world (100, 0), which then moves to (200, 0). FREE still draws it at (105, 0), GROUPED at
    // (205, 0). FREE and RELATIVE take only the linear part of the node's transform, so its
    // current scale and rotation act on the offset while its translation does not.
    switch (_positionType) {
        case PositionType::FREE:
            return p.startPos + nodeToWorld.applyToVector(p.pos);
        case PositionType::RELATIVE:
            return parentToWorld.apply(p.startPos +
                                       getNodeToParentTransform().applyToVector(p.pos));
        case PositionType::GROUPED:
            break;
    }
    return nodeToWorld.apply(p.pos);
}

void ParticleSystem::draw(DrawList& drawList, const AffineTransform& nodeToWorld) {
    if (_particles.empty()) {
        return;
    }
    // The node-to-world transform is the parent's transform times the node's own, so multiplying
    // by the inverse of the latter leaves the parent's.
    const AffineTransform parentToWorld = nodeToWorld * getParentToNodeTransform();
    const BlendMode blend = isBlendAdditive() ? BlendMode::Additive : BlendMode::Alpha;
    // Brings the node's 0 to 255 opacity to 0 to 1, so it can scale each particle's alpha below.
    const float opacity = getDisplayedOpacity() / 255.0f;
    // Texture rows run top to bottom: v = 1 is the bottom edge.
    static constexpr Vec2 kCornerTexCoords[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Bottom left first, then counter-clockwise, in step with kCornerTexCoords; change the two
    // tables together. With size 10 the first corner lies at (-5, -5) from the centre.
    static constexpr Vec2 kCornerSigns[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Particle& p : _particles) {
        const Vec2 center = particleCenterInWorld(p, nodeToWorld, parentToWorld);
        const float half = p.size * 0.5f;
        // Clockwise degrees turn the corners by the negative mathematical angle.
        const float radians = -degreesToRadians(p.rotation);
        const float cosR = std::cos(radians);
        const float sinR = std::sin(radians);
        // Clamped because adding up many small colour steps can end slightly outside 0 to 1.
        Color4F tint(clamp01(p.color.r), clamp01(p.color.g), clamp01(p.color.b),
                     clamp01(p.color.a) * opacity);
        const Color4B color = tint.toColor4B();
        DrawVertex corners[4];
        for (int i = 0; i < 4; ++i) {
            const Vec2 local(kCornerSigns[i].x * half, kCornerSigns[i].y * half);
            const Vec2 turned(local.x * cosR - local.y * sinR, local.x * sinR + local.y * cosR);
            // The centre is already in world space, so the corner offset takes only the node's
            // scale and rotation; applying the full transform would add its translation twice.
            corners[i].position = center + nodeToWorld.applyToVector(turned);
            corners[i].color = color;
            corners[i].texCoord = kCornerTexCoords[i];
        }
        // The texture may be null here, when none was set or found; the quad is submitted all the
        // same.
        drawList.addQuad(_texture.get(), blend, corners);
    }
}

}  // namespace engine
