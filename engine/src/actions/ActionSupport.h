#pragma once

#include "engine/Ref.h"

namespace engine {
namespace detail {

/// Finishes a `create`: the new object is autoreleased when its init succeeded, freed (null returned) otherwise.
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

} // namespace detail
} // namespace engine
