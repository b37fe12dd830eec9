#pragma once
// One-finger drags, one per finger: a drag starts once its finger moved moveTolerance pixels
// from where it went down (0: with the first movement), is updated in every frame the finger
// moves and ends when the finger leaves the screen.
#include <functional>
#include <map>
#include <string>

#include "engine/input/GestureEvents.h"
#include "engine/input/GestureRecognizer.h"

namespace Engine {

class DragRecognizer : public GestureRecognizer {
public:
    std::string TypeName() const override { return "Engine.DragRecognizer"; }

    float moveTolerance = 5;

    std::function<void(const DragGesture&)> OnGesture;

    void ProcessFingers(const FingerFrame& frame) override;

protected:
    void ResetGestures() override { _drags.clear(); }

private:
    struct Drag {
        bool started = false;
        bool over = false;  // failed or ended early: wait for the finger to lift
        Vector2 last;
    };
    void Send(const Finger& f, ContinuousGesturePhase phase, const Vector2& delta);

    std::map<int, Drag> _drags;
};

}  // namespace Engine
