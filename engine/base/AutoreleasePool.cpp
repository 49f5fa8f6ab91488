#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

AutoreleasePool& AutoreleasePool::current() {
    thread_local AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) {
    _objects.push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing can destroy objects whose destructors autorelease others; keep draining
    // until nothing is left.
    while (!_objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(_objects);
        for (Ref* object : batch) {
            object->release();
        }
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

AutoreleasePool::~AutoreleasePool() {
    drain();
}

}  // namespace engine
