#pragma once
// Reports each finger in the frame it touches the screen.
#include <functional>
#include <string>

#include "engine/input/GestureComponent.h"
#include "engine/input/GestureEvents.h"

namespace Engine {

class FingerDownDetector : public GestureComponent {
public:
    std::string TypeName() const override { return "Engine.FingerDownDetector"; }

    std::function<void(const FingerDownEvent&)> OnFingerDown;

    void ProcessFingers(const FingerFrame& frame) override;
};

}  // namespace Engine
