#pragma once
// The shared body of the plain drag callback handlers (BeginDragHandler, DragHandler,
// EndDragHandler): one per object, added on first use.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Engine {
class PointerEventData;
}  // namespace Engine

namespace Kiv {

using DragCallback = std::function<void(Engine::PointerEventData*)>;

template <class Self>
class DragCallbackHandler : public Engine::Behaviour {
public:
    // The handler on the object, added when missing; null for a null object.
    static Self* Get(Engine::GameObject* go) {
        Self::RegisterType();
        if (!go) return nullptr;
        auto h = go->GetComponent<Self>();
        if (!h) h = go->AddComponent<Self>();
        return h.get();
    }

protected:
    static void Call(const DragCallback& callback, Engine::PointerEventData& e) {
        // A copy: the callback may replace itself.
        if (auto cb = callback) cb(&e);
    }
};

}  // namespace Kiv
