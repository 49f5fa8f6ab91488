/*
 * Stands in for a sound device with a few state fields and a log of calls. Each public method
 * takes the mutex once; those that act change the state first and then append their entry through
 * recordLocked, so state and log stay in step. The mutex is not recursive, so code holding it must
 * not call another public method here. Queries are not logged.
 */
#include "engine/audio/HeadlessAudioEngine.h"

namespace engine {

namespace {

// The other fields keep their defaults, and callers fill in those that matter for their kind of
// call.
AudioCall callOf(AudioCall::Kind kind) {
    AudioCall call;
    call.kind = kind;
    return call;
}

}  // namespace

// The caller must already hold _mutex. The volumes are stamped here, after the caller has changed
// them: asking for a music volume of 1.5 logs volume 1.5 and musicVolumeAfter 1.
void HeadlessAudioEngine::recordLocked(AudioCall call) {
    call.musicVolumeAfter = _musicVolume;
    call.effectsVolumeAfter = _effectsVolume;
    _calls.push_back(std::move(call));
}

void HeadlessAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::lock_guard<std::mutex> lock(_mutex);
    _musicPath = path;
    _musicLoop = loop;
    _musicStarted = true;
    // A new track plays even when the one before it was paused.
    _musicPaused = false;
    AudioCall call = callOf(AudioCall::Kind::PLAY_MUSIC);
    call.path = path;
    call.loop = loop;
    recordLocked(std::move(call));
}

void HeadlessAudioEngine::stopBackgroundMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    // _musicLoop keeps its old value, which is why isBackgroundMusicLooping also checks
    // _musicStarted.
    _musicPath.clear();
    _musicStarted = false;
    _musicPaused = false;
    recordLocked(callOf(AudioCall::Kind::STOP_MUSIC));
}

void HeadlessAudioEngine::pauseBackgroundMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    // With no music started the flag stays false, so a later track is not affected, but the call
    // is logged all the same.
    if (_musicStarted) {
        _musicPaused = true;
    }
    recordLocked(callOf(AudioCall::Kind::PAUSE_MUSIC));
}

void HeadlessAudioEngine::resumeBackgroundMusic() {
    std::lock_guard<std::mutex> lock(_mutex);
    // This cannot start anything: after a stop _musicStarted is false, and
    // isBackgroundMusicPlaying stays false.
    _musicPaused = false;
    recordLocked(callOf(AudioCall::Kind::RESUME_MUSIC));
}

bool HeadlessAudioEngine::isBackgroundMusicPlaying() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicStarted && !_musicPaused;
}

void HeadlessAudioEngine::setBackgroundMusicVolume(float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    _musicVolume = clampVolume(volume);
    AudioCall call = callOf(AudioCall::Kind::SET_MUSIC_VOLUME);
    call.volume = volume;
    recordLocked(std::move(call));
}

float HeadlessAudioEngine::getBackgroundMusicVolume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicVolume;
}

unsigned int HeadlessAudioEngine::playEffect(const std::string& path, bool loop, float pitch,
                                             float pan, float gain) {
    std::lock_guard<std::mutex> lock(_mutex);
    const unsigned int id = _nextEffectId++;
    // Unsigned overflow wraps to 0, so after the largest id the counter goes on at 1.
    if (_nextEffectId == 0) {
        _nextEffectId = 1;  // 0 means "not played"
    }
    // One-shot effects leave a log entry and an id but no state.
    if (loop) {
        _loopingEffects[id] = path;
    }
    AudioCall call = callOf(AudioCall::Kind::PLAY_EFFECT);
    call.path = path;
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    call.effectId = id;
    recordLocked(std::move(call));
    return id;
}

void HeadlessAudioEngine::stopEffect(unsigned int effectId) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Erasing an id that is not in the map, such as that of a one-shot effect, does nothing, and
    // the call is still logged.
    _loopingEffects.erase(effectId);
    AudioCall call = callOf(AudioCall::Kind::STOP_EFFECT);
    call.effectId = effectId;
    recordLocked(std::move(call));
}

void HeadlessAudioEngine::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(_mutex);
    // One flag stands for all effects. The looping ones stay in the map, so resuming has nothing
    // to restore.
    _effectsPaused = true;
    recordLocked(callOf(AudioCall::Kind::PAUSE_ALL_EFFECTS));
}

void HeadlessAudioEngine::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(_mutex);
    _effectsPaused = false;
    recordLocked(callOf(AudioCall::Kind::RESUME_ALL_EFFECTS));
}

void HeadlessAudioEngine::stopAllEffects() {
    std::lock_guard<std::mutex> lock(_mutex);
    _loopingEffects.clear();
    // Dropping the pause too means effects played after this do not count as paused.
    _effectsPaused = false;
    recordLocked(callOf(AudioCall::Kind::STOP_ALL_EFFECTS));
}

void HeadlessAudioEngine::setEffectsVolume(float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The state gets the clamped value, while the log entry below keeps the raw one.
    _effectsVolume = clampVolume(volume);
    AudioCall call = callOf(AudioCall::Kind::SET_EFFECTS_VOLUME);
    call.volume = volume;
    recordLocked(std::move(call));
}

float HeadlessAudioEngine::getEffectsVolume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _effectsVolume;
}

std::vector<AudioCall> HeadlessAudioEngine::getCalls() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Returns a copy made under the lock, so the caller can read it while other threads add calls.
    return _calls;
}

std::vector<AudioCall> HeadlessAudioEngine::getCalls(AudioCall::Kind kind) const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<AudioCall> found;
    for (const AudioCall& call : _calls) {
        if (call.kind == kind) {
            found.push_back(call);
        }
    }
    return found;
}

void HeadlessAudioEngine::clearCalls() {
    std::lock_guard<std::mutex> lock(_mutex);
    // Empties the log alone. Music, volumes and looping effects stay as they are, and effect ids
    // count on instead of starting again at 1.
    _calls.clear();
}

std::string HeadlessAudioEngine::getBackgroundMusicPath() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicPath;
}

bool HeadlessAudioEngine::isBackgroundMusicLooping() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Paused music still counts as looping.
    return _musicStarted && _musicLoop;
}

bool HeadlessAudioEngine::isBackgroundMusicPaused() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicPaused;
}

bool HeadlessAudioEngine::areEffectsPaused() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _effectsPaused;
}

size_t HeadlessAudioEngine::getActiveLoopingEffectCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _loopingEffects.size();
}

}  // namespace engine
