/*
 * Holds the one audio engine of the process behind a mutex and creates the headless one on first
 * use. The lock covers fetching and swapping the pointer, not the calls made through it.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/audio/HeadlessAudioEngine.h"

namespace engine {

namespace {

std::mutex g_instanceMutex;
std::unique_ptr<AudioEngine> g_instance;

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) {
        g_instance = std::make_unique<HeadlessAudioEngine>();
    }
    return g_instance.get();
}

void AudioEngine::install(std::unique_ptr<AudioEngine> engine) {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_instance = engine ? std::move(engine) : std::make_unique<HeadlessAudioEngine>();
}

float AudioEngine::clampVolume(float volume) {
    // NaN compares false with both bounds, so std::clamp would pass it through.
    if (std::isnan(volume)) {
        return 0.0f;
    }
    return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace engine
