#pragma once
// One plain drag end callback on an object, for code that wants no more than that.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {
class GameObject;
class PointerEventData;
}  // namespace Engine

namespace Kiv {

class EndDragHandler : public Engine::Behaviour, public Engine::IEndDragHandler {
public:
    std::string TypeName() const override { return "Kiv.EndDragHandler"; }

    // The handler on the object, added when missing; null for a null object.
    static EndDragHandler* Get(Engine::GameObject* go);

    std::function<void(Engine::PointerEventData*)> onEndDrag;

    void OnEndDrag(Engine::PointerEventData& e) override;
    // Drops the callback.
    void Destroy() { onEndDrag = nullptr; }

    static void RegisterType();
};

}  // namespace Kiv
