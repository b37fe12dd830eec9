#pragma once
// Authoring aid: logs the hierarchy path of every renderer in the scene that still draws with a
// "Standard" shader, when it starts and whenever `update` is switched on.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace Kiv {

class FindDefaultShader : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.FindDefaultShader"; }

    bool update = false;

    // The paths it logged ("/"-joined from the root).
    std::vector<std::string> Find();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Kiv
