#include "world/units/UnitUtil.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/NavMeshAgent.h"
#include "resources/ResourceManager.h"
#include "world/BattleUtil.h"

namespace Kiv::B3::Base {

Engine::NavMeshAgent* UnitUtil::SetUpAgent(Engine::GameObject& go, float speed, float height,
                                           int32_t locationType) {
    auto agent = go.GetComponent<Engine::NavMeshAgent>();
    if (!agent) agent = go.AddComponent<Engine::NavMeshAgent>();
    agent->acceleration = 500;
    agent->angularSpeed = 3600;
    agent->set_enabled(true);
    agent->obstacleAvoidanceType = Engine::ObstacleAvoidanceType::NoObstacleAvoidance;
    agent->radius = 0.4f;
    agent->height = height;
    agent->avoidancePriority = 99;
    agent->baseOffset = 0;
    agent->speed = speed;
    agent->areaMask = BattleUtil::GetAreaMaskByLocationType(locationType);
    return agent.get();
}

float UnitUtil::RunAnimationSpeed(const Engine::NavMeshAgent* agent) {
    return std::clamp((agent ? agent->speed : 1.0f) / 3, 0.0f, 5.0f);
}

Engine::NavMeshAgent* UnitUtil::NeedAgent(Engine::NavMeshAgent* agent, const std::string& unit) {
    if (!agent) throw std::logic_error(unit + " has no navigation agent");
    return agent;
}

void UnitUtil::SetAgentEnabled(Engine::NavMeshAgent& agent, bool isEnable) {
    if (agent.enabled() != isEnable) agent.set_enabled(isEnable);
}

void UnitUtil::GiveBack(const std::shared_ptr<Engine::GameObject>& go) {
    if (!go || go->IsDestroyed()) return;
    go->transform()->SetParent(nullptr);
    if (ResourceManager* resources = ResourceManager::Instance()) {
        resources->DeSpawnGameObject(go);
    } else {
        Engine::Destroy(go);
    }
}

}  // namespace Kiv::B3::Base
