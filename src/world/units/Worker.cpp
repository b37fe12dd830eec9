/*
 * Builds a worker from a spawned model and a navigation agent, then steers it through that agent.
 * InitAssetPath has to supply the path before Init, which hangs the model under the worker and
 * leaves the agent disabled. Goto and SetEnableNavMeshAgent throw when there is no agent, while
 * the run-animation speed falls back to a default.
 */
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
    // The static initialiser runs once however often this is called, so the type is registered a
    // single time.
    static const bool done = [] {
        Engine::TypeRegistry::Get().Register<Worker, Character>("Kiv.B3.Base.Worker");
        return true;
    }();
    (void)done;
}

void Worker::Init(int32_t id) {
    Character::Init(id);
    auto model = UnitUtil::Resources().SpawnGameObject(_modelPath, INIT_POS, INIT_ROT, false);
    if (!model)
        throw std::runtime_error("worker " + std::to_string(_id) + ": no model " + _modelPath);
    Engine::Transform* t = model->transform();
    t->SetParent(transform(), true);
    // SetParent kept the world placement from INIT_POS and INIT_ROT; these resets put the model
    // exactly on the worker.
    t->set_localPosition({0, 0, 0});
    t->set_localRotation(Engine::Quaternion::identity());
    _model = model;
    _animationPlayer = CreateAnimationPlayer(model.get());
    _animationPlayer->Init();

    // Speed and area mask stay the agent's own.
    Engine::NavMeshAgent* agent = UnitUtil::TakeAgent(*gameObject(), 2);
    agent->set_enabled(false);
    _navMeshAgent = Engine::WeakRef<Engine::NavMeshAgent>(agent);
}

Engine::NavMeshAgent* Worker::NeedAgent() const {
    return UnitUtil::NeedAgent(_navMeshAgent.get(), "worker", _id);
}

void Worker::Goto(const Engine::Vector3& dest, float range) {
    Engine::NavMeshAgent* agent = NeedAgent();
    // A freshly initialised worker stops here, because its agent is disabled:
    // SetEnableNavMeshAgent(true) has to come before the first Goto.
    if (!agent->isOnNavMesh()) return;
    SetEnableNavMeshAgent(true);
    ObjectBase::Goto(agent, dest, range);
    PlayRunAnimation();
}

void Worker::Rotateto(const Engine::Quaternion& rot) {
    transform()->set_rotation(rot);
}

void Worker::SetEnableNavMeshAgent(bool isEnable) {
    NeedAgent()->set_enabled(isEnable);
}

float Worker::GetRunAnimationSpeed() const {
    return UnitUtil::RunAnimationSpeed(_navMeshAgent.get());
}

std::optional<Character::MaterialMap> Worker::GetMaterials() const {
    MaterialMap out;
    // No model gives an empty map, not an empty optional; a model without a skinned renderer gives
    // one entry with an empty list.
    if (!_model) return out;
    auto skinned = _model->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
    // The renderer's own copies, so that colour changes never touch the shared assets.
    out.emplace_back(_model->name(), skinned ? skinned->materials() : MaterialList{});
    return out;
}

void Worker::Destroy() {
    ResourceManager::GiveBack(_model);
    _model.reset();
    // The shared pointer can outlive the object it refers to, so it is tested for destruction
    // before being destroyed here.
    if (_attachObject && !_attachObject->IsDestroyed()) Engine::Destroy(_attachObject);
    _attachObject.reset();
    Character::Destroy();
}

}  // namespace Kiv::B3::Base
