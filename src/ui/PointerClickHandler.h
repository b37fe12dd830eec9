#pragma once
// One plain click callback on an object, for code that wants no more than that.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {
class GameObject;
class PointerEventData;
}  // namespace Engine

namespace Kiv {

class PointerClickHandler : public Engine::Behaviour, public Engine::IPointerClickHandler {
public:
    std::string TypeName() const override { return "Kiv.PointerClickHandler"; }

    // The handler on the object, added when missing; null for a null object.
    static PointerClickHandler* Get(Engine::GameObject* go);

    std::function<void(Engine::PointerEventData*)> onPointerClick;

    void OnPointerClick(Engine::PointerEventData& e) override;

    static void RegisterType();

protected:
    void OnDestroy() override { onPointerClick = nullptr; }
};

}  // namespace Kiv
