#pragma once

#include <cstddef>
#include <utility>

namespace engine {

/// RAII owner of a `Ref`: retains on construction and assignment, releases on destruction and reset.
/// Members that keep an object past the current frame hold one of these instead of calling retain/release.
template <typename T>
class RefPtr {
public:
    /// An empty pointer.
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    /// Retains `p` (null allowed).
    RefPtr(T* p) : m_ptr(p) { if (m_ptr) m_ptr->retain(); }
    /// Copies retain the object again; moves take over the reference and leave `o` empty.
    RefPtr(const RefPtr& o) : RefPtr(o.m_ptr) {}
    RefPtr(RefPtr&& o) noexcept : m_ptr(o.m_ptr) { o.m_ptr = nullptr; }
    /// From a pointer to a derived type; retains.
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { if (m_ptr) m_ptr->release(); }

    /// Assignment retains the new object before releasing the old one; moving takes over `o`'s reference.
    RefPtr& operator=(const RefPtr& o) { reset(o.m_ptr); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept { if (this != &o) { T* old = m_ptr; m_ptr = o.m_ptr; o.m_ptr = nullptr; if (old) old->release(); } return *this; }
    /// Retains `p` (null allowed) and releases the old object.
    RefPtr& operator=(T* p) { reset(p); return *this; }
    RefPtr& operator=(std::nullptr_t) { reset(nullptr); return *this; }

    /// Retains `p` first, then releases the old object, so resetting to the same object is safe.
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = m_ptr;
        m_ptr = p;
        if (old) old->release();
    }

    /// The object, not retained for the caller; null when empty. Dereferencing an empty pointer is a bug.
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    /// True when an object is held; the implicit conversion lets a RefPtr pass where a raw pointer is wanted.
    explicit operator bool() const { return m_ptr != nullptr; }
    operator T*() const { return m_ptr; }

private:
    T* m_ptr = nullptr;
};

} // namespace engine
