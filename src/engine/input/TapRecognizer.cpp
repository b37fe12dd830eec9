/*
 * Follows each finger from touch to release in _presses and raises OnGesture when the release
 * still qualifies as a tap. While a finger is held its flag can only drop to false, so coming back
 * to the start point after straying does not restore it. Release or ResetGestures removes the
 * entry.
 */
#include "engine/input/TapRecognizer.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    auto& reg = TypeRegistry::Get();
    GestureRecognizer::RegisterBaseType(reg);
    reg.Register<TapRecognizer, GestureRecognizer>("Engine.TapRecognizer")
        .Field("moveTolerance", &TapRecognizer::moveTolerance)
        .Field("maxDuration", &TapRecognizer::maxDuration);
    return true;
}();
}  // namespace

void TapRecognizer::ProcessFingers(const FingerFrame& frame) {
    for (const Finger& f : frame.fingers) {
        if (f.WentDown()) _presses[f.index] = true;
        auto it = _presses.find(f.index);
        if (it == _presses.end()) continue;
        bool candidate = it->second;
        // A held finger is itself part of downCount and a lifted one is not, hence the limit of 1
        // or 0: two held fingers give 2 > 1 and both drop out.
        if (isExclusive && frame.downCount > (f.isDown ? 1 : 0)) candidate = false;
        if (Vector2::Distance(f.position, f.startPosition) > moveTolerance) candidate = false;
        if (frame.time - f.startTime > maxDuration) candidate = false;
        if (f.isDown) {
            it->second = candidate;
            continue;
        }
        _presses.erase(it);
        if (!candidate) continue;
        TapGesture g;
        g.position = f.position;
        g.selection = Raycast(f.position);
        g.fingers = {f.index};
        g.phase = ContinuousGesturePhase::Ended;
        Raise(OnGesture, g);
    }
}

}  // namespace Engine
