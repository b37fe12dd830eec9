/*
 * Measures the line between the first two fingers down and reports its turning as Started, Updated
 * and Ended gestures. The first frame with a new pair only stores _start; later frames compare
 * with it until the threshold is met, after which each frame is measured against _last and summed
 * into _total. Losing or changing the pair ends the twist and clears _a and _b, so the next pair
 * begins with a fresh start line.
 */
#include "engine/input/TwistRecognizer.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    auto& reg = TypeRegistry::Get();
    GestureRecognizer::RegisterBaseType(reg);
    reg.Register<TwistRecognizer, GestureRecognizer>("Engine.TwistRecognizer")
        .Field("minRotation", &TwistRecognizer::minRotation);
    return true;
}();
}  // namespace

void TwistRecognizer::Send(const FingerFrame& frame, ContinuousGesturePhase phase, float delta) {
    const Finger* fa = FindFinger(frame, _a);
    const Finger* fb = FindFinger(frame, _b);
    TwistGesture g;
    if (fa && fb) g.position = (fa->position + fb->position) * 0.5f;
    g.selection = Raycast(g.position);
    g.fingers = {_a, _b};
    g.phase = phase;
    g.deltaRotation = delta;
    g.totalRotation = _total;
    Raise(OnGesture, g);
}

void TwistRecognizer::ProcessFingers(const FingerFrame& frame) {
    int a = -1, b = -1;
    const bool pair = FirstTwoDown(frame, a, b);
    if (_active) {
        if (pair && a == _a && b == _b) {
            const Vector2 line = FindFinger(frame, b)->position - FindFinger(frame, a)->position;
            const float delta = Vector2::SignedAngle(_last, line);
            _last = line;
            if (delta == 0) return;
            _total += delta;
            Send(frame, ContinuousGesturePhase::Updated, delta);
            return;
        }
        _active = false;
        // Sent before _a and _b are cleared, because Send reads them for the finger ids.
        Send(frame, ContinuousGesturePhase::Ended, 0);
        _a = _b = -1;
        return;
    }
    if (!pair) {
        _a = _b = -1;
        return;
    }
    const Vector2 line = FindFinger(frame, b)->position - FindFinger(frame, a)->position;
    if (a != _a || b != _b) {
        _a = a, _b = b;
        _start = line;
        return;
    }
    const float total = Vector2::SignedAngle(_start, line);
    // The zero test matters when minRotation is 0. With 5, a turn of 4 waits, while -6 starts the
    // twist with delta and total both -6.
    if (total == 0 || std::fabs(total) < minRotation) return;
    _active = true;
    _last = line;
    _total = total;
    Send(frame, ContinuousGesturePhase::Started, total);
}

}  // namespace Engine
