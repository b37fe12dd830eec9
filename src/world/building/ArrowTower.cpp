/*
 * Spawns the tower's head when Building has built the model and gives it back before the model
 * goes. The head is held apart from the model, so each can return to the pool separately.
 */
#include "world/building/ArrowTower.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "resources/ResourceManager.h"

namespace Kiv::B3::Base {

Engine::GameObject* ArrowTower::upPart() const {
    return _upPart && !_upPart->IsDestroyed() ? _upPart.get() : nullptr;
}

void ArrowTower::OnCreateBaseModel() {
    if (_upPartPath.empty()) return;
    auto model = GetModel();
    ResourceManager* resources = ResourceManager::Instance();
    if (!model || !resources) return;
    // A head left from an earlier model goes back first; otherwise the assignment below would drop
    // it without returning it.
    ReleaseUpPart();
    // The root's own box only: its top is where the head sits.
    auto box = model->GetComponent<Engine::BoxCollider>();
    const float headHeight = box ? box->size.y : kDefaultHeadHeight;
    auto part = resources->SpawnGameObject(_upPartPath, INIT_POS, INIT_ROT, true);
    PlaceUnder(*part, model->transform(), {0, headHeight, 0});
    part->set_name("head");
    _upPart = part;
}

void ArrowTower::ReleaseUpPart() {
    if (upPart()) ResourceManager::GiveBack(_upPart);
    _upPart.reset();
}

void ArrowTower::Destroy() {
    // Needed here too, because Building calls the release hook only while its model still exists.
    ReleaseUpPart();
    Building::Destroy();
}

}  // namespace Kiv::B3::Base
