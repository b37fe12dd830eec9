#pragma once
// Reports a finger on the screen moving onto an object (Enter) and off it (Exit, also when the
// finger leaves the screen or the object goes away). The event's selection is the object entered
// or left.
#include <functional>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/GestureComponent.h"
#include "engine/input/GestureEvents.h"

namespace Engine {

class FingerHoverDetector : public GestureComponent {
public:
    std::string TypeName() const override { return "Engine.FingerHoverDetector"; }

    std::function<void(const FingerHoverEvent&)> OnFingerHover;

    void ProcessFingers(const FingerFrame& frame) override;

protected:
    void ResetGestures() override { _over.clear(); }

private:
    struct Over {
        WeakRef<GameObject> object;
        bool any = false;  // over an object (which may have gone since)
    };
    void Send(const Finger& f, FingerHoverPhase phase, GameObject* object);

    std::map<int, Over> _over;
};

}  // namespace Engine
