#pragma once
// What the unit kinds share: the navigation agent of a walking unit, the run-animation speed it
// gives, and handing a spawned part back to the resource manager.
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {
class GameObject;
class NavMeshAgent;
}  // namespace Engine

namespace Kiv::B3::Base {

class UnitUtil {
public:
    // The agent on go (added when missing), enabled, with the battle units' fixed settings, the
    // given speed and height and the area mask of the location type.
    static Engine::NavMeshAgent* SetUpAgent(Engine::GameObject& go, float speed, float height,
                                            int32_t locationType);
    // The agent's speed (1 without one) over 3, within 0..5.
    static float RunAnimationSpeed(const Engine::NavMeshAgent* agent);
    // The agent the agent-driven calls need: a missing-object error names the unit without one.
    static Engine::NavMeshAgent* NeedAgent(Engine::NavMeshAgent* agent, const std::string& unit);
    static void SetAgentEnabled(Engine::NavMeshAgent& agent, bool isEnable);
    // Detached, then back to the pool (destroyed when it is not pooled).
    static void GiveBack(const std::shared_ptr<Engine::GameObject>& go);
};

}  // namespace Kiv::B3::Base
