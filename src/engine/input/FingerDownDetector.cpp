/*
 * Raises one event per finger whose down state began this frame, with the result of a raycast at
 * its position. It keeps no state, relying on the finger's own previous-frame flag.
 */
#include "engine/input/FingerDownDetector.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    TypeRegistry::Get().Register<FingerDownDetector, Behaviour>("Engine.FingerDownDetector");
    return true;
}();
}  // namespace

void FingerDownDetector::ProcessFingers(const FingerFrame& frame) {
    for (const Finger& f : frame.fingers) {
        if (!f.WentDown()) continue;
        FingerDownEvent e;
        e.fingerIndex = f.index;
        e.position = f.position;
        e.selection = Raycast(f.position);
        Raise(OnFingerDown, e);
    }
}

}  // namespace Engine
