#pragma once
// The UI tween package: a component that moves one value of its object from a start to a target
// over `duration` seconds of scaled frame time, along an easing curve, once, looping or back and
// forth. Kinds (position, scale, rotation, colour, alpha, canvas-group alpha) derive from it.
// A once tween calls its finish listeners once when it reaches the target and then disables
// itself; loops and ping-pongs never finish, so they call nothing. The component stays on the
// object, so a later tween of the same kind can reuse it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Engine {

class UITweener : public Behaviour {
public:
    enum class Style : int32_t { Once = 0, Loop = 1, PingPong = 2 };
    enum class Method : int32_t {
        Linear = 0,
        EaseIn = 1,
        EaseOut = 2,
        EaseInOut = 3,
        BounceIn = 4,
        BounceOut = 5,
    };

    std::string TypeName() const override { return "Engine.UITweener"; }

    float duration = 1;
    // Values outside the enums (a script's bad number) play as Once and Linear.
    Style style = Style::Once;
    Method method = Method::Linear;

    // Progress from start (0) to target (1), before easing.
    float tweenFactor() const { return _factor; }
    // The eased progress for t in [0, 1].
    static float Ease(Method method, float t);

    void AddOnFinished(std::function<void()> listener);
    void RemoveAllOnFinished() { _onFinished.clear(); }
    size_t onFinishedCount() const { return _onFinished.size(); }

    // Back to the start, playing forward from the next frame.
    void ResetToBeginning();
    // Applies the value at progress t (eased) now.
    void Sample(float t);
    // Takes what the object shows now as the start value.
    virtual void SetStartToCurrentValue() {}

    // The object's tween of kind T to restart (added when it has none), or a new one with
    // newObj; reset to the beginning with the duration, its start still to be taken.
    template <class T>
    static std::shared_ptr<T> Prepare(GameObject* go, float duration, bool newObj) {
        std::shared_ptr<T> tween = newObj ? nullptr : go->GetComponent<T>();
        if (!tween) tween = go->AddComponent<T>();
        tween->duration = duration;
        tween->ResetToBeginning();
        return tween;
    }

protected:
    void Update() override;
    // Applies the eased progress (0 the start value, 1 the target).
    virtual void OnUpdate(float eased) = 0;

private:
    void Finish();

    float _factor = 0;
    float _direction = 1;
    std::vector<std::function<void()>> _onFinished;
};

}  // namespace Engine
