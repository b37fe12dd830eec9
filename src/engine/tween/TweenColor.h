#pragma once
// Blends the colour of the object's graphic; nothing without one.
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/tween/UITweener.h"

namespace Engine {

class TweenColor : public UITweener {
public:
    std::string TypeName() const override { return "Engine.TweenColor"; }

    Color from{};
    Color to{};

    // The current value of what it tweens.
    Color value() const;
    void SetStartToCurrentValue() override { from = value(); }
    void set_value(const Color& v);

    // Starts (or restarts) from the current value towards `to`; see UITweener::Prepare.
    static std::shared_ptr<TweenColor> Begin(GameObject* go, float duration, const Color& to,
                                             bool newObj);

protected:
    void OnUpdate(float eased) override;
};

}  // namespace Engine
