#pragma once
// How the widgets reach the resource manager, which lives in a library above this one: it
// installs these when it wakes. Until then sprites and other raw assets come from the built-in
// resources and nothing spawns. A loader may throw for a missing asset, as the manager does.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/AssetType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Kiv {

class UIResources {
public:
    struct Loader {
        std::function<std::shared_ptr<Engine::Object>(const std::string&, const Engine::AssetType&)>
            raw;
        std::function<std::shared_ptr<Engine::GameObject>(const std::string&)> spawn;
        std::function<void(const std::shared_ptr<Engine::Object>&)> despawnRaw;
    };
    static Loader& loader();

    static std::shared_ptr<Engine::Object> SpawnRawResources(const std::string& path,
                                                             const Engine::AssetType& type);
    static std::shared_ptr<Engine::GameObject> SpawnGameObject(const std::string& path);
    static void DespawnRawResources(const std::shared_ptr<Engine::Object>& asset);
};

}  // namespace Kiv
