#pragma once
// One-finger taps: a finger that leaves the screen within maxDuration seconds of touching it,
// never having moved more than moveTolerance pixels from where it went down. The tap is
// reported where the finger left.
#include <functional>
#include <map>
#include <string>

#include "engine/input/GestureEvents.h"
#include "engine/input/GestureRecognizer.h"

namespace Engine {

class TapRecognizer : public GestureRecognizer {
public:
    std::string TypeName() const override { return "Engine.TapRecognizer"; }

    float moveTolerance = 20;
    float maxDuration = 0.5f;

    std::function<void(const TapGesture&)> OnGesture;

    void ProcessFingers(const FingerFrame& frame) override;

protected:
    void ResetGestures() override { _presses.clear(); }

private:
    std::map<int, bool> _presses;  // finger -> still a tap candidate
};

}  // namespace Engine
