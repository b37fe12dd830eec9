#pragma once
// Moves a UI object's anchored position (z: its local z); a plain transform's local position.
#include <memory>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/tween/UITweener.h"

namespace Engine {

class TweenPosition : public UITweener {
public:
    std::string TypeName() const override { return "Engine.TweenPosition"; }

    Vector3 from{};
    Vector3 to{};

    // The current value of what it tweens.
    Vector3 value() const;
    void SetStartToCurrentValue() override { from = value(); }
    void set_value(const Vector3& v);

    // Starts (or restarts) from the current value towards `to`; see UITweener::Prepare.
    static std::shared_ptr<TweenPosition> Begin(GameObject* go, float duration, const Vector3& to,
                                                bool newObj);

protected:
    void OnUpdate(float eased) override;
};

}  // namespace Engine
