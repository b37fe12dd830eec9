#pragma once
// One-finger swipes: a finger that leaves the screen at least minDistance pixels from where it
// went down, within maxDuration seconds, having covered that distance at minVelocity pixels per
// second or faster.
#include <functional>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/GestureEvents.h"
#include "engine/input/GestureRecognizer.h"

namespace Engine {

class SwipeRecognizer : public GestureRecognizer {
public:
    std::string TypeName() const override { return "Engine.SwipeRecognizer"; }

    float minDistance = 50;
    float minVelocity = 300;
    float maxDuration = 1.0f;

    std::function<void(const SwipeGesture&)> OnGesture;

    void ProcessFingers(const FingerFrame& frame) override;

protected:
    void ResetGestures() override { _starts.clear(); }

private:
    std::map<int, WeakRef<GameObject>> _starts;  // finger -> the object under its press
};

}  // namespace Engine
