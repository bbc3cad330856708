#pragma once

#include <vector>

namespace engine {

class Ref;

/// The objects handed over by `Ref::autorelease()`. The director drains the pool at the end of every frame;
/// tests and tools that run without a director drain it themselves (or nest a pool with `PoolScope`).
class AutoreleasePool {
public:
    /// The innermost pool of the main thread (created on first use, never destroyed).
    static AutoreleasePool& current();

    /// Takes one owner of `object`. Called by `Ref::autorelease()`.
    void add(Ref* object);
    /// Releases every object added so far. Objects autoreleased while draining go to the next drain.
    void drain();
    /// True when `object` is waiting in this pool (for tests).
    bool contains(const Ref* object) const;
    /// Number of objects waiting.
    std::size_t size() const { return m_objects.size(); }

    /// Pushes a nested pool for its lifetime; its objects are released when it ends.
    class PoolScope {
    public:
        /// Makes a new pool `current()` until the scope ends; the end drains it (again while draining adds more)
        /// and restores the outer pool. Main thread only; scopes must nest.
        PoolScope();
        ~PoolScope();
        PoolScope(const PoolScope&) = delete;
        PoolScope& operator=(const PoolScope&) = delete;
    };

private:
    std::vector<Ref*> m_objects;
};

} // namespace engine
