#pragma once
// One-finger long presses: a finger held duration seconds without moving more than
// moveTolerance pixels from where it went down; reported once per press, where the finger is.
#include <functional>
#include <map>
#include <string>

#include "engine/input/GestureEvents.h"
#include "engine/input/GestureRecognizer.h"

namespace Engine {

class LongPressRecognizer : public GestureRecognizer {
public:
    std::string TypeName() const override { return "Engine.LongPressRecognizer"; }

    float duration = 1.0f;
    float moveTolerance = 20;

    std::function<void(const LongPressGesture&)> OnGesture;

    void ProcessFingers(const FingerFrame& frame) override;

protected:
    void ResetGestures() override { _pending.clear(); }

private:
    std::map<int, bool> _pending;  // finger -> not yet reported nor failed
};

}  // namespace Engine
