#pragma once
// Attaches a copy of each of its effect templates to its object when created, at the object's
// own place.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Kiv {

class AssociateEffect : public Engine::Behaviour {
public:
    static void RegisterTypes();

    std::vector<std::shared_ptr<Engine::Object>> effectObjects;  // templates or live objects

protected:
    void Awake() override;
};

}  // namespace Kiv
