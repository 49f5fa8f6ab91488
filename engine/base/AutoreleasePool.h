#pragma once

// The per-thread pool behind Ref::autorelease(). The director drains the frame-loop
// thread's pool at the end of every tick; tests that create objects outside a tick may
// drain it themselves.

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    // The pool of the calling thread.
    static AutoreleasePool& current();

    void add(Ref* object);
    // Releases every object once, including objects autoreleased by those releases.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return _objects.size(); }

    ~AutoreleasePool();

private:
    AutoreleasePool() = default;
    std::vector<Ref*> _objects;
};

}  // namespace engine
