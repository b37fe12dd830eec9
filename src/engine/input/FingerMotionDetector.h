#pragma once
// Reports each finger's motion and rest while it is on the screen: a motion starts in the first
// frame the finger moved, is updated in every further frame it moves, and ends in the first
// frame it keeps still or leaves the screen; a rest likewise for the frames it keeps still
// (from the frame after it went down).
#include <functional>
#include <map>
#include <string>

#include "engine/input/GestureComponent.h"
#include "engine/input/GestureEvents.h"

namespace Engine {

class FingerMotionDetector : public GestureComponent {
public:
    std::string TypeName() const override { return "Engine.FingerMotionDetector"; }

    std::function<void(const FingerMotionEvent&)> OnFingerMove;
    std::function<void(const FingerMotionEvent&)> OnFingerStationary;

    void ProcessFingers(const FingerFrame& frame) override;

protected:
    void ResetGestures() override { _state.clear(); }

private:
    enum class Kind { None, Moving, Still };
    struct State {
        Kind kind = Kind::None;
        double since = 0;
    };
    void Send(const Finger& f, Kind kind, FingerMotionPhase phase, double elapsed);

    std::map<int, State> _state;
};

}  // namespace Engine
