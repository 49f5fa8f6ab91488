#pragma once

// A particle emitter: square textured particles simulated on the CPU in update(dt) and
// drawn as one quad each. Made from an XML property-list definition (engine/ui/FORMATS.md
// lists the keys read) or set up in code.
//
// Per frame, while the system is in the running scene (and not paused):
//   1. while active, emission: the time since the last particle accumulates, and one
//      particle is added each time it reaches 1 / emission rate (within a microsecond), as
//      long as fewer than the total particles are alive;
//   2. while active, the elapsed time grows by dt; once it reaches the duration (unless the
//      duration is DURATION_INFINITY) the system stops emitting (stopSystem);
//   3. every particle (the new ones too) loses dt of life; a particle whose life is over is
//      removed, the others move (gravity or radius mode), change colour, size and spin;
//   4. a stopped system with no particle left removes itself from its parent when auto
//      removal is on.
//
// Positions: with PositionType::FREE (the default) a particle stays where it was born in
// the world when the emitter moves afterwards (a trail); GROUPED particles move with the
// emitter; RELATIVE particles move with the emitter's parent but not with the emitter.
// The node's scale and rotation apply to sizes and offsets as to any node's content.
//
// Randomness comes from a generator owned by the system: setRandomSeed() makes the
// particles of a run repeatable.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/scene/Node.h"

namespace engine {

class PlistValue;
class Texture2D;

// The blend factors of the field's particle files, as OpenGL enumerants. A destination of
// GL_ONE draws additively (glows); anything else blends source-over.
struct BlendFunc {
    static constexpr uint32_t ZERO = 0;
    static constexpr uint32_t ONE = 1;
    static constexpr uint32_t SRC_ALPHA = 0x0302;
    static constexpr uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;

    uint32_t src = SRC_ALPHA;
    uint32_t dst = ONE_MINUS_SRC_ALPHA;

    constexpr bool operator==(const BlendFunc& o) const = default;

    static const BlendFunc ADDITIVE;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ALPHA_PREMULTIPLIED;
};

inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFunc::SRC_ALPHA, BlendFunc::ONE};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFunc::SRC_ALPHA,
                                                              BlendFunc::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFunc::ONE,
                                                          BlendFunc::ONE_MINUS_SRC_ALPHA};

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    enum class PositionType { FREE, RELATIVE, GROUPED };

    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;
    // More than this in one definition is refused (a hostile file must not allocate
    // without bound).
    static constexpr int kMaxTotalParticles = 20000;

    struct Particle {
        Vec2 pos;       // node units, relative to where the emitter was at birth
        Vec2 startPos;  // FREE: world point of the emitter at birth; RELATIVE: its position
        Color4F color;
        Color4F deltaColor;  // per second
        float size = 0.0f;   // diameter in node units
        float deltaSize = 0.0f;
        float rotation = 0.0f;  // degrees, clockwise
        float deltaRotation = 0.0f;
        float timeToLive = 0.0f;  // seconds
        // gravity mode
        Vec2 dir;  // velocity, node units per second
        float radialAccel = 0.0f;
        float tangentialAccel = 0.0f;
        // radius mode
        float angle = 0.0f;             // radians
        float degreesPerSecond = 0.0f;  // radians per second
        float radius = 0.0f;
        float deltaRadius = 0.0f;
    };

    // From a property-list file found through FileUtils; nullptr (logged with the path)
    // when the file is missing or malformed.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int totalParticles);

    ParticleSystem();
    ~ParticleSystem() override;

    bool initWithFile(const std::string& plistFile);
    // `directory` ("android/particle/") is where the texture file is looked for first.
    bool initWithDictionary(const PlistValue& dictionary, const std::string& directory,
                            std::string* error = nullptr);
    bool initWithTotalParticles(int totalParticles);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(DrawList& drawList, const AffineTransform& nodeToWorld) override;

    // --- running -----------------------------------------------------------------------
    // Stops emitting; the living particles run out their life.
    void stopSystem();
    // Removes every particle and starts emitting again from elapsed time 0.
    void resetSystem();
    bool isActive() const { return _active; }
    bool isFull() const { return getParticleCount() >= _totalParticles; }
    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& getParticles() const { return _particles; }
    float getElapsed() const { return _elapsedSeconds; }
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    void setRandomSeed(uint64_t seed) { _random.seed(seed); }

    // --- emitter -----------------------------------------------------------------------
    void setDuration(float seconds) { _durationSeconds = seconds; }
    float getDuration() const { return _durationSeconds; }
    void setLife(float seconds) { _lifeSeconds = seconds; }
    float getLife() const { return _lifeSeconds; }
    void setLifeVar(float seconds) { _lifeVarSeconds = seconds; }
    float getLifeVar() const { return _lifeVarSeconds; }
    // Particles per second.
    void setEmissionRate(float rate) { _emissionRate = rate; }
    float getEmissionRate() const { return _emissionRate; }
    void setTotalParticles(int total);
    int getTotalParticles() const { return _totalParticles; }
    void setEmitterMode(Mode mode) { _mode = mode; }
    Mode getEmitterMode() const { return _mode; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    // Where particles are born, in node units, and the spread around it.
    void setSourcePosition(const Vec2& position) { _sourcePosition = position; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setPosVar(const Vec2& variance) { _posVar = variance; }
    const Vec2& getPosVar() const { return _posVar; }
    // Degrees, counter-clockwise from the x axis.
    void setAngle(float degrees) { _angle = degrees; }
    float getAngle() const { return _angle; }
    void setAngleVar(float degrees) { _angleVar = degrees; }
    float getAngleVar() const { return _angleVar; }

    // --- gravity mode ------------------------------------------------------------------
    void setGravity(const Vec2& gravity) { _gravity = gravity; }
    const Vec2& getGravity() const { return _gravity; }
    void setSpeed(float speed) { _speed = speed; }
    float getSpeed() const { return _speed; }
    void setSpeedVar(float speed) { _speedVar = speed; }
    float getSpeedVar() const { return _speedVar; }
    void setRadialAccel(float accel) { _radialAccel = accel; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccelVar(float accel) { _radialAccelVar = accel; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    void setTangentialAccel(float accel) { _tangentialAccel = accel; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccelVar(float accel) { _tangentialAccelVar = accel; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }
    void setRotationIsDir(bool on) { _rotationIsDir = on; }
    bool getRotationIsDir() const { return _rotationIsDir; }

    // --- radius mode -------------------------------------------------------------------
    void setStartRadius(float radius) { _startRadius = radius; }
    float getStartRadius() const { return _startRadius; }
    void setStartRadiusVar(float radius) { _startRadiusVar = radius; }
    float getStartRadiusVar() const { return _startRadiusVar; }
    void setEndRadius(float radius) { _endRadius = radius; }
    float getEndRadius() const { return _endRadius; }
    void setEndRadiusVar(float radius) { _endRadiusVar = radius; }
    float getEndRadiusVar() const { return _endRadiusVar; }
    // Degrees per second.
    void setRotatePerSecond(float degrees) { _rotatePerSecond = degrees; }
    float getRotatePerSecond() const { return _rotatePerSecond; }
    void setRotatePerSecondVar(float degrees) { _rotatePerSecondVar = degrees; }
    float getRotatePerSecondVar() const { return _rotatePerSecondVar; }

    // --- looks -------------------------------------------------------------------------
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSize() const { return _startSize; }
    void setStartSizeVar(float size) { _startSizeVar = size; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setEndSize(float size) { _endSize = size; }
    float getEndSize() const { return _endSize; }
    void setEndSizeVar(float size) { _endSizeVar = size; }
    float getEndSizeVar() const { return _endSizeVar; }
    // Degrees, clockwise.
    void setStartSpin(float degrees) { _startSpin = degrees; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpinVar(float degrees) { _startSpinVar = degrees; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setEndSpin(float degrees) { _endSpin = degrees; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpinVar(float degrees) { _endSpinVar = degrees; }
    float getEndSpinVar() const { return _endSpinVar; }

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const { return _blendFunc.dst == BlendFunc::ONE; }

private:
    bool readDictionary(const PlistValue& dictionary, const std::string& directory,
                        std::string& error);
    void loadTexture(const std::string& textureFileName, const std::string& directory);
    void emit(float dt);
    void addParticle();
    void initParticle(Particle& particle);
    // False when the particle's life is over.
    bool advanceParticle(Particle& particle, float dt);
    void removeSelfWhenFinished();
    Vec2 particleCenterInWorld(const Particle& particle, const AffineTransform& nodeToWorld,
                               const AffineTransform& parentToWorld) const;

    std::vector<Particle> _particles;
    ParticleRandom _random;

    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _elapsedSeconds = 0.0f;
    double _emitCounterSeconds = 0.0;

    float _durationSeconds = DURATION_INFINITY;
    float _lifeSeconds = 0.0f;
    float _lifeVarSeconds = 0.0f;
    float _emissionRate = 0.0f;
    int _totalParticles = 0;
    Mode _mode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _angle = 0.0f;
    float _angleVar = 0.0f;

    Vec2 _gravity;
    float _speed = 0.0f;
    float _speedVar = 0.0f;
    float _radialAccel = 0.0f;
    float _radialAccelVar = 0.0f;
    float _tangentialAccel = 0.0f;
    float _tangentialAccelVar = 0.0f;
    bool _rotationIsDir = false;

    float _startRadius = 0.0f;
    float _startRadiusVar = 0.0f;
    float _endRadius = 0.0f;
    float _endRadiusVar = 0.0f;
    float _rotatePerSecond = 0.0f;
    float _rotatePerSecondVar = 0.0f;

    Color4F _startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color4F _startColorVar{0.0f, 0.0f, 0.0f, 0.0f};
    Color4F _endColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color4F _endColorVar{0.0f, 0.0f, 0.0f, 0.0f};
    float _startSize = 0.0f;
    float _startSizeVar = 0.0f;
    float _endSize = 0.0f;
    float _endSizeVar = 0.0f;
    float _startSpin = 0.0f;
    float _startSpinVar = 0.0f;
    float _endSpin = 0.0f;
    float _endSpinVar = 0.0f;

    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

// The field's name for the quad-drawing particle system.
using ParticleSystemQuad = ParticleSystem;

}  // namespace engine
