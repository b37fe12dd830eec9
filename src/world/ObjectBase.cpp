/*
 * Ties a placed object to ObjectManager by its id, reads and writes its scene position, and sends
 * navigating kinds to a destination. Init must come before Destroy, because Destroy acts only on
 * an object that the manager still holds under its id. The Goto that takes an agent starts
 * CaculateResult, which refines the move one frame later and works in the _navPath that Goto
 * created.
 */
#include "world/ObjectBase.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/NavMesh.h"
#include "engine/physics/NavMeshAgent.h"
#include "util/Debugger.h"
#include "world/ObjectManager.h"

namespace Kiv::B3::Base {

const Engine::Vector3 ObjectBase::INIT_POS{0, -10, 0};
const Engine::Quaternion ObjectBase::INIT_ROT = Engine::Quaternion::identity();

void ObjectBase::Init(int32_t id) {
    // Stored first, because AddObject reads it through GetId. An id already in use makes AddObject
    // throw.
    _id = id;
    ObjectManager::Instance().AddObject(std::static_pointer_cast<ObjectBase>(shared_from_this()));
}

void ObjectBase::Hide(bool isHide) {
    if (gameObject()) gameObject()->SetActive(!isHide);
}

void ObjectBase::Destroy() {
    ObjectManager& manager = ObjectManager::Instance();
    // An object that already unregistered itself (a closed buff) is left alone.
    auto registered = manager.GetObject(_id);
    // Compares the object and not just the id, so if the id now belongs to another object, that
    // one keeps its registration.
    if (registered.get() != this) {
        Debugger::LogWarning("Destroy of object {0}, which is not registered", _id);
        return;
    }
    manager.RemoveObject(_id);
    manager.DestroyObject(std::static_pointer_cast<ObjectBase>(shared_from_this()));
}

std::tuple<Engine::Vector3, Engine::Quaternion, Engine::Quaternion> ObjectBase::SyncTransformInfo()
    const {
    Engine::Transform* t = transform();
    if (!t)
        return {Engine::Vector3{}, Engine::Quaternion::identity(), Engine::Quaternion::identity()};
    return {t->position(), t->rotation(), t->rotation()};
}

std::vector<std::shared_ptr<ObjectBase>> ObjectBase::GetSelectObjectList() const {
    std::vector<std::shared_ptr<ObjectBase>> result;
    const Engine::Vector3 me = GetPosition();
    for (const auto& [id, obj] : ObjectManager::Instance().Entries()) {
        // Entries whose scene object went with its scene have no position; they are skipped.
        if (!obj || obj->IsDestroyed() || !obj->transform()) continue;
        const Engine::Vector3 p = obj->GetPosition();
        // A box, not a sphere: an offset of (4.9, 4.9, 4.9) counts although it is about 8.5 units
        // away, while (5, 0, 0) does not. This object finds itself too when it is registered and
        // has a transform.
        if (std::fabs(p.x - me.x) < 5 && std::fabs(p.y - me.y) < 5 && std::fabs(p.z - me.z) < 5) {
            result.push_back(obj);
        }
    }
    return result;
}

void ObjectBase::SetPosition(const Engine::Vector3& position) {
    if (Engine::Transform* t = transform()) t->set_position(position);
}

Engine::Vector3 ObjectBase::GetPosition() const {
    Engine::Transform* t = transform();
    return t ? t->position() : Engine::Vector3{};
}

void ObjectBase::Goto(Engine::NavMeshAgent* navMeshAgent, const Engine::Vector3& dest,
                      float range) {
    if (!navMeshAgent) throw std::invalid_argument("Goto: no navigation agent");
    if (!_navPath) _navPath = std::make_shared<Engine::NavMeshPath>();
    navMeshAgent->stoppingDistance = range;
    navMeshAgent->SetDestination(dest);
    StartCoroutine(CaculateResult(dest, Engine::WeakRef<Engine::NavMeshAgent>(navMeshAgent)));
}

Engine::Routine ObjectBase::CaculateResult(Engine::Vector3 dest,
                                           Engine::WeakRef<Engine::NavMeshAgent> agent) {
    // dest is a by-value parameter because the caller's reference may be gone after this wait. The
    // agent may be gone too, hence the weak reference and the check after it.
    co_await Engine::NextFrame{};
    Engine::NavMeshAgent* a = agent.get();
    if (!a || !a->isActiveAndEnabled()) co_return;
    if (!Engine::NavMesh::CalculatePath(GetPosition(), dest, Engine::NavMesh::AllAreas, *_navPath))
        co_return;
    if (_navPath->status == Engine::NavMeshPathStatus::PathComplete) {
        a->SetPath(*_navPath);
    } else {
        a->SetDestination(dest);
    }
}

}  // namespace Kiv::B3::Base
