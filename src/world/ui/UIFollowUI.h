#pragma once
// Keeps a UI element over another one, shifted by a local offset. It moves only when the
// followed element has moved.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Kiv {

class UIFollowUI : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIFollowUI"; }

    void SetFollowUi(Engine::Transform* tr);
    // Stores the offset and places the element at once.
    void SetOffset(const Engine::Vector2& vec2);

    Engine::Transform* followed() const { return _rect.get(); }
    const Engine::Vector2& offset() const { return _offset; }

    static void RegisterType();

protected:
    void Update() override;

private:
    void Place();

    Engine::WeakRef<Engine::Transform> _rect;
    Engine::Vector3 _curFollowPos;
    Engine::Vector2 _offset;
};

}  // namespace Kiv
