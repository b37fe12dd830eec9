#pragma once
// A registry of plain helper instances per engine object: one instance of each type per object,
// made by its default constructor on first ask. Entries of destroyed objects are dropped on every
// call. Main thread only.
#include <functional>
#include <memory>
#include <typeindex>

#include "engine/core/Object.h"

namespace Kiv {

class EnityManager {
public:
    // The object's T, made now if it has none.
    template <class T>
    static std::shared_ptr<T> CreateEntity(const std::shared_ptr<Engine::Object>& owner) {
        return std::static_pointer_cast<T>(Create(owner, typeid(T), [] {
            return std::static_pointer_cast<void>(std::make_shared<T>());
        }));
    }
    template <class T>
    static void RemoveEntity(const std::shared_ptr<Engine::Object>& owner) {
        Remove(owner, typeid(T));
    }
    template <class T>
    static bool HasEntity(const std::shared_ptr<Engine::Object>& owner) {
        return Has(owner, typeid(T));
    }
    // Every entry of the object.
    static void RemoveEntitys(const std::shared_ptr<Engine::Object>& owner);
    // Objects with at least one entry (after dropping the destroyed ones).
    static size_t ObjectCount();

private:
    static std::shared_ptr<void> Create(const std::shared_ptr<Engine::Object>& owner,
                                        std::type_index type,
                                        const std::function<std::shared_ptr<void>()>& make);
    static void Remove(const std::shared_ptr<Engine::Object>& owner, std::type_index type);
    static bool Has(const std::shared_ptr<Engine::Object>& owner, std::type_index type);
};

}  // namespace Kiv
