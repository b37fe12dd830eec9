/*
 * Ensures that a raycaster has a canvas beside it and tells the hit test whether a canvas takes
 * part.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<GraphicRaycaster, Behaviour>("Engine.GraphicRaycaster")
        .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
    return true;
}();
}  // namespace

void GraphicRaycaster::Awake() {
    (void)kRegistered;
    if (gameObject() && !gameObject()->GetComponent<Canvas>()) gameObject()->AddComponent<Canvas>();
}

bool GraphicRaycaster::Accepts(const Canvas& canvas) {
    GameObject* go = canvas.gameObject();
    if (!go) return true;
    auto raycaster = go->GetComponent<GraphicRaycaster>();
    // The enabled flag of the component itself decides; whether its object is active is not asked
    // here.
    return !raycaster || raycaster->enabled();
}

}  // namespace Engine
