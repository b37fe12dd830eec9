// Util: the pointer over the UI, screen and UI positions, and listeners on UI controls.
#include <memory>

#include "engine/app/Application.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/DragRecognizer.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenRaycaster.h"
#include "engine/render/Camera.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "util/Util.h"

namespace Kiv {

// Answers whether the pointer is over the UI, converts between screen, world and rectangle
// positions, reads layout sizes and attaches listeners to controls. The three static buffers serve
// IsOverUI alone and are overwritten when a touch has ended, so that method must not run on two
// threads at once. Settings for dragging and raycasting go to scene objects looked up by name. The
// shake helpers reach their component by type name.
std::vector<Engine::RaycastResult> Util::results;
Engine::Vector2 Util::bufVec;
Engine::PointerEventData Util::bufEventData;

bool Util::IsOverUI() {
    Engine::EventSystem* es = Engine::EventSystem::current();
    if (!es) return false;
    // Without a touch, or off mobile, the question is asked for pointer id -1 instead of a finger.
    if (Engine::Input::touchCount() == 0 || !Engine::Application::isMobilePlatform())
        return es->IsPointerOverGameObject(-1);
    // Only the first touch is considered; further fingers do not affect the answer.
    Engine::Touch touch = Engine::Input::GetTouch(0);
    if (touch.phase != Engine::TouchPhase::Ended && touch.phase != Engine::TouchPhase::Canceled)
        return es->IsPointerOverGameObject(touch.fingerId);
    // The touch just left the screen and the event system forgot it: look at where it was.
    bufVec = touch.position;
    bufEventData = Engine::PointerEventData{};
    bufEventData.position = bufVec;
    // The list outlives the call, so old hits must go before its emptiness can speak for this
    // raycast.
    results.clear();
    es->RaycastAll(bufVec, results);
    return !results.empty();
}

Engine::Vector2 Util::ScreenPointToLocalPointInRectangle(Engine::RectTransform* rect,
                                                         const Engine::Vector2& screenPoint,
                                                         Engine::Camera* camera) {
    Engine::Vector2 local;
    Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *Start(rect, "ScreenPointToLocalPointInRectangle"), screenPoint, camera, local);
    return local;
}

Engine::Vector3 Util::ScreenPointToWorldPointInRectangle(Engine::RectTransform* rect,
                                                         const Engine::Vector2& screenPoint,
                                                         Engine::Camera* camera) {
    Engine::Vector3 world;
    Engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(
        *Start(rect, "ScreenPointToWorldPointInRectangle"), screenPoint, camera, world);
    return world;
}

Engine::Vector2 Util::WorldToScreenPoint(Engine::Camera* camera,
                                         const Engine::Vector3& worldPoint) {
    return Engine::RectTransformUtility::WorldToScreenPoint(camera, worldPoint);
}

Engine::RectTransform* Util::GetRectTransform(Engine::Transform* t) {
    return Engine::RectTransform::Of(Start(t, "GetRectTransform"));
}

namespace {
// Shared by the six layout getters, which differ only in the function they pass; a transform
// without a rectangle measures 0.
float Layout(Engine::Transform* t, float (*get)(const Engine::RectTransform&)) {
    auto* rt = Engine::RectTransform::Of(t);
    return rt ? get(*rt) : 0;
}
}  // namespace

float Util::GetLayoutFlexibleHeight(Engine::Transform* t) {
    return Layout(Start(t, "GetLayoutFlexibleHeight"), &Engine::LayoutUtility::GetFlexibleHeight);
}
float Util::GetLayoutFlexibleWidth(Engine::Transform* t) {
    return Layout(Start(t, "GetLayoutFlexibleWidth"), &Engine::LayoutUtility::GetFlexibleWidth);
}
float Util::GetLayoutMinHeight(Engine::Transform* t) {
    return Layout(Start(t, "GetLayoutMinHeight"), &Engine::LayoutUtility::GetMinHeight);
}
float Util::GetLayoutMinWidth(Engine::Transform* t) {
    return Layout(Start(t, "GetLayoutMinWidth"), &Engine::LayoutUtility::GetMinWidth);
}
float Util::GetLayoutPreferredHeight(Engine::Transform* t) {
    return Layout(Start(t, "GetLayoutPreferredHeight"), &Engine::LayoutUtility::GetPreferredHeight);
}
float Util::GetLayoutPreferredWidth(Engine::Transform* t) {
    return Layout(Start(t, "GetLayoutPreferredWidth"), &Engine::LayoutUtility::GetPreferredWidth);
}

// Does nothing while the "GameManager" object or its recognizer is missing, so a call made too
// early is lost and not applied later.
void Util::SetMoveTolerance(float tolerance) {
    auto go = Engine::GameObject::Find("GameManager");
    auto drag = go ? go->GetComponent<Engine::DragRecognizer>() : nullptr;
    if (drag) drag->moveTolerance = tolerance;
}

void Util::AddScreenRaycasterCamera(Engine::Camera* camera) {
    auto go = Engine::GameObject::Find("InputManager");
    auto raycaster = go ? go->GetComponent<Engine::ScreenRaycaster>() : nullptr;
    // Appends without looking for the camera first, so adding it twice lists it twice.
    if (raycaster && camera) raycaster->cameras.emplace_back(camera);
}

void Util::AddToggleListener(Engine::Toggle* toggle, BoolDelagete callback) {
    Start(toggle, "AddToggleListener");
    // The listener keeps the toggle weakly and drops the callback after its first call.
    auto held = std::make_shared<BoolDelagete>(std::move(callback));
    // A weak reference avoids a cycle, since the toggle owns the listener that refers back to it.
    Engine::WeakRef<Engine::Toggle> weak(toggle);
    toggle->onValueChanged.AddListener([held, weak](bool) {
        Engine::Toggle* t = weak.get();
        // After the first call the listener stays registered but stops here, because the shared
        // callback is empty.
        if (!*held || !t) return;
        // Moved out and cleared before it runs, so a callback that changes the toggle again does
        // not re-enter itself.
        BoolDelagete cb = std::move(*held);
        *held = nullptr;
        // Passes the toggle's state at this moment, not the value that came with the event.
        cb(t->isOn());
    });
}

void Util::SliderOnChangeListener(Engine::Slider* slider, VoidDelegateXArgs callback) {
    // Unlike the toggle listener, this one fires on every change. The callback gets no arguments,
    // so it must read the slider's value itself.
    Start(slider, "SliderOnChangeListener")->onValueChanged.AddListener([callback](float) {
        if (callback) callback({});
    });
}

namespace {
std::shared_ptr<Engine::Component> Shake(Engine::GameObject* go) {
    return go->GetComponent("UIShake");
}
}  // namespace

void Util::SetUIShakePlay(Engine::GameObject* go, bool play) {
    auto c = Shake(Start(go, "SetUIShakePlay"));
    if (!c) return;
    // typeid on the dereferenced pointer gives the concrete class, whose registered fields are
    // searched by name. A class without that field is left unchanged.
    const auto* field = Engine::TypeRegistry::Get().InfoOf(typeid(*c)).FindField("m_isPlay");
    if (field) field->set(*c, Engine::Value(play));
}

void Util::SetUIShakeEnabled(Engine::GameObject* go, bool enabled) {
    auto c = Shake(Start(go, "SetUIShakeEnabled"));
    // The cast gives null both for a missing component and for one that is not a Behaviour, so one
    // test covers both.
    if (auto* b = dynamic_cast<Engine::Behaviour*>(c.get())) b->set_enabled(enabled);
}

}  // namespace Kiv
