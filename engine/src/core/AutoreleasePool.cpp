#include "engine/AutoreleasePool.h"

#include "engine/Ref.h"

#include <algorithm>
#include <memory>

namespace engine {

namespace {

// The stack of pools; the bottom one lives for the whole process. Pools are heap objects so that a nested
// PoolScope never moves the pool an earlier `current()` reference points at.
std::vector<std::unique_ptr<AutoreleasePool>>& poolStack()
{
    static std::vector<std::unique_ptr<AutoreleasePool>> stack;
    if (stack.empty()) {
        stack.push_back(std::make_unique<AutoreleasePool>());
    }
    return stack;
}

} // namespace

AutoreleasePool& AutoreleasePool::current()
{
    return *poolStack().back();
}

void AutoreleasePool::add(Ref* object)
{
    if (object) {
        m_objects.push_back(object);
    }
}

void AutoreleasePool::drain()
{
    // Take the batch first: destructors run during release may autorelease again, and those objects belong to the
    // next drain rather than to this loop.
    std::vector<Ref*> batch;
    batch.swap(m_objects);
    for (Ref* object : batch) {
        object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

AutoreleasePool::PoolScope::PoolScope()
{
    poolStack().push_back(std::make_unique<AutoreleasePool>());
}

AutoreleasePool::PoolScope::~PoolScope()
{
    auto& stack = poolStack();
    if (stack.size() <= 1) {
        return;
    }
    AutoreleasePool* pool = stack.back().get();
    // Releasing may autorelease more objects into this pool; keep draining until it stays empty.
    while (pool->size() > 0) {
        pool->drain();
    }
    stack.pop_back();
}

} // namespace engine
