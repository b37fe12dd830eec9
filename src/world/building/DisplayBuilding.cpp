/*
 * Fills in a building meant for display by building its model in a fixed order and keeping three
 * ground page numbers.
 */
#include "world/building/DisplayBuilding.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "util/Util.h"
#include "view/MeshBatchManager.h"

namespace Kiv::B3::Base {

void DisplayBuilding::InitPages(int32_t bottomIndex, int32_t bottomShadowIndex,
                                int32_t paintShadowIndex) {
    _bottomIndex = bottomIndex;
    _bottomShadowIndex = bottomShadowIndex;
    _paintShadowIndex = paintShadowIndex;
}

void DisplayBuilding::CreateModel() {
    auto model = GetBaseModel();
    OnCreateBaseModel();
    // Batching is skipped when there is no batch manager.
    if (MeshBatchManager* batch = MeshBatchManager::Instance())
        batch->AddBatch(model.get(), _layer);
    // Without an active skinned mesh `_base` keeps its earlier value.
    if (Engine::Transform* mesh = GetMeshTransform()) _base = mesh->gameObject()->shared();
    InitAnimationPlayer();
    Util::SetObjectLayer(model.get(), _layer);
    CollectAnimationSpeeds();
}

}  // namespace Kiv::B3::Base
