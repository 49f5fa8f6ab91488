#pragma once

// Intrusive reference counting for every engine object (nodes, actions, listeners,
// textures).
//
// Ownership model, as in the field's scene-graph engines:
// - `new` gives an object a count of 1, owned by whoever called new.
// - `create()` functions call `autorelease()`: the object is handed to the current thread's
//   autorelease pool, which releases it once at the end of the frame (Director::tick). Keep
//   it past the frame by retaining it: adding it to a parent (the parent owns its children),
//   running it as an action (the action manager owns running actions), adding it as a
//   listener (the dispatcher owns listeners), or holding it in a `RefPtr<T>`.
// - A node's parent, the action manager and the scheduler's targets never hold raw owning
//   pointers elsewhere: every owning edge is one retain.
// Autorelease only on the frame-loop thread: a worker's pool is drained when the worker
// exits, so objects made there should be created with new and handed over in a RefPtr.

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Deletes the object when the count drops to 0.
    void release();
    // Gives one reference to the current thread's autorelease pool; returns this.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return _referenceCount.load(std::memory_order_relaxed); }

protected:
    Ref() = default;

private:
    // Atomic because textures are handed between loader threads and the frame loop.
    std::atomic<uint32_t> _referenceCount{1};
};

// Holds one reference for its lifetime. Constructing from a raw pointer retains it; use
// RefPtr<T>::adopt for a pointer whose reference the RefPtr should take over (from `new`).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : _p(p) {
        if (_p) {
            _p->retain();
        }
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* p) {
        RefPtr(p).swap(*this);
        return *this;
    }

    static RefPtr adopt(T* p) {
        RefPtr r;
        r._p = p;
        return r;
    }

    void reset() {
        if (T* old = std::exchange(_p, nullptr)) {
            old->release();
        }
    }
    void swap(RefPtr& o) noexcept { std::swap(_p, o._p); }

    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    operator T*() const { return _p; }

private:
    T* _p = nullptr;
};

// Creates T with `new`, runs its init(args...) and autoreleases it; nullptr when init
// fails. The body of every `create()` in the engine.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine

// The usual `static T* create()` of a node class whose init() takes no arguments.
#define CREATE_FUNC(T)                            \
    static T* create() {                          \
        return ::engine::createAutoreleased<T>(); \
    }
