#pragma once

// The audio engine of the headless backend: keeps the state a real engine would have
// (music path, playing/paused, volumes, looping effects) and records every call with its
// arguments and the volumes right after it, so that a test can assert "the menu music
// started and its volume was then set to 0". Thread-safe.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

struct AudioCall {
    enum class Kind {
        PLAY_MUSIC,
        STOP_MUSIC,
        PAUSE_MUSIC,
        RESUME_MUSIC,
        SET_MUSIC_VOLUME,
        PLAY_EFFECT,
        STOP_EFFECT,
        PAUSE_ALL_EFFECTS,
        RESUME_ALL_EFFECTS,
        STOP_ALL_EFFECTS,
        SET_EFFECTS_VOLUME,
    };

    Kind kind = Kind::PLAY_MUSIC;
    std::string path;   // PLAY_MUSIC, PLAY_EFFECT
    bool loop = false;  // PLAY_MUSIC, PLAY_EFFECT
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float volume = 0.0f;        // SET_*_VOLUME: the value asked for, before clamping
    unsigned int effectId = 0;  // PLAY_EFFECT: the id returned; STOP_EFFECT: the id given
    // The engine's volumes after the call.
    float musicVolumeAfter = 1.0f;
    float effectsVolumeAfter = 1.0f;
};

class HeadlessAudioEngine : public AudioEngine {
public:
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;

    unsigned int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                            float pan = 0.0f, float gain = 1.0f) override;
    void stopEffect(unsigned int effectId) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override;

    // --- what happened -----------------------------------------------------------------
    std::vector<AudioCall> getCalls() const;
    // The calls of one kind, in order.
    std::vector<AudioCall> getCalls(AudioCall::Kind kind) const;
    void clearCalls();

    // The music last started ("" when none was, or after a stop).
    std::string getBackgroundMusicPath() const;
    bool isBackgroundMusicLooping() const;
    bool isBackgroundMusicPaused() const;
    // Looping effects that are still playing (one-shot effects end at once here, since
    // nothing is heard). Paused ones count too.
    size_t getActiveLoopingEffectCount() const;
    bool areEffectsPaused() const;

private:
    void recordLocked(AudioCall call);

    mutable std::mutex _mutex;
    std::vector<AudioCall> _calls;

    std::string _musicPath;
    bool _musicLoop = false;
    bool _musicStarted = false;
    bool _musicPaused = false;
    float _musicVolume = 1.0f;

    unsigned int _nextEffectId = 1;
    std::map<unsigned int, std::string> _loopingEffects;
    bool _effectsPaused = false;
    float _effectsVolume = 1.0f;
};

}  // namespace engine
