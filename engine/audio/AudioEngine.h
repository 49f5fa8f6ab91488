#pragma once

// The audio engine: one background music track (loop, pause, resume, volume) and any number
// of sound effects (each play returns an id; pause/resume/stop all; volume for all).
// Volumes are 0..1; values outside are clamped.
//
// getInstance() returns the installed implementation: the SDL2_mixer one once the SDL
// backend installs it, else the headless one, which plays nothing and records every call.
// Install before anything keeps the pointer (start-up stores it in a global).

#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Replaces the implementation; nullptr restores a fresh headless engine. The previous
    // implementation is destroyed, so nobody may hold its pointer.
    static void install(std::unique_ptr<AudioEngine> engine);

    virtual ~AudioEngine() = default;

    // --- music -------------------------------------------------------------------------
    // Replaces any music that plays.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True while music is started and not paused or stopped.
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // --- effects -----------------------------------------------------------------------
    // Pitch 1 is the recorded pitch; pan -1 (left) .. 1 (right); gain 0..1 on top of the
    // effects volume. Returns an id for stopEffect; 0 when the effect cannot be played.
    virtual unsigned int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                                    float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void stopEffect(unsigned int effectId) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;

protected:
    static float clampVolume(float volume);
};

}  // namespace engine
