/*
 * Goes from no pair, to a remembered pair with its starting gap, to an active pinch. The pair
 * comes from FirstTwoDown, so an active pinch also ends when a new finger with a lower index
 * displaces one of the two.
 */
#include "engine/input/PinchRecognizer.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    auto& reg = TypeRegistry::Get();
    GestureRecognizer::RegisterBaseType(reg);
    reg.Register<PinchRecognizer, GestureRecognizer>("Engine.PinchRecognizer")
        .Field("minDOT", &PinchRecognizer::minDOT)
        .Field("minDistance", &PinchRecognizer::minDistance);
    return true;
}();
}  // namespace

void PinchRecognizer::Send(const FingerFrame& frame, ContinuousGesturePhase phase, float delta,
                           float gap) {
    const Finger* fa = FindFinger(frame, _a);
    const Finger* fb = FindFinger(frame, _b);
    PinchGesture g;
    if (fa && fb) g.position = (fa->position + fb->position) * 0.5f;
    g.selection = Raycast(g.position);
    g.fingers = {_a, _b};
    g.phase = phase;
    g.delta = delta;
    g.gap = gap;
    Raise(OnGesture, g);
}

void PinchRecognizer::ProcessFingers(const FingerFrame& frame) {
    int a = -1, b = -1;
    const bool pair = FirstTwoDown(frame, a, b);
    if (_active) {
        if (pair && a == _a && b == _b) {
            const float gap =
                Vector2::Distance(FindFinger(frame, a)->position, FindFinger(frame, b)->position);
            if (gap == _lastGap) return;
            const float delta = gap - _lastGap;
            _lastGap = gap;
            Send(frame, ContinuousGesturePhase::Updated, delta, gap);
            return;
        }
        _active = false;
        Send(frame, ContinuousGesturePhase::Ended, 0, _lastGap);
        // Cleared after Send, which reads both indices to fill the event.
        _a = _b = -1;
        return;
    }
    if (!pair) {
        _a = _b = -1;
        return;
    }
    const Finger& fa = *FindFinger(frame, a);
    const Finger& fb = *FindFinger(frame, b);
    const float gap = Vector2::Distance(fa.position, fb.position);
    // A new pair just records its gap, so a pinch starts in the next frame at the earliest.
    if (a != _a || b != _b) {
        _a = a, _b = b;
        _startGap = gap;
        return;
    }
    const Vector2 ma = fa.position - fa.previousPosition;
    const Vector2 mb = fb.position - fb.previousPosition;
    const bool aMoved = ma.sqrMagnitude() > 0, bMoved = mb.sqrMagnitude() > 0;
    if (!aMoved && !bMoved) return;
    // Fingers moving straight apart or together give -1, which passes the default limit of -0.7;
    // with one finger still, the 0 does not.
    const float dot = aMoved && bMoved ? Vector2::Dot(ma.normalized(), mb.normalized()) : 0.0f;
    if (dot > minDOT) return;
    // Measured from when the pair formed, not from the last frame: with a starting gap of 100 and
    // minDistance 5, 103 waits and 106 starts with delta 6. The zero test keeps a minDistance of 0
    // from starting a pinch without change.
    const float change = gap - _startGap;
    if (change == 0 || std::fabs(change) < minDistance) return;
    _active = true;
    _lastGap = gap;
    Send(frame, ContinuousGesturePhase::Started, change, gap);
}

}  // namespace Engine
