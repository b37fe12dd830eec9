#pragma once
// Put on every spawned instance: holds the template the instance was made from, so that the
// template's cache entry stays in use (and its bundle loaded) while any instance exists.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class GameObjectTracker : public Engine::Behaviour {
public:
    std::string path;  // never set by the client
    std::shared_ptr<Engine::Object> refAsset;

    void AddReferenceAsset(const std::shared_ptr<Engine::Object>& asset) { refAsset = asset; }

protected:
    void OnDestroy() override { refAsset.reset(); }
};

}  // namespace Kiv
