#pragma once
// What the unit kinds share: the navigation agent of a walking unit, the run-animation speed it
// gives, placing a model under its unit, and handing a spawned part back to the resource manager.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {
class CapsuleCollider;
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace Engine

namespace Kiv {
class ResourceManager;
}  // namespace Kiv

namespace Kiv::B3::Base {

class UnitUtil {
public:
    // The resource manager; a missing one is an error.
    static ResourceManager& Resources();
    // The agent on go (added when missing) with the fixed settings every unit kind gives it and
    // the given height; enabled state, speed and area mask are left as they are.
    static Engine::NavMeshAgent* TakeAgent(Engine::GameObject& go, float height);
    // TakeAgent, enabled, with the given speed and the area mask of the location type: the
    // walking units' agent.
    static Engine::NavMeshAgent* SetUpAgent(Engine::GameObject& go, float speed, float height,
                                            int32_t locationType);
    // The agent's speed (1 without one) over 3, within 0..5.
    static float RunAnimationSpeed(const Engine::NavMeshAgent* agent);
    // The agent the agent-driven calls need: a missing-object error names the unit without one.
    static Engine::NavMeshAgent* NeedAgent(Engine::NavMeshAgent* agent, const char* kind,
                                           int32_t id);
    // The agent's speed when there is one, else the speed kept for the agent to come.
    static void SetSpeed(Engine::NavMeshAgent* agent, float& kept, float speed);
    static Engine::CapsuleCollider& NeedCollider(Engine::CapsuleCollider* cc, const char* kind,
                                                 int32_t id);
    // Under parent (world values kept), unit scale, then the given local placement.
    static void Place(Engine::GameObject& model, Engine::Transform* parent,
                      const Engine::Vector3& localPosition,
                      const Engine::Quaternion& localRotation);
    // The model's local placement, zero and identity without a model: where a changed model goes.
    static void LocalPose(const Engine::GameObject* model, Engine::Vector3& position,
                          Engine::Quaternion& rotation);
};

}  // namespace Kiv::B3::Base
