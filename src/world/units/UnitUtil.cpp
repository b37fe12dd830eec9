/*
 * Stateless helpers that unit classes call while building and steering their objects. Agent set-up
 * has two layers: TakeAgent finds or adds the component and writes the fixed settings, and
 * SetUpAgent builds on it to switch the agent on with a speed and walkable areas. The Need
 * functions turn a null pointer into an exception that names the unit, while SetSpeed,
 * RunAnimationSpeed and LocalPose accept null and fall back to a default or a kept value.
 */
#include "world/units/UnitUtil.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/NavMeshAgent.h"
#include "resources/ResourceManager.h"
#include "world/BattleUtil.h"

namespace Kiv::B3::Base {

ResourceManager& UnitUtil::Resources() {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) throw std::runtime_error("no resource manager");
    return *resources;
}

Engine::NavMeshAgent* UnitUtil::TakeAgent(Engine::GameObject& go, float height) {
    auto agent = go.GetComponent<Engine::NavMeshAgent>();
    // An existing agent is reused, so repeating the set-up rewrites its settings without adding a
    // second component.
    if (!agent) agent = go.AddComponent<Engine::NavMeshAgent>();
    agent->acceleration = 500;
    agent->angularSpeed = 3600;
    agent->obstacleAvoidanceType = Engine::ObstacleAvoidanceType::NoObstacleAvoidance;
    agent->radius = 0.4f;
    agent->height = height;
    agent->avoidancePriority = 99;
    agent->baseOffset = 0;
    return agent.get();
}

Engine::NavMeshAgent* UnitUtil::SetUpAgent(Engine::GameObject& go, float speed, float height,
                                           int32_t locationType) {
    Engine::NavMeshAgent* agent = TakeAgent(go, height);
    agent->set_enabled(true);
    agent->speed = speed;
    agent->areaMask = BattleUtil::GetAreaMaskByLocationType(locationType);
    return agent;
}

float UnitUtil::RunAnimationSpeed(const Engine::NavMeshAgent* agent) {
    // Speed 6 gives 2, no agent gives a third, and speeds of 15 or more are held at 5.
    return std::clamp((agent ? agent->speed : 1.0f) / 3, 0.0f, 5.0f);
}

Engine::NavMeshAgent* UnitUtil::NeedAgent(Engine::NavMeshAgent* agent, const char* kind,
                                          int32_t id) {
    if (!agent)
        throw std::logic_error(std::string(kind) + " " + std::to_string(id) +
                               " has no navigation agent");
    return agent;
}

void UnitUtil::SetSpeed(Engine::NavMeshAgent* agent, float& kept, float speed) {
    // Just one of the two is written: with an agent present, kept holds its older value and must
    // not be read as the current speed.
    if (agent)
        agent->speed = speed;
    else
        kept = speed;
}

Engine::CapsuleCollider& UnitUtil::NeedCollider(Engine::CapsuleCollider* cc, const char* kind,
                                                int32_t id) {
    if (!cc)
        throw std::logic_error(std::string(kind) + " " + std::to_string(id) +
                               " has no capsule collider");
    return *cc;
}

void UnitUtil::Place(Engine::GameObject& model, Engine::Transform* parent,
                     const Engine::Vector3& localPosition,
                     const Engine::Quaternion& localRotation) {
    Engine::Transform* t = model.transform();
    // Keeping the world values makes SetParent recompute the local ones, so scale, position and
    // rotation have to be set after it or they would be overwritten.
    t->SetParent(parent, true);
    t->set_localScale({1, 1, 1});
    t->set_localPosition(localPosition);
    t->set_localRotation(localRotation);
}

void UnitUtil::LocalPose(const Engine::GameObject* model, Engine::Vector3& position,
                         Engine::Quaternion& rotation) {
    position = model ? model->transform()->localPosition() : Engine::Vector3(0, 0, 0);
    rotation = model ? model->transform()->localRotation() : Engine::Quaternion::identity();
}

}  // namespace Kiv::B3::Base
