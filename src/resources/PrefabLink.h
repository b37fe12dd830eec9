#pragma once
// On a template: at creation, instantiates each of `prefabs` under this object, the template's
// world pose becoming its pose relative to this object.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"

namespace Kiv {

class PrefabLink : public Engine::Behaviour {
public:
    std::vector<std::shared_ptr<Engine::Object>> prefabs;  // templates (or live objects)

protected:
    void Awake() override;
};

}  // namespace Kiv
