#pragma once
// Hands a model's vertex-animation shaders their random parameters once, at start: its world
// position, and a time scale, direction and delay drawn from the template's ranges.
#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace Kiv {

class VertexAnimate : public Engine::Behaviour {
public:
    static void RegisterTypes();

    Engine::Vector3 position;
    Engine::Vector3 minDirection{0, 0, 0};
    Engine::Vector3 maxDirection{1, 0, 0};
    float minTimeScale = 0;
    float maxTimeScale = 1;
    float minTimeDelay = 0;
    float maxTimeDelay = 1;
    float offset = 0;
    std::vector<std::shared_ptr<Engine::Material>> _materials;

    void UpdateMats();
    // Each component drawn between the same components of min and max (both ends included).
    static Engine::Vector3 GetRandomData(const Engine::Vector3& min, const Engine::Vector3& max);
    static float GetRandomData(float min, float max);

protected:
    void Start() override;
};

}  // namespace Kiv
