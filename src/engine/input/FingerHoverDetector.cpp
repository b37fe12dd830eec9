/*
 * Compares the object under each finger with the one remembered for it and raises Exit and Enter
 * on a change. Moving straight from one object to another sends both in one frame, Exit first.
 */
#include "engine/input/FingerHoverDetector.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    TypeRegistry::Get().Register<FingerHoverDetector, Behaviour>("Engine.FingerHoverDetector");
    return true;
}();
}  // namespace

void FingerHoverDetector::Send(const Finger& f, FingerHoverPhase phase, GameObject* object) {
    FingerHoverEvent e;
    e.fingerIndex = f.index;
    e.position = f.position;
    e.selection = object;
    e.phase = phase;
    Raise(OnFingerHover, e);
}

void FingerHoverDetector::ProcessFingers(const FingerFrame& frame) {
    for (const Finger& f : frame.fingers) {
        Over& over = _over[f.index];
        GameObject* now = f.isDown ? Raycast(f.position) : nullptr;
        GameObject* was = over.object.get();
        // The was test matters when the object has gone: was and now could both be null and look
        // unchanged, and the Exit would be lost.
        if (over.any && was && was == now) continue;
        if (!over.any && !now) {
            _over.erase(f.index);
            continue;
        }
        if (over.any) {
            over.any = false;
            over.object.reset();
            // The selection is null if the object has gone.
            Send(f, FingerHoverPhase::Exit, was);
        }
        if (now) {
            over.any = true;
            over.object = WeakRef<GameObject>(now);
            Send(f, FingerHoverPhase::Enter, now);
        } else {
            _over.erase(f.index);
        }
    }
}

}  // namespace Engine
