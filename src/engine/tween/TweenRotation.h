#pragma once
// Turns an object's local rotation (the shorter way).
#include <memory>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/tween/UITweener.h"

namespace Engine {

class TweenRotation : public UITweener {
public:
    std::string TypeName() const override { return "Engine.TweenRotation"; }

    Quaternion from{};
    Quaternion to{};

    // The current value of what it tweens.
    Quaternion value() const;
    void SetStartToCurrentValue() override { from = value(); }
    void set_value(const Quaternion& v);

    // Starts (or restarts) from the current value towards `to`; see UITweener::Prepare.
    static std::shared_ptr<TweenRotation> Begin(GameObject* go, float duration,
                                                const Quaternion& to, bool newObj);

protected:
    void OnUpdate(float eased) override;
};

}  // namespace Engine
