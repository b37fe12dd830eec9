#pragma once
// A UI button whose hit area is the polygon collider on its object: the canvas counts a hit
// only inside the polygon. Lua callbacks for click, press and release get the button's object
// and the x and y of the current mouse or first-touch position. Pressing plays the animator
// state "Pressed", releasing "Normal".
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/ui/EventHandlers.h"
#include "util/Util.h"

namespace Kiv {

class ColliderButton : public Engine::Behaviour,
                       public Engine::IPointerEnterHandler,
                       public Engine::IPointerExitHandler,
                       public Engine::IPointerDownHandler,
                       public Engine::IPointerUpHandler,
                       public Engine::IPointerClickHandler,
                       public Engine::ICanvasRaycastFilter {
public:
    std::string TypeName() const override { return "Kiv.ColliderButton"; }

    Util::VoidDelegateXArgs onClick;
    Util::VoidDelegateXArgs onPointerDown;
    Util::VoidDelegateXArgs onPointerUp;
    bool isPointerInternally = false;

    // Inside the polygon, where the screen point meets the button's plane.
    bool IsRaycastLocationValid(const Engine::Vector2& screenPoint) const override;
    void OnPointerEnter(Engine::PointerEventData& e) override { isPointerInternally = true; }
    void OnPointerExit(Engine::PointerEventData& e) override { isPointerInternally = false; }
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    // With a click callback the click is marked handled first, so no world tap follows it.
    void OnPointerClick(Engine::PointerEventData& e) override;

    // Util.SetColliderButtonDelegate: type 1 onClick, 2 onPointerDown, 3 onPointerUp.
    static void SetColliderButtonDelegate(Engine::GameObject* go, Util::VoidDelegateXArgs callback,
                                          int type);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<Engine::Value> Args() const;
    void Play(const char* state) const;

    Engine::WeakRef<Engine::Animator> anim;
    mutable Engine::WeakRef<Engine::PolygonCollider2D> _polygon;
};

}  // namespace Kiv
