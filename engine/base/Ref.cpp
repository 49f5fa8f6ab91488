/*
 * Changes an object's count atomically and deletes the object in the release that takes it from 1
 * to 0; autorelease only postpones such a release.
 */
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(_referenceCount.load(std::memory_order_relaxed) > 0);
    _referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void Ref::release() {
    // Acquire-release ordering lets the deleting thread see writes other threads made before their
    // releases.
    const uint32_t before = _referenceCount.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0);
    if (before == 1) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

}  // namespace engine
