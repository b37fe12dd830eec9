#include "world/units/Worker.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "resources/ResourceManager.h"
#include "world/AnimationPlayer.h"
#include "world/units/UnitUtil.h"

namespace Kiv::B3::Base {

void Worker::RegisterTypes() {
    Character::RegisterTypes();
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<Worker, Character>("Kiv.B3.Base.Worker");
        return true;
    }();
    (void)done;
}

void Worker::Init(int32_t id) {
    Character::Init(id);
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) throw std::runtime_error("no resource manager");
    auto model = resources->SpawnGameObject(_modelPath, INIT_POS, INIT_ROT, false);
    if (!model)
        throw std::runtime_error("worker " + std::to_string(_id) + ": no model " + _modelPath);
    Engine::Transform* t = model->transform();
    t->SetParent(transform(), true);
    t->set_localPosition({0, 0, 0});
    t->set_localRotation(Engine::Quaternion::identity());
    _model = model;
    _animationPlayer = CreateAnimationPlayer(model.get());
    _animationPlayer->Init();

    auto agent = GetComponent<Engine::NavMeshAgent>();
    if (!agent) agent = gameObject()->AddComponent<Engine::NavMeshAgent>();
    agent->acceleration = 500;
    agent->angularSpeed = 3600;
    agent->set_enabled(false);
    agent->obstacleAvoidanceType = Engine::ObstacleAvoidanceType::NoObstacleAvoidance;
    agent->radius = 0.4f;
    agent->avoidancePriority = 99;
    agent->height = 2;
    agent->baseOffset = 0;
    _navMeshAgent = Engine::WeakRef<Engine::NavMeshAgent>(agent);
}

Engine::NavMeshAgent* Worker::NeedAgent() const {
    return UnitUtil::NeedAgent(_navMeshAgent.get(), "worker " + std::to_string(_id));
}

void Worker::Goto(const Engine::Vector3& dest, float range) {
    Engine::NavMeshAgent* agent = NeedAgent();
    if (!agent->isOnNavMesh()) return;
    SetEnableNavMeshAgent(true);
    ObjectBase::Goto(agent, dest, range);
    PlayRunAnimation();
}

void Worker::Rotateto(const Engine::Quaternion& rot) {
    transform()->set_rotation(rot);
}

void Worker::SetEnableNavMeshAgent(bool isEnable) {
    UnitUtil::SetAgentEnabled(*NeedAgent(), isEnable);
}

float Worker::GetRunAnimationSpeed() const {
    return UnitUtil::RunAnimationSpeed(_navMeshAgent.get());
}

std::optional<Character::MaterialMap> Worker::GetMaterials() const {
    MaterialMap out;
    if (!_model) return out;
    auto skinned = _model->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
    // The renderer's own copies, so that colour changes never touch the shared assets.
    out.emplace_back(_model->name(), skinned ? skinned->materials() : MaterialList{});
    return out;
}

void Worker::Destroy() {
    UnitUtil::GiveBack(_model);
    _model.reset();
    if (_attachObject && !_attachObject->IsDestroyed()) Engine::Destroy(_attachObject);
    _attachObject.reset();
    Character::Destroy();
}

}  // namespace Kiv::B3::Base
