/*
 * Each Update matches the Input touch list against the fingers kept from the last frame, then
 * passes the result to the enabled gesture components. A finger that lifts stays in the list for
 * one frame with isDown false, so that components see the release, and is dropped at the start of
 * the next read.
 */
#include "engine/input/GestureManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/GestureComponent.h"
#include "engine/input/Input.h"

namespace Engine {

namespace {
WeakRef<GestureManager>& Current() {
    static auto* ref = new WeakRef<GestureManager>();
    return *ref;
}
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<GestureManager, Behaviour>("Engine.GestureManager")
        .Field("makePersistent", &GestureManager::makePersistent)
        .Field("detectRemoteDevice", &GestureManager::detectRemoteDevice);
    return true;
}();
}  // namespace

GestureManager* GestureManager::Instance() {
    return Current().get();
}

void GestureManager::Awake() {
    Current() = WeakRef<GestureManager>(this);
}

// Acts on root objects only; makePersistent on a child object has no effect.
void GestureManager::Start() {
    if (makePersistent && gameObject() && !gameObject()->transform()->parent())
        DontDestroyOnLoad(gameObject());
}

void GestureManager::OnDestroy() {
    // A later manager may have taken the slot in its Awake, and then it must stay.
    if (Current().get() == this) Current().reset();
}

void GestureManager::ReadTouches(double now) {
    std::erase_if(_fingers, [](const Finger& f) { return !f.isDown; });
    for (Finger& f : _fingers) {
        f.wasDown = f.isDown;
        f.previousPosition = f.position;
    }
    auto find = [&](int index) -> Finger* {
        for (Finger& f : _fingers)
            if (f.index == index) return &f;
        return nullptr;
    };
    // These fingers were shown as down last frame although their touch had already ended, so their
    // release is due now.
    for (int index : _releaseNext)
        if (Finger* f = find(index)) f->isDown = false;
    // Seeding seen with the released ids makes the loop skip a touch that reuses one of them this
    // frame; if it is still there in the next frame, it starts as a new finger.
    std::vector<int> seen = std::move(_releaseNext);
    _releaseNext.clear();
    for (const Touch& t : Input::touches()) {
        // When two touches carry the same id, the first in the list counts.
        if (std::find(seen.begin(), seen.end(), t.fingerId) != seen.end()) continue;
        seen.push_back(t.fingerId);
        const bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        Finger* f = find(t.fingerId);
        if (!f) {
            Finger n;
            n.index = t.fingerId;
            n.isDown = true;
            n.position = n.previousPosition = n.startPosition = t.position;
            n.startTime = now;
            _fingers.push_back(n);
            // A touch that began and ended between two frames still goes down, then up.
            if (ends) _releaseNext.push_back(t.fingerId);
            continue;
        }
        f->position = t.position;
        if (ends) f->isDown = false;
    }
    // A finger whose touch vanished without an end went up where it was.
    for (Finger& f : _fingers)
        if (std::find(seen.begin(), seen.end(), f.index) == seen.end()) f.isDown = false;
    // FirstTwoDown takes the first two down fingers it meets, so this order is what makes them the
    // lowest-indexed ones.
    std::sort(_fingers.begin(), _fingers.end(),
              [](const Finger& a, const Finger& b) { return a.index < b.index; });
}

void GestureManager::Update() {
    const double now = Runtime::Current().unscaledTime();
    ReadTouches(now);
    FingerFrame frame{_fingers,
                      static_cast<int>(std::count_if(_fingers.begin(), _fingers.end(),
                                                     [](const Finger& f) { return f.isDown; })),
                      now};
    // A copy: a handler may add, disable or destroy recognizers.
    std::vector<WeakRef<GestureComponent>> list;
    // Weak references let the loop below pass over a component destroyed by an earlier handler;
    // one enabled during the loop waits for the next frame.
    for (GestureComponent* c : GestureComponent::enabledComponents()) list.emplace_back(c);
    for (auto& ref : list)
        if (GestureComponent* c = ref.get(); c && c->isActiveAndEnabled()) c->ProcessFingers(frame);
}

}  // namespace Engine
