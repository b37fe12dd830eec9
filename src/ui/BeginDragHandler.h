#pragma once
// One plain drag start callback on an object, for code that wants no more than that.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {
class GameObject;
class PointerEventData;
}  // namespace Engine

namespace Kiv {

class BeginDragHandler : public Engine::Behaviour, public Engine::IBeginDragHandler {
public:
    std::string TypeName() const override { return "Kiv.BeginDragHandler"; }

    // The handler on the object, added when missing; null for a null object.
    static BeginDragHandler* Get(Engine::GameObject* go);

    std::function<void(Engine::PointerEventData*)> onBeginDrag;

    void OnBeginDrag(Engine::PointerEventData& e) override;
    // Drops the callback.
    void Destroy() { onBeginDrag = nullptr; }

    static void RegisterType();
};

}  // namespace Kiv
