/*
 * Follows each finger through its own drag state and raises Started, Updated and Ended gestures.
 * An entry is created when the finger goes down and erased when it lifts; in between, a drag waits
 * for enough movement, runs, or is over until the lift.
 */
#include "engine/input/DragRecognizer.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    auto& reg = TypeRegistry::Get();
    GestureRecognizer::RegisterBaseType(reg);
    reg.Register<DragRecognizer, GestureRecognizer>("Engine.DragRecognizer")
        .Field("moveTolerance", &DragRecognizer::moveTolerance);
    return true;
}();
}  // namespace

void DragRecognizer::Send(const Finger& f, ContinuousGesturePhase phase, const Vector2& delta) {
    DragGesture g;
    g.position = f.position;
    g.selection = Raycast(f.position);
    g.fingers = {f.index};
    g.phase = phase;
    g.deltaMove = delta;
    // Measured from touch-down, while deltaMove covers the step since the last event.
    g.totalMove = f.position - f.startPosition;
    Raise(OnGesture, g);
}

void DragRecognizer::ProcessFingers(const FingerFrame& frame) {
    for (const Finger& f : frame.fingers) {
        if (f.WentDown()) _drags[f.index] = {};
        auto it = _drags.find(f.index);
        // A finger already down when the state was reset has no entry and is ignored until it goes
        // down again.
        if (it == _drags.end()) continue;
        Drag& d = it->second;
        if (!f.isDown) {
            if (d.started && !d.over) Send(f, ContinuousGesturePhase::Ended, f.position - d.last);
            _drags.erase(it);
            continue;
        }
        if (d.over) continue;
        // This finger is down here, so any other count means more fingers are on the screen.
        const bool crowded = isExclusive && frame.downCount != 1;
        if (!d.started) {
            if (crowded) {
                d.over = true;
                continue;
            }
            const float moved = Vector2::Distance(f.position, f.startPosition);
            // The first test keeps a still finger from starting a drag at tolerance 0. With
            // tolerance 5, moving 3 pixels does nothing, and moving 6 starts with the full 6 as
            // delta.
            if (moved <= 0 || moved < moveTolerance) continue;
            d.started = true;
            d.last = f.position;
            Send(f, ContinuousGesturePhase::Started, f.position - f.startPosition);
            continue;
        }
        if (crowded) {
            // Marked over so that the later lift raises no second Ended.
            d.over = true;
            Send(f, ContinuousGesturePhase::Ended, Vector2::zero());
            continue;
        }
        if (f.position == d.last) continue;
        const Vector2 delta = f.position - d.last;
        d.last = f.position;
        Send(f, ContinuousGesturePhase::Updated, delta);
    }
}

}  // namespace Engine
