#pragma once
// Base of the finger detectors and gesture recognizers: the gesture manager hands each enabled
// one the frame's fingers. The object under a position comes from the ScreenRaycaster on the
// same object (none without one). A handler that throws is logged; the others still run and
// the recognizer's own state stays whole.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/input/Finger.h"

namespace Engine {

class GameObject;

class GestureComponent : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.GestureComponent"; }

    virtual void ProcessFingers(const FingerFrame& frame) = 0;

    // Enabled detectors and recognizers in the order they were enabled.
    static const std::vector<GestureComponent*>& enabledComponents();

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Forget gestures in progress (when disabled).
    virtual void ResetGestures() {}

    GameObject* Raycast(const Vector2& screenPoint) const;

    template <class E>
    void Raise(const std::function<void(const E&)>& handler, const E& e) const {
        if (!handler) return;
        try {
            handler(e);
        } catch (const std::exception& ex) {
            Debug::LogException(ex.what(), TypeName());
        }
    }
};

}  // namespace Engine
