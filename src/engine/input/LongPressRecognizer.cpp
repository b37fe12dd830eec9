/*
 * Gives each pressed finger a _pending entry that stays true while the press can still be
 * reported. Moving too far, a second finger in exclusive mode or the report itself turns it false
 * for the rest of the press, so moving back does not revive it.
 */
#include "engine/input/LongPressRecognizer.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    auto& reg = TypeRegistry::Get();
    GestureRecognizer::RegisterBaseType(reg);
    reg.Register<LongPressRecognizer, GestureRecognizer>("Engine.LongPressRecognizer")
        .Field("duration", &LongPressRecognizer::duration)
        .Field("moveTolerance", &LongPressRecognizer::moveTolerance);
    return true;
}();
}  // namespace

void LongPressRecognizer::ProcessFingers(const FingerFrame& frame) {
    for (const Finger& f : frame.fingers) {
        if (f.WentDown()) _pending[f.index] = !(isExclusive && frame.downCount != 1);
        auto it = _pending.find(f.index);
        // A finger already down when this was enabled has no entry and is ignored until its next
        // press.
        if (it == _pending.end()) continue;
        if (!f.isDown) {
            _pending.erase(it);
            continue;
        }
        if (!it->second) continue;
        if (Vector2::Distance(f.position, f.startPosition) > moveTolerance ||
            (isExclusive && frame.downCount != 1)) {
            it->second = false;
            continue;
        }
        // With duration 1, a press at 3.5 is reported in the first frame at 4.5 or later.
        if (frame.time - f.startTime < duration) continue;
        it->second = false;
        LongPressGesture g;
        g.position = f.position;
        g.selection = Raycast(f.position);
        g.fingers = {f.index};
        g.phase = ContinuousGesturePhase::Ended;
        Raise(OnGesture, g);
    }
}

}  // namespace Engine
