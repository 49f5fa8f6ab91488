#include "engine/backend/sdl/SdlAudioEngine.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

constexpr int kSampleRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkSamples = 1024;
constexpr int kFirstMixingChannels = 16;
constexpr int kMostMixingChannels = 128;
constexpr const char* kDummyDriver = "dummy";

std::atomic<bool> g_open{false};

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkSamples) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// The default driver, else the dummy one. Which one SDL picked is read back.
bool openWithFallback(std::string& driverName) {
    if (!openDevice()) {
        base::log("SdlAudioEngine::open no sound device (%s); using the %s driver", SDL_GetError(),
                  kDummyDriver);
        // Override: an SDL_AUDIODRIVER naming a missing driver must not stop the fallback.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, kDummyDriver, SDL_HINT_OVERRIDE);
        const bool opened = openDevice();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened) {
            base::log("SdlAudioEngine::open %s driver: %s", kDummyDriver, SDL_GetError());
            return false;
        }
    }
    const char* current = SDL_GetCurrentAudioDriver();
    driverName = current ? current : "";
    return true;
}

float clampPan(float pan) {
    return std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
}

}  // namespace

int SdlAudioEngine::toMixVolume(float volume) {
    return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME));
}

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::open() {
    bool expected = false;
    if (!g_open.compare_exchange_strong(expected, true)) {
        base::log("SdlAudioEngine::open another engine holds the output");
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        base::log("SdlAudioEngine::open no OGG Vorbis support: %s", Mix_GetError());
    }
    std::string driverName;
    if (!openWithFallback(driverName)) {
        Mix_Quit();
        g_open = false;
        return nullptr;
    }
    Mix_AllocateChannels(kFirstMixingChannels);
    // SDL_mixer marks a paused channel with the tick count of the pause, and a mark of 0 reads
    // as "not paused": a pause within the first millisecond after SDL started would be lost
    // (the channel would go on sounding). Let the tick counter leave 0 first; it takes at
    // most a millisecond, once.
    while (SDL_GetTicks() == 0) {
        SDL_Delay(1);
    }
    return std::unique_ptr<SdlAudioEngine>(new SdlAudioEngine(std::move(driverName)));
}

SdlAudioEngine::SdlAudioEngine(std::string driverName)
    : _driverName(std::move(driverName)), _channels(kFirstMixingChannels) {
    Mix_VolumeMusic(toMixVolume(_musicVolume));
}

SdlAudioEngine::~SdlAudioEngine() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        stopMusicLocked();
        Mix_HaltChannel(-1);  // no chunk is freed while a channel still reads it
        for (auto& [path, chunk] : _chunks) {
            Mix_FreeChunk(chunk);
        }
        _chunks.clear();
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

// --- music -----------------------------------------------------------------------------------

void SdlAudioEngine::stopMusicLocked() {
    Mix_HaltMusic();
    if (_music) {
        Mix_FreeMusic(_music);
        _music = nullptr;
    }
    _musicPath.clear();
    _musicStarted = false;
    _musicPaused = false;
}

void SdlAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::lock_guard<std::mutex> lock(_mutex);
    stopMusicLocked();
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        base::log("SdlAudioEngine::playBackgroundMusic %s: file not found", path.c_str());
        return;
    }
    _music = Mix_LoadMUS(fullPath.c_str());
    if (!_music) {
        base::log("SdlAudioEngine::playBackgroundMusic %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    _musicPath = fullPath;
    // -1 repeats until stopped; 1 plays the track once.
    if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0) {
        base::log("SdlAudioEngine::playBackgroundMusic %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(toMixVolume(_musicVolume));
    _musicStarted = true;
}

void SdlAudioEngine::stopBackgroundMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    stopMusicLocked();
}

void SdlAudioEngine::pauseBackgroundMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_musicStarted) {
        Mix_PauseMusic();
        _musicPaused = true;
    }
}

void SdlAudioEngine::resumeBackgroundMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_musicStarted && _musicPaused) {
        Mix_ResumeMusic();
        _musicPaused = false;
    }
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // A track played once stops by itself at its end.
    return _musicStarted && !_musicPaused && Mix_PlayingMusic() != 0;
}

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    _musicVolume = clampVolume(volume);
    Mix_VolumeMusic(toMixVolume(_musicVolume));
}

float SdlAudioEngine::getBackgroundMusicVolume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicVolume;
}

// --- effects ---------------------------------------------------------------------------------

Mix_Chunk* SdlAudioEngine::chunkFor(const std::string& path) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        base::log("SdlAudioEngine::playEffect %s: file not found", path.c_str());
        return nullptr;
    }
    auto it = _chunks.find(fullPath);
    if (it != _chunks.end()) {
        return it->second;
    }
    // The stream is closed here, not by SDL_mixer: its loader does not free the stream on
    // every failure path (a file shorter than a header leaks it).
    SDL_RWops* stream = SDL_RWFromFile(fullPath.c_str(), "rb");
    Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 0) : nullptr;
    if (stream) {
        SDL_RWclose(stream);
    }
    if (!chunk) {
        base::log("SdlAudioEngine::playEffect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    _chunks.emplace(fullPath, chunk);
    return chunk;
}

// A channel that is neither playing nor paused; more channels when every one is busy.
int SdlAudioEngine::freeChannel() {
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 && static_cast<int>(_channels.size()) < kMostMixingChannels) {
        const int previous = static_cast<int>(_channels.size());
        const int grown = std::min(kMostMixingChannels, previous * 2);
        Mix_AllocateChannels(grown);
        _channels.resize(static_cast<size_t>(grown));
        channel = Mix_GroupAvailable(-1);
    }
    return channel;
}

void SdlAudioEngine::applyPan(int channel, float pan) {
    // Full volume on the side the sound leans to, the other side attenuated; centre
    // (255, 255) removes the panning left by an earlier play on the channel.
    const float clamped = clampPan(pan);
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - clamped)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + clamped)));
    Mix_SetPanning(channel, left, right);
}

unsigned int SdlAudioEngine::playEffect(const std::string& path, bool loop, float /*pitch*/,
                                        float pan, float gain) {
    std::lock_guard<std::mutex> lock(_mutex);
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) {
        return 0;
    }
    const int channel = freeChannel();
    if (channel < 0) {
        base::logVerbose("SdlAudioEngine::playEffect %s: all %zu channels busy", path.c_str(),
                         _channels.size());
        return 0;
    }
    const float clampedGain = clampVolume(gain);
    // Volume and pan are set before the play starts, so its first samples already use them.
    Mix_Volume(channel, toMixVolume(_effectsVolume * clampedGain));
    applyPan(channel, pan);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        base::log("SdlAudioEngine::playEffect %s: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    const unsigned int effectId = _nextEffectId;
    _nextEffectId = _nextEffectId == ~0u ? 1 : _nextEffectId + 1;  // 0 means "not played"
    _channels[static_cast<size_t>(channel)] = ChannelPlay{effectId, clampedGain};
    return effectId;
}

void SdlAudioEngine::stopEffect(unsigned int effectId) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (effectId == 0) {
        return;
    }
    for (size_t channel = 0; channel < _channels.size(); ++channel) {
        if (_channels[channel].effectId == effectId) {
            Mix_HaltChannel(static_cast<int>(channel));
            _channels[channel].effectId = 0;
            return;
        }
    }
}

void SdlAudioEngine::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(_mutex);
    Mix_Pause(-1);
}

void SdlAudioEngine::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(_mutex);
    Mix_Resume(-1);
}

void SdlAudioEngine::stopAllEffects() {
    std::lock_guard<std::mutex> lock(_mutex);
    Mix_HaltChannel(-1);
    for (ChannelPlay& play : _channels) {
        play.effectId = 0;
    }
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    _effectsVolume = clampVolume(volume);
    for (size_t channel = 0; channel < _channels.size(); ++channel) {
        Mix_Volume(static_cast<int>(channel),
                   toMixVolume(_effectsVolume * _channels[channel].gain));
    }
}

float SdlAudioEngine::getEffectsVolume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _effectsVolume;
}

int SdlAudioEngine::getPlayingEffectCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return Mix_Playing(-1);
}

size_t SdlAudioEngine::getCachedEffectCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _chunks.size();
}

}  // namespace engine
