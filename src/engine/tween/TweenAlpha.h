#pragma once
// Fades the alpha of the object's graphic; nothing without one.
#include <memory>
#include <string>

#include "engine/tween/UITweener.h"

namespace Engine {

class TweenAlpha : public UITweener {
public:
    std::string TypeName() const override { return "Engine.TweenAlpha"; }

    float from{};
    float to{};

    // The current value of what it tweens.
    float value() const;
    void SetStartToCurrentValue() override { from = value(); }
    void set_value(float v);

    // Starts (or restarts) from the current value towards `to`; see UITweener::Prepare.
    static std::shared_ptr<TweenAlpha> Begin(GameObject* go, float duration, float to, bool newObj);

protected:
    void OnUpdate(float eased) override;
};

}  // namespace Engine
