#pragma once
// A tower whose upper part is a separate model named "head": spawned onto the model before the
// turning part is looked up, so the head turns toward targets and the rest of the tower does not.
#include <memory>
#include <string>

#include "world/building/Building.h"

namespace Kiv::B3::Base {

class ArrowTower : public Building {
public:
    // Takes effect at the next model creation.
    void SetPartModelPath(const std::string& path) { _upPartPath = path; }
    void OnCreateBaseModel() override;
    void Destroy() override;
    Engine::GameObject* upPart() const;

    // The head's height without a box collider on the model root.
    static constexpr float kDefaultHeadHeight = 1.6f;

protected:
    // The head hangs on the model: it goes back to the pool on its own, not inside the model.
    void OnReleaseBaseModel() override { ReleaseUpPart(); }

private:
    void ReleaseUpPart();

    std::string _upPartPath;
    std::shared_ptr<Engine::GameObject> _upPart;
};

}  // namespace Kiv::B3::Base
