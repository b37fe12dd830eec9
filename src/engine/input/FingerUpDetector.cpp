/*
 * Raises one event per finger whose WentUp holds in the frame, taking the hold time as the frame's
 * time minus the finger's start time; it keeps no state between frames.
 */
#include "engine/input/FingerUpDetector.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    TypeRegistry::Get().Register<FingerUpDetector, Behaviour>("Engine.FingerUpDetector");
    return true;
}();
}  // namespace

void FingerUpDetector::ProcessFingers(const FingerFrame& frame) {
    for (const Finger& f : frame.fingers) {
        if (!f.WentUp()) continue;
        FingerUpEvent e;
        e.fingerIndex = f.index;
        e.position = f.position;
        e.selection = Raycast(f.position);
        e.timeHeldDown = static_cast<float>(frame.time - f.startTime);
        Raise(OnFingerUp, e);
    }
}

}  // namespace Engine
