#pragma once
// Two-finger twists on the first two fingers down: a twist starts once the line between them
// turned minRotation degrees from where it was when both were down, is updated whenever it
// turns and ends when either finger leaves. Angles are counter-clockwise positive.
#include <functional>
#include <string>

#include "engine/input/GestureEvents.h"
#include "engine/input/GestureRecognizer.h"

namespace Engine {

class TwistRecognizer : public GestureRecognizer {
public:
    std::string TypeName() const override { return "Engine.TwistRecognizer"; }

    float minRotation = 5;

    std::function<void(const TwistGesture&)> OnGesture;

    void ProcessFingers(const FingerFrame& frame) override;

protected:
    void ResetGestures() override { _active = false, _a = _b = -1; }

private:
    void Send(const FingerFrame& frame, ContinuousGesturePhase phase, float delta);

    bool _active = false;
    int _a = -1, _b = -1;
    Vector2 _start, _last;
    float _total = 0;
};

}  // namespace Engine
