#include "view/InputManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/DragRecognizer.h"
#include "engine/input/ScreenRaycaster.h"
#include "engine/physics/Physics.h"

namespace Kiv {

namespace {
Engine::WeakRef<InputManager>& Current() {
    static auto* ref = new Engine::WeakRef<InputManager>();
    return *ref;
}
const bool kRegistered = [] {
    Engine::TypeRegistry::Get().Register<InputManager, Engine::Behaviour>("Kiv.InputManager");
    return true;
}();
}  // namespace

InputManager* InputManager::Instance() {
    return Current().get();
}

void InputManager::Awake() {
    Current() = Engine::WeakRef<InputManager>(this);
    Engine::GameObject* go = gameObject();
    if (!go->GetComponent<Engine::ScreenRaycaster>()) {
        auto raycaster = go->AddComponent<Engine::ScreenRaycaster>();
        raycaster->ignoreLayerMask = 1 << Engine::Physics::kIgnoreRaycastLayer;
    }
    if (!go->GetComponent<Engine::DragRecognizer>()) {
        auto drag = go->AddComponent<Engine::DragRecognizer>();
        drag->isExclusive = true;
        drag->moveTolerance = 0;  // a drag starts with the first movement
    }
}

void InputManager::OnDestroy() {
    if (Current().get() == this) Current().reset();
}

}  // namespace Kiv
