#pragma once

// Named notifications with a text payload: a popup posts "PopupClass" with "1002" and the
// screen beneath, which observes that name, acts on the code.
//
// Observers of a name run synchronously inside postNotification, in the order they were
// added. An observer is identified by (target, name); adding the same pair again is ignored.
// Removing observers during a post is safe, also the running observer itself or one that
// has not run yet: a removed observer is never called afterwards. Observers added during a
// post first hear the next post.
//
// Frame-loop thread only, like the nodes that observe.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class NotificationCenter {
public:
    using Callback = std::function<void(const std::string& payload)>;

    static NotificationCenter* getInstance();
    // Tests: drops every observer and the instance.
    static void destroyInstance();

    // False when (target, name) already observes.
    bool addObserver(const void* target, const std::string& name, Callback callback);
    void removeObserver(const void* target, const std::string& name);
    // Every name the target observes; returns how many observers were removed.
    size_t removeAllObservers(const void* target);

    void postNotification(const std::string& name, const std::string& payload = "");

    size_t getObserverCount(const std::string& name) const;
    bool isObserving(const void* target, const std::string& name) const;

private:
    struct Observer {
        const void* target;
        std::string name;
        Callback callback;
        bool removed = false;
    };

    // Registration order. Shared so that a post keeps the observers it is calling alive
    // while one of them removes observers.
    std::vector<std::shared_ptr<Observer>> _observers;
};

}  // namespace engine
