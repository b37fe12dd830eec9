/*
 * Stores the object under each press, then judges the swipe once the finger is up, from the
 * straight line between press and release; the path in between does not count.
 */
#include "engine/input/SwipeRecognizer.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    auto& reg = TypeRegistry::Get();
    GestureRecognizer::RegisterBaseType(reg);
    reg.Register<SwipeRecognizer, GestureRecognizer>("Engine.SwipeRecognizer")
        .Field("minDistance", &SwipeRecognizer::minDistance)
        .Field("minVelocity", &SwipeRecognizer::minVelocity)
        .Field("maxDuration", &SwipeRecognizer::maxDuration);
    return true;
}();
// A press and release in one frame still took a frame.
constexpr double kShortestSwipe = 1.0 / 60.0;
}  // namespace

void SwipeRecognizer::ProcessFingers(const FingerFrame& frame) {
    for (const Finger& f : frame.fingers) {
        if (f.WentDown()) {
            GameObject* under = Raycast(f.startPosition);
            // Held weakly, as the object may be destroyed before the release.
            _starts[f.index] = under ? WeakRef<GameObject>(under) : WeakRef<GameObject>();
        }
        if (f.isDown) continue;
        auto it = _starts.find(f.index);
        if (it == _starts.end()) continue;
        GameObject* startSelection = it->second.get();
        // Erased before the checks below, so a rejected swipe leaves no entry behind.
        _starts.erase(it);
        // The lifted finger is not in downCount, so a count above 0 means another is still
        // touching.
        if (isExclusive && frame.downCount > 0) continue;
        const Vector2 move = f.position - f.startPosition;
        const float distance = move.magnitude();
        // The lower bound also avoids dividing by zero: 60 pixels within one frame give 3600
        // pixels per second.
        const double elapsed = std::max(frame.time - f.startTime, kShortestSwipe);
        const float velocity = static_cast<float>(distance / elapsed);
        // With the defaults, 200 pixels in 0.5 seconds pass at 400 per second, while 0.8 seconds
        // fail at 250.
        if (distance < minDistance || elapsed > maxDuration || velocity < minVelocity) continue;
        SwipeGesture g;
        g.position = f.position;
        g.selection = Raycast(f.position);
        g.fingers = {f.index};
        g.phase = ContinuousGesturePhase::Ended;
        g.startSelection = startSelection;
        g.velocity = velocity;
        g.move = move;
        Raise(OnGesture, g);
    }
}

}  // namespace Engine
