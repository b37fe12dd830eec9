/*
 * Switches a list of detail objects on or off when the quality flag changes. Dead references in
 * the list are skipped.
 */
#include "view/ObjectQuality.h"

#include "engine/core/TypeRegistry.h"

namespace Kiv {

void ObjectQuality::SetQuality(bool high) {
    // The flag starts true, so a first call with true leaves the objects' active state as it was
    // authored.
    if (high == _isHight) return;
    _isHight = high;
    for (const auto& ref : _hightQualitys)
        if (Engine::GameObject* go = ref.get()) go->SetActive(high);
}

void ObjectQuality::RegisterType() {
    Engine::TypeRegistry::Get()
        .Register<ObjectQuality, Engine::Behaviour>("Kiv.ObjectQuality")
        .Field("_isHight", &ObjectQuality::_isHight)
        .Field("_hightQualitys", &ObjectQuality::_hightQualitys)
        .Message("SetQuality", &ObjectQuality::SetQuality);
}

namespace {
const bool kRegistered = (ObjectQuality::RegisterType(), true);
}  // namespace

}  // namespace Kiv
