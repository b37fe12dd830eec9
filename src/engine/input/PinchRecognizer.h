#pragma once
// Two-finger pinches on the first two fingers down: a pinch starts once the gap between them
// changed by minDistance pixels while they move apart or together (the dot product of their
// frame movements, each normalised, at most minDOT; a finger that keeps still counts as 0), is
// updated whenever the gap changes and ends when either finger leaves.
#include <functional>
#include <string>

#include "engine/input/GestureEvents.h"
#include "engine/input/GestureRecognizer.h"

namespace Engine {

class PinchRecognizer : public GestureRecognizer {
public:
    std::string TypeName() const override { return "Engine.PinchRecognizer"; }

    float minDOT = -0.7f;
    float minDistance = 5;

    std::function<void(const PinchGesture&)> OnGesture;

    void ProcessFingers(const FingerFrame& frame) override;

protected:
    void ResetGestures() override { _active = false, _a = _b = -1; }

private:
    void Send(const FingerFrame& frame, ContinuousGesturePhase phase, float delta, float gap);

    bool _active = false;
    int _a = -1, _b = -1;
    float _startGap = 0, _lastGap = 0;
};

}  // namespace Engine
