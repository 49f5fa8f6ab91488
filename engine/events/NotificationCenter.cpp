/*
 * Delivers a text payload to the observers registered under a name. Registrations sit in one list
 * that is searched linearly; a post copies the matching shared pointers and then calls them.
 * Removal both erases an entry and flags it, and the flag is what a post already under way looks
 * at.
 */
#include "engine/events/NotificationCenter.h"

#include <algorithm>

namespace engine {

namespace {

// A function-local static is built on first use, so it does not depend on initialisation order
// between source files.
std::unique_ptr<NotificationCenter>& instance() {
    static std::unique_ptr<NotificationCenter> center;
    return center;
}

}  // namespace

NotificationCenter* NotificationCenter::getInstance() {
    if (!instance()) {
        instance() = std::make_unique<NotificationCenter>();
    }
    return instance().get();
}

void NotificationCenter::destroyInstance() {
    // Pointers from earlier getInstance() calls dangle after this; the next call builds an empty
    // center.
    instance().reset();
}

bool NotificationCenter::addObserver(const void* target, const std::string& name,
                                     Callback callback) {
    // The first callback stays in place when the pair is repeated; to replace it, remove the
    // observer first.
    if (isObserving(target, name)) {
        return false;
    }
    _observers.push_back(std::make_shared<Observer>(Observer{target, name, std::move(callback)}));
    return true;
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    std::erase_if(_observers, [&](const std::shared_ptr<Observer>& observer) {
        if (observer->target == target && observer->name == name) {
            // Set before the entry leaves the list, because a running post may still hold this
            // observer in its snapshot.
            observer->removed = true;
            return true;
        }
        return false;
    });
}

size_t NotificationCenter::removeAllObservers(const void* target) {
    // The target is only compared, never dereferenced.
    return std::erase_if(_observers, [&](const std::shared_ptr<Observer>& observer) {
        if (observer->target == target) {
            observer->removed = true;
            return true;
        }
        return false;
    });
}

void NotificationCenter::postNotification(const std::string& name, const std::string& payload) {
    // A snapshot: the list may change under the callbacks. The flag decides who still runs.
    std::vector<std::shared_ptr<Observer>> listening;
    for (const std::shared_ptr<Observer>& observer : _observers) {
        if (observer->name == name) {
            listening.push_back(observer);
        }
    }
    for (const std::shared_ptr<Observer>& observer : listening) {
        // Read just before each call, so a removal by an earlier callback in this same loop takes
        // effect.
        if (!observer->removed) {
            // The snapshot's reference keeps the callable alive even when it removes itself.
            observer->callback(payload);
        }
    }
}

size_t NotificationCenter::getObserverCount(const std::string& name) const {
    return static_cast<size_t>(
        std::count_if(_observers.begin(), _observers.end(),
                      [&](const std::shared_ptr<Observer>& o) { return o->name == name; }));
}

bool NotificationCenter::isObserving(const void* target, const std::string& name) const {
    return std::any_of(
        _observers.begin(), _observers.end(),
        [&](const std::shared_ptr<Observer>& o) { return o->target == target && o->name == name; });
}

}  // namespace engine
