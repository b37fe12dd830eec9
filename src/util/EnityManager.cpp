/*
 * Keeps type-erased helper objects in a two-level map, instance id first and then type, behind the
 * typed templates of the header. Each operation first sweeps out dead or empty entries, then looks
 * up its owner.
 */
#include "util/EnityManager.h"

#include <map>
#include <stdexcept>

namespace Kiv {

namespace {
struct Entry {
    Engine::WeakRef<Engine::Object> owner;
    std::map<std::type_index, std::shared_ptr<void>> entities;
};
// Keyed by instance id: ids are never reused, so a dead object's key cannot be taken over.
std::map<int64_t, Entry>& Registry() {
    static std::map<int64_t, Entry> registry;
    return registry;
}

// An entry goes when its weak owner reference has died or its inner map is empty; erase returns
// the next iterator, so the walk survives removals.
void DropDestroyed() {
    auto& registry = Registry();
    for (auto it = registry.begin(); it != registry.end();) {
        if (!it->second.owner || it->second.entities.empty())
            it = registry.erase(it);
        else
            ++it;
    }
}

}  // namespace

std::shared_ptr<void> EnityManager::Create(const std::shared_ptr<Engine::Object>& owner,
                                           std::type_index type,
                                           const std::function<std::shared_ptr<void>()>& make) {
    if (!owner) throw std::invalid_argument("EnityManager.CreateEntity: no object");
    DropDestroyed();
    auto& entry = Registry()[owner->GetInstanceID()];
    // A new entry starts with an empty owner reference, and the next sweep would drop it if this
    // were not set.
    entry.owner = owner;
    auto& slot = entry.entities[type];
    // The slot already exists while make runs, and std::map keeps references valid on insertion,
    // so T's constructor may create entities of other types here.
    if (!slot) slot = make();
    return slot;
}

// The sweep runs before the erase, so an owner losing its last entity keeps an empty entry until
// the next call.
void EnityManager::Remove(const std::shared_ptr<Engine::Object>& owner, std::type_index type) {
    DropDestroyed();
    if (!owner) return;
    auto it = Registry().find(owner->GetInstanceID());
    if (it != Registry().end()) it->second.entities.erase(type);
}

bool EnityManager::Has(const std::shared_ptr<Engine::Object>& owner, std::type_index type) {
    DropDestroyed();
    if (!owner) return false;
    auto it = Registry().find(owner->GetInstanceID());
    return it != Registry().end() && it->second.entities.count(type) != 0;
}

void EnityManager::RemoveEntitys(const std::shared_ptr<Engine::Object>& owner) {
    DropDestroyed();
    if (owner) Registry().erase(owner->GetInstanceID());
}

size_t EnityManager::ObjectCount() {
    DropDestroyed();
    return Registry().size();
}

}  // namespace Kiv
