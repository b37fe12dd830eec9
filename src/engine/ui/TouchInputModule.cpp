/*
 * Turns polled touch and mouse state into pointer down, move and up calls on the EventSystem of
 * the same object. OnEnable hooks Process into the phase before Update, and OnDisable takes it out
 * again. Process compares each frame's input with _down, the pointers pressed so far, and the
 * difference decides which call is made.
 */
#include "engine/ui/TouchInputModule.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

namespace {
const bool kRegistered = [] {
    TypeRegistry::Get().Register<TouchInputModule, Behaviour>("Engine.TouchInputModule");
    return true;
}();
constexpr int kMouse = -1;
}  // namespace

void TouchInputModule::OnEnable() {
    if (Runtime::HasCurrent())
        _hook = Runtime::Current().AddPhaseHook(FramePhase::BeforeUpdate, [this] { Process(); });
}

void TouchInputModule::OnDisable() {
    if (_hook && Runtime::HasCurrent()) Runtime::Current().RemovePhaseHook(_hook);
    _hook = 0;
    // Pointers still pressed are forgotten here without a PointerUp.
    _down.clear();
}

void TouchInputModule::Process() {
    GameObject* go = gameObject();
    auto system = go ? go->GetComponent<EventSystem>() : nullptr;
    if (!system || !system->isActiveAndEnabled()) return;
    EventSystem& events = *system;
    // A handler that throws is logged, so the other pointers of the frame still get their events.
    auto guard = [this](auto&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            Debug::LogException(e.what(), TypeName());
        }
    };
    auto press = [&](int id, const Vector2& p) {
        // _down is changed before the handler runs, so a handler that throws cannot leave the
        // pointer in the wrong state.
        _down[id] = p;
        guard([&] { events.PointerDown(id, p); });
    };
    auto move = [&](int id, const Vector2& p) {
        _down[id] = p;
        guard([&] { events.PointerMove(id, p); });
    };
    auto release = [&](int id, const Vector2& p) {
        _down.erase(id);
        guard([&] { events.PointerUp(id, p); });
    };

    std::vector<int> seen;
    for (const Touch& t : Input::touches()) {
        seen.push_back(t.fingerId);
        const bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        auto it = _down.find(t.fingerId);
        if (it == _down.end()) {
            // A touch first seen as cancelled was never pressed, so it gets no events.
            if (t.phase == TouchPhase::Canceled) continue;
            press(t.fingerId, t.position);
        } else if (!(it->second == t.position)) {
            move(t.fingerId, t.position);
        }
        // Not an else branch: a tap that begins and ends within one frame gets its press above and
        // its release here.
        if (ends) release(t.fingerId, t.position);
    }
    // Collected first, because release erases from _down and would invalidate the loop over it.
    std::vector<std::pair<int, Vector2>> vanished;
    for (const auto& [id, last] : _down)
        if (id != kMouse && std::find(seen.begin(), seen.end(), id) == seen.end())
            vanished.emplace_back(id, last);
    for (const auto& [id, last] : vanished) release(id, last);

    // The mouse, while no finger touches.
    const Vector3 m = Input::mousePosition();
    const Vector2 mouse(m.x, m.y);
    // A finger landing while the button is held makes this false, so the mouse pointer is released
    // below.
    const bool pressed = Input::GetMouseButton(0) && Input::touchCount() == 0;
    auto it = _down.find(kMouse);
    if (it == _down.end()) {
        if (pressed) press(kMouse, mouse);
        return;
    }
    if (!(it->second == mouse)) move(kMouse, mouse);
    if (!pressed) release(kMouse, mouse);
}

}  // namespace Engine
