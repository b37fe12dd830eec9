#pragma once
// A field of a panel's template the panel cannot work without.
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Object.h"

namespace Kiv {

// The object `field` holds; throws naming `owner` and `name` when the template left it unset.
template <class T>
std::shared_ptr<T> NeedField(const Engine::WeakRef<T>& field, const char* owner, const char* name) {
    auto p = field.lock();
    if (!p)
        throw std::runtime_error(std::string(owner) + ": template field " + name + " is not set");
    return p;
}

}  // namespace Kiv
