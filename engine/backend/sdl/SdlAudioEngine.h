#pragma once

// The audio engine on SDL2_mixer: one music stream and mixed effects.
//
// Music: played from its file (OGG Vorbis), looping forever or once; pause and resume;
// its volume 0..1 is SDL_mixer's 0..MIX_MAX_VOLUME.
// Effects: each file is decoded once and kept (a chunk per full path) until the engine is
// destroyed; every play takes a free mixing channel (more are allocated when all are busy,
// up to a limit) and returns an id naming that play, so stopping an old id never stops a
// later effect that reuses its channel. The channel's volume is the effects volume times
// the play's gain; pan -1..1 is SDL_mixer panning (left and right attenuation). SDL_mixer
// cannot resample a playing chunk, so pitch is ignored: effects play at their recorded pitch.
//
// Opening tries SDL's default audio driver first and falls back to its "dummy" driver
// (sound is mixed and discarded) when no sound device can be opened, so the game and its
// tests run the same on machines without a sound card. One engine can be open at a time
// (SDL_mixer has one output). Thread-safe.

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

class SdlAudioEngine : public AudioEngine {
public:
    // nullptr (logged) when no driver, not even the dummy one, can be opened, or when
    // another SdlAudioEngine is open.
    static std::unique_ptr<SdlAudioEngine> open();
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    // The SDL audio driver in use ("dummy" after the fallback).
    const std::string& getDriverName() const { return _driverName; }

    // --- music -------------------------------------------------------------------------
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;

    // --- effects -----------------------------------------------------------------------
    unsigned int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                            float pan = 0.0f, float gain = 1.0f) override;
    void stopEffect(unsigned int effectId) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override;

    // Plays still sounding (paused ones included), and chunks kept.
    int getPlayingEffectCount() const;
    size_t getCachedEffectCount() const;
    // SDL_mixer's volume for a 0..1 volume.
    static int toMixVolume(float volume);

private:
    explicit SdlAudioEngine(std::string driverName);

    struct ChannelPlay {
        unsigned int effectId = 0;  // 0: no play of ours on the channel
        float gain = 1.0f;
    };

    Mix_Chunk* chunkFor(const std::string& path);
    int freeChannel();
    void applyPan(int channel, float pan);
    void stopMusicLocked();

    mutable std::mutex _mutex;
    std::string _driverName;

    Mix_Music* _music = nullptr;
    std::string _musicPath;  // full path of _music
    bool _musicStarted = false;
    bool _musicPaused = false;
    float _musicVolume = 1.0f;

    std::map<std::string, Mix_Chunk*> _chunks;  // by full path
    std::vector<ChannelPlay> _channels;         // by mixing channel
    unsigned int _nextEffectId = 1;
    float _effectsVolume = 1.0f;
};

}  // namespace engine
