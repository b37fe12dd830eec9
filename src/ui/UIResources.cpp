/*
 * Spawning and releasing go through one replaceable set of functions, and an empty slot makes a
 * spawn return null and a release do nothing.
 */
#include "ui/UIResources.h"

#include "engine/assets/Resources.h"

namespace Kiv {

// The set is built on the first call, so it can be used or replaced during static initialisation.
// It is returned by reference: assigning to a slot changes later calls for the whole program.
UIResources::Loader& UIResources::loader() {
    static Loader l{[](const std::string& path, const Engine::AssetType& type) {
                        return Engine::Resources::Load(path, type);
                    },
                    [](const std::string&) { return std::shared_ptr<Engine::GameObject>(); },
                    [](const std::shared_ptr<Engine::Object>&) {}};
    return l;
}

std::shared_ptr<Engine::Object> UIResources::SpawnRawResources(const std::string& path,
                                                               const Engine::AssetType& type) {
    return loader().raw ? loader().raw(path, type) : nullptr;
}

std::shared_ptr<Engine::GameObject> UIResources::SpawnGameObject(const std::string& path) {
    return loader().spawn ? loader().spawn(path) : nullptr;
}

void UIResources::DespawnRawResources(const std::shared_ptr<Engine::Object>& asset) {
    if (loader().despawnRaw) loader().despawnRaw(asset);
}

}  // namespace Kiv
