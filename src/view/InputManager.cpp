/*
 * Connects the engine's touch components to Lua functions found by name. Awake adds or reuses the
 * components and binds their events to the private handlers, which turn object pointers into
 * shared handles and phases into integers before CallLua makes the call. Two handlers also filter:
 * OnDrag follows a single finger through dragFingerIndex, and OnTap shares the click flag with the
 * UI listeners. The weak reference in Current gives those listeners the manager without keeping it
 * alive.
 */
#include "view/InputManager.h"

#include <memory>
#include <string_view>

#include "engine/core/TypeRegistry.h"
#include "engine/input/DragRecognizer.h"
#include "engine/input/FingerDownDetector.h"
#include "engine/input/FingerHoverDetector.h"
#include "engine/input/FingerMotionDetector.h"
#include "engine/input/FingerUpDetector.h"
#include "engine/input/GestureManager.h"
#include "engine/input/LongPressRecognizer.h"
#include "engine/input/PinchRecognizer.h"
#include "engine/input/ScreenRaycaster.h"
#include "engine/input/SwipeRecognizer.h"
#include "engine/input/TapRecognizer.h"
#include "engine/input/TwistRecognizer.h"
#include "engine/lua/LuaClient.h"
#include "engine/physics/Physics.h"
#include "util/AssertionError.h"
#include "ui/UIEventListenerManager.h"
#include "util/Format.h"
#include "view/GestureEventPhase.h"

namespace Kiv {

namespace {
// The reference is allocated once and never freed, so it stays usable while other static objects
// are being destroyed.
Engine::WeakRef<InputManager>& Current() {
    static auto* ref = new Engine::WeakRef<InputManager>();
    return *ref;
}
const bool kRegistered = [] {
    Engine::TypeRegistry::Get().Register<InputManager, Engine::Behaviour>("Kiv.InputManager");
    // The UI event listeners mark the clicks they accept here.
    UIEventListenerManager::clickMarker() = [] {
        // The manager is looked up at each click because this hook is installed during static
        // initialization, before Awake has set one. A click without a manager marks nothing.
        if (InputManager* m = InputManager::Instance()) m->MarkDealClickEvent();
    };
    return true;
}();

// Reuses a component already on the object, so that an event is not delivered twice by a duplicate
// detector.
template <class T>
std::shared_ptr<T> Ensure(Engine::GameObject* go) {
    auto c = go->GetComponent<T>();
    return c ? c : go->AddComponent<T>();
}

// A null or destroyed object becomes a null handle, so Lua callbacks must accept an event with no
// selection.
std::shared_ptr<Engine::GameObject> Handle(Engine::GameObject* go) {
    return go && !go->IsDestroyed() ? go->shared() : nullptr;
}

// The Lua host's call by name; dropped while no Lua state runs.
template <class... A>
void CallLua(std::string_view name, const A&... args) {
    Engine::LuaClient* client = Engine::LuaClient::Instance();
    Engine::LuaState* state = client ? client->luaState() : nullptr;
    // A Lua state that is absent or closed drops the event quietly, but a running state without
    // the named global is an error and throws. Every name passed to CallLua therefore has to exist
    // in the scripts.
    if (!state || !state->IsOpen()) return;
    Engine::LuaFunction f = state->GetFunction(name, true);
    if (!f) throw AssertionError(Format("call lua function {0} fail, fun no exist", name));
    f.Call<void>(args...);
}

int Code(auto phase) {
    return static_cast<int>(phase);
}
}  // namespace

InputManager* InputManager::Instance() {
    return Current().get();
}

void InputManager::Awake() {
    // The latest manager to awake becomes the current one, replacing an earlier reference.
    Current() = Engine::WeakRef<InputManager>(this);
    Engine::GameObject* go = gameObject();
    auto manager = Ensure<Engine::GestureManager>(go);
    manager->makePersistent = true;
    manager->detectRemoteDevice = true;

    // The mask is set just on a ray caster created here; one already on the object keeps its own
    // settings. The shift turns the layer number into its mask bit.
    if (!go->GetComponent<Engine::ScreenRaycaster>()) {
        auto raycaster = go->AddComponent<Engine::ScreenRaycaster>();
        raycaster->ignoreLayerMask = 1 << Engine::Physics::kIgnoreRaycastLayer;
    }

    // The handlers hold a weak reference, so an event that arrives after this manager is gone does
    // nothing instead of calling into a dead object.
    Engine::WeakRef<InputManager> self(this);
    auto bind = [self](auto method) {
        return [self, method](const auto& e) {
            if (InputManager* m = self.get()) (m->*method)(e);
        };
    };
    Ensure<Engine::FingerDownDetector>(go)->OnFingerDown = bind(&InputManager::OnFingerDown);
    Ensure<Engine::FingerHoverDetector>(go)->OnFingerHover = bind(&InputManager::OnFingerHover);
    auto motion = Ensure<Engine::FingerMotionDetector>(go);
    motion->OnFingerMove = bind(&InputManager::OnFingerMove);
    motion->OnFingerStationary = bind(&InputManager::OnFingerStationary);
    Ensure<Engine::FingerUpDetector>(go)->OnFingerUp = bind(&InputManager::OnFingerUp);

    auto drag = Ensure<Engine::DragRecognizer>(go);
    drag->isExclusive = true;
    drag->moveTolerance = 0;  // a drag starts with the first movement
    drag->OnGesture = bind(&InputManager::OnDrag);
    Ensure<Engine::LongPressRecognizer>(go)->OnGesture = bind(&InputManager::OnLongPress);
    auto tap = Ensure<Engine::TapRecognizer>(go);
    tap->isExclusive = true;
    tap->OnGesture = bind(&InputManager::OnTap);
    Ensure<Engine::SwipeRecognizer>(go)->OnGesture = bind(&InputManager::OnSwipe);
    auto pinch = Ensure<Engine::PinchRecognizer>(go);
    pinch->minDOT = 0;
    pinch->minDistance = 0;
    pinch->OnGesture = bind(&InputManager::OnPinch);
    Ensure<Engine::TwistRecognizer>(go)->OnGesture = bind(&InputManager::OnTwist);
}

void InputManager::OnDestroy() {
    // A manager that has already been replaced must not clear the reference to its successor.
    if (Current().get() == this) Current().reset();
}

void InputManager::OnFingerDown(const Engine::FingerDownEvent& e) {
    CallLua("OnFingerDown", e.position, Handle(e.selection));
}

void InputManager::OnFingerHover(const Engine::FingerHoverEvent& e) {
    CallLua("OnFingerHover", e.position, Handle(e.selection), Code(ToHoverEventPhase(e.phase)));
}

void InputManager::OnFingerMove(const Engine::FingerMotionEvent& e) {
    CallLua("OnFingerMove", e.position, Handle(e.selection), Code(ToMotionEventPhase(e.phase)));
}

void InputManager::OnFingerStationary(const Engine::FingerMotionEvent& e) {
    CallLua("OnFingerStationary", e.position, Handle(e.selection),
            Code(ToMotionEventPhase(e.phase)));
}

void InputManager::OnFingerUp(const Engine::FingerUpEvent& e) {
    CallLua("OnFingerUp", e.position, Handle(e.selection));
}

void InputManager::OnDrag(const Engine::DragGesture& g) {
    // Guards the front() call below, which is undefined on an empty list.
    if (g.fingers.empty()) return;
    const int finger = g.fingers.front();
    // If finger 0 starts a drag, an update led by finger 1 is dropped by the next check. Once
    // finger 0 ends and the index is -1, further updates are ignored until another Started
    // arrives.
    if (g.phase == Engine::ContinuousGesturePhase::Started) dragFingerIndex = finger;
    // Only the finger that started the drag is reported.
    if (dragFingerIndex != finger) return;
    const auto phase = ToContinuousGestureEventPhase(g.phase);
    // Reset before the call, so that a Lua error cannot leave the drag finger stuck.
    if (phase == ContinuousGestureEventPhase::Ended || phase == ContinuousGestureEventPhase::None)
        dragFingerIndex = -1;
    // The Lua name differs from the handler's: scripts must define OnFirstFingerDrag, not OnDrag.
    CallLua("OnFirstFingerDrag", g.position, Handle(g.selection), g.deltaMove, Code(phase));
}

void InputManager::OnLongPress(const Engine::LongPressGesture& g) {
    CallLua("OnLongPress", g.position, Handle(g.selection));
}

void InputManager::OnTap(const Engine::TapGesture& g) {
    if (_hasDealClickEvent) return;
    // Set before the call, so a second tap in the same frame is stopped even if the Lua function
    // throws.
    _hasDealClickEvent = true;
    CallLua("OnTap", g.position, Handle(g.selection));
}

void InputManager::OnSwipe(const Engine::SwipeGesture& g) {
    OnSwipeMethod(g.position, g.selection, g.startSelection, g.velocity, g.move);
}

// Takes plain values rather than a gesture, so a derived class can raise the same Lua event
// without a recognizer. Both selections may be null.
void InputManager::OnSwipeMethod(const Engine::Vector2& position, Engine::GameObject* selection,
                                 Engine::GameObject* startSelection, float velocity,
                                 const Engine::Vector2& move) {
    CallLua("OnSwipe", position, Handle(selection), Handle(startSelection), velocity, move);
}

void InputManager::OnPinch(const Engine::PinchGesture& g) {
    CallLua("OnPinch", g.position, Handle(g.selection), g.delta, g.gap,
            Code(ToContinuousGestureEventPhase(g.phase)));
}

// Unlike a pinch, a twist is sent without a phase; scripts get the step and the total rotation.
void InputManager::OnTwist(const Engine::TwistGesture& g) {
    CallLua("OnTwist", g.position, Handle(g.selection), g.deltaRotation, g.totalRotation);
}

}  // namespace Kiv
