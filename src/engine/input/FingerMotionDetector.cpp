/*
 * Keeps one state per finger index and compares its stored kind with what the finger does in the
 * current frame. A difference closes the old stretch and opens the next, so one frame can raise
 * Ended on one callback and then Started on the other.
 */
#include "engine/input/FingerMotionDetector.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    TypeRegistry::Get().Register<FingerMotionDetector, Behaviour>("Engine.FingerMotionDetector");
    return true;
}();
}  // namespace

void FingerMotionDetector::Send(const Finger& f, Kind kind, FingerMotionPhase phase,
                                double elapsed) {
    FingerMotionEvent e;
    e.fingerIndex = f.index;
    e.position = f.position;
    e.selection = Raycast(f.position);
    e.phase = phase;
    e.elapsedTime = static_cast<float>(elapsed);
    Raise(kind == Kind::Moving ? OnFingerMove : OnFingerStationary, e);
}

void FingerMotionDetector::ProcessFingers(const FingerFrame& frame) {
    for (const Finger& f : frame.fingers) {
        if (f.WentDown()) {
            _state[f.index] = {};
            continue;
        }
        State& s = _state[f.index];
        const Kind was = s.kind;
        const Kind now = !f.isDown ? Kind::None : f.Moved() ? Kind::Moving : Kind::Still;
        // Runs before since is overwritten, as Ended carries the old stretch's length: moving
        // since 2.0 and still at 2.5 gives Ended with 0.5, then Started with 0.
        if (was != Kind::None && was != now)
            Send(f, was, FingerMotionPhase::Ended, frame.time - s.since);
        if (now == Kind::None) {
            _state.erase(f.index);
            continue;
        }
        if (was != now) {
            s.kind = now;
            s.since = frame.time;
            Send(f, now, FingerMotionPhase::Started, 0);
        } else {
            Send(f, now, FingerMotionPhase::Updated, frame.time - s.since);
        }
    }
}

}  // namespace Engine
