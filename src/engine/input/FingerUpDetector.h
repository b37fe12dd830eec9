#pragma once
// Reports each finger in the frame it leaves the screen.
#include <functional>
#include <string>

#include "engine/input/GestureComponent.h"
#include "engine/input/GestureEvents.h"

namespace Engine {

class FingerUpDetector : public GestureComponent {
public:
    std::string TypeName() const override { return "Engine.FingerUpDetector"; }

    std::function<void(const FingerUpEvent&)> OnFingerUp;

    void ProcessFingers(const FingerFrame& frame) override;
};

}  // namespace Engine
