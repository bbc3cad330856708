#pragma once

namespace engine {

/// Intrusive reference count shared by every scene-graph object and action.
///
/// A new object starts with a count of 1 owned by its creator. `create()` factories hand that reference to the
/// autorelease pool, so the object lives until the end of the current frame unless somebody retains it.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    /// Adds one owner. Any thread that owns the object may call it; the engine itself only uses the main thread.
    void retain();
    /// Drops one owner and deletes the object when none is left. Never call it on an object you do not own.
    void release();
    /// Hands one owner to the current autorelease pool, which releases it when the frame ends. Returns `this`.
    Ref* autorelease();
    /// Number of owners, autorelease pool included.
    unsigned getReferenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned m_referenceCount = 1;
};

/// Finishes a `create()`: autoreleases `object` and returns it when its `init` succeeded, otherwise frees it and
/// returns null. `object` is a new object still holding its creator's reference.
template <typename T>
T* autoreleasedOrNull(T* object, bool initialised)
{
    if (!initialised) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace engine
