#pragma once
// Touches on the world for Lua. When created it puts the gesture manager, the screen ray caster,
// the finger detectors and the gesture recognizers on its own object and forwards each of their
// events to a Lua global ("OnFingerDown" ... "OnTwist") while the Lua host runs; without it the
// events are dropped. It also arbitrates UI clicks against world taps: once a click or tap was
// handled in a frame, no tap reaches Lua until the flag is cleared late in that frame (the UI's
// pointer events are sent before the gestures of the frame).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/input/GestureEvents.h"

namespace Kiv {

class InputManager : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.InputManager"; }

    // The live manager, or null.
    static InputManager* Instance();

    // The finger that started the current one-finger drag; -1 between drags.
    int dragFingerIndex = -1;

    void MarkDealClickEvent() { _hasDealClickEvent = true; }
    bool HasDealClickEvent() const { return _hasDealClickEvent; }

protected:
    void Awake() override;
    void LateUpdate() override { _hasDealClickEvent = false; }
    void OnDestroy() override;

    // "OnSwipe" from explicit values.
    void OnSwipeMethod(const Engine::Vector2& position, Engine::GameObject* selection,
                       Engine::GameObject* startSelection, float velocity,
                       const Engine::Vector2& move);

private:
    void OnFingerDown(const Engine::FingerDownEvent& e);
    void OnFingerHover(const Engine::FingerHoverEvent& e);
    void OnFingerMove(const Engine::FingerMotionEvent& e);
    void OnFingerStationary(const Engine::FingerMotionEvent& e);
    void OnFingerUp(const Engine::FingerUpEvent& e);
    void OnDrag(const Engine::DragGesture& g);
    void OnLongPress(const Engine::LongPressGesture& g);
    void OnTap(const Engine::TapGesture& g);
    void OnSwipe(const Engine::SwipeGesture& g);
    void OnPinch(const Engine::PinchGesture& g);
    void OnTwist(const Engine::TwistGesture& g);

    bool _hasDealClickEvent = false;
};

}  // namespace Kiv
