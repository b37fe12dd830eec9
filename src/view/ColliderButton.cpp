/*
 * Limits a UI object's hit area to its polygon collider and turns pointer events into animator
 * states and callbacks. A screen point must first pass IsRaycastLocationValid; press, release and
 * click then build the same three arguments through Args. The callbacks are public fields, set
 * directly or through SetColliderButtonDelegate, and are dropped on destruction.
 */
#include "view/ColliderButton.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "util/Debugger.h"
#include "view/InputManager.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get().Register<ColliderButton, Engine::Behaviour>("Kiv.ColliderButton");
    return true;
}();
}  // namespace

void ColliderButton::Awake() {
    anim = Engine::WeakRef<Engine::Animator>(gameObject()->GetComponent<Engine::Animator>());
}

void ColliderButton::OnDestroy() {
    // Lets go of whatever the callbacks hold, even if something still keeps a pointer to this
    // component.
    onClick = nullptr;
    onPointerDown = nullptr;
    onPointerUp = nullptr;
}

bool ColliderButton::IsRaycastLocationValid(const Engine::Vector2& screenPoint) const {
    // Looked up on the first test and again while it is missing, so a collider added later is
    // found. The animator, in contrast, is looked up only in Awake.
    if (!_polygon)
        _polygon = Engine::WeakRef<Engine::PolygonCollider2D>(
            gameObject()->GetComponent<Engine::PolygonCollider2D>());
    Engine::PolygonCollider2D* polygon = _polygon.get();
    auto* rt = Engine::RectTransform::Of(gameObject());
    if (!polygon || !rt) return false;
    // The point on the button's own plane: right through a perspective camera as well.
    Engine::Canvas* canvas = Engine::Canvas::Nearest(gameObject());
    Engine::Vector3 world;
    if (!Engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(
            *rt, screenPoint, canvas ? canvas->eventCamera() : nullptr, world))
        return false;
    return polygon->OverlapPoint(world);
}

std::vector<Engine::Value> ColliderButton::Args() const {
    // The input's current pointer, not the event's position.
    Engine::Vector2 p = Engine::Input::touchCount() > 0
                            ? Engine::Input::GetTouch(0).position
                            : Engine::Vector2(Engine::Input::mousePosition());
    return {Engine::Value(gameObject()->shared()), Engine::Value(p.x), Engine::Value(p.y)};
}

void ColliderButton::Play(const char* state) const {
    // Without an animator the button still works, only with no change of state.
    if (Engine::Animator* a = anim.get()) a->Play(state);
}

void ColliderButton::OnPointerDown(Engine::PointerEventData&) {
    Play("Pressed");
    if (onPointerDown) onPointerDown(Args());
}

void ColliderButton::OnPointerUp(Engine::PointerEventData&) {
    Play("Normal");
    // A press that is dragged off the button and released there goes back to "Normal" but makes no
    // call, because leaving cleared isPointerInternally.
    if (onPointerUp && isPointerInternally) onPointerUp(Args());
}

void ColliderButton::OnPointerClick(Engine::PointerEventData&) {
    // Returns before the marking, so a button with no click callback does not claim the click as
    // handled.
    if (!onClick) return;
    if (InputManager* input = InputManager::Instance()) input->MarkDealClickEvent();
    onClick(Args());
}

void ColliderButton::SetColliderButtonDelegate(Engine::GameObject* go,
                                               Util::VoidDelegateXArgs callback, int type) {
    Engine::Debug::Assert(go != nullptr, "gobj should not null");
    if (!go) return;
    auto button = go->GetComponent<ColliderButton>();
    // Each event has a single callback: a new one replaces the old, and an empty one turns the
    // event off.
    switch (type) {
        case 1:
            Engine::Debug::Assert(button != nullptr, "ColliderButton null");
            if (button) button->onClick = std::move(callback);
            return;
        case 2:
        case 3:
            // These two have no assertion; a missing button is left alone rather than crashed.
            if (!button) return;
            (type == 2 ? button->onPointerDown : button->onPointerUp) = std::move(callback);
            return;
        default:
            Debugger::LogWarning("ColliderButton添加事件失败,请检查事件类型参数");
    }
}

}  // namespace Kiv
