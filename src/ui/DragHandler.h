#pragma once
// One plain drag step callback on an object, for code that wants no more than that.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {
class GameObject;
class PointerEventData;
}  // namespace Engine

namespace Kiv {

class DragHandler : public Engine::Behaviour, public Engine::IDragHandler {
public:
    std::string TypeName() const override { return "Kiv.DragHandler"; }

    // The handler on the object, added when missing; null for a null object.
    static DragHandler* Get(Engine::GameObject* go);

    std::function<void(Engine::PointerEventData*)> onDrag;

    void OnDrag(Engine::PointerEventData& e) override;
    // Drops the callback.
    void Destroy() { onDrag = nullptr; }

    static void RegisterType();
};

}  // namespace Kiv
