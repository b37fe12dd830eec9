#pragma once
// The general UI listener that Lua screens put on canvas objects: every pointer, drag and submit
// event of its object goes to a Lua callback. A click also plays clickVoice and calls the common
// click hook, and reaches onClick only past the double-click guard (doubleClickInterval seconds
// of wall clock between accepted clicks) and, on objects without a toggle, the global click
// throttle; an accepted click is marked handled for the frame, so no world tap follows it.
// While pressed, the listener sits in the manager's ticking list for its one-shot and repeating
// long presses; a release or a drag ends them.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "util/Util.h"

namespace Kiv {

class UIEventListener : public Engine::Behaviour,
                        public Engine::IPointerClickHandler,
                        public Engine::IBeginDragHandler,
                        public Engine::IEndDragHandler,
                        public Engine::IDragHandler,
                        public Engine::IPointerEnterHandler,
                        public Engine::IPointerExitHandler,
                        public Engine::IPointerDownHandler,
                        public Engine::IPointerUpHandler {
public:
    // A time or interval at most this far from 0 counts as 0.
    static constexpr double PRECISION = 1e-6;
    static constexpr const char* kDefaultClickVoice = "Assets/Prefabs/Music/ui/ty/ui_ty001";

    std::string TypeName() const override { return "Kiv.UIEventListener"; }

    // The listener on the object, added when there is none; null for a null object.
    static UIEventListener* Get(Engine::GameObject* go);

    std::string clickVoice = kDefaultClickVoice;
    Util::VoidDelegate onClick;
    Util::VoidDelegate onPointerDown;
    Util::VoidDelegate onPointerUp;
    Util::VoidDelegate onPointerEnter;
    Util::VoidDelegate onPointerExit;
    Util::VoidDelegate onDragPointerEnter;
    Util::VoidDelegate onDragPointerExit;
    Util::VoidDelegate onLongPress;
    Util::VoidDelegate onLongPressMoreThanOnce;
    Util::DragDelegate onBeginDrag;
    Util::DragDelegate onDrag;
    Util::DragDelegate onEndDrag;
    Util::VoidDelegate onSubmit;
    bool isDisableClearTouch = false;
    float doubleClickInterval = 0.3f;
    bool isDrag = false;
    bool isPointerDown = false;
    bool isLongPressEnd = true;
    bool isLongPressMoreThanOnceEnd = true;
    float longPressTimer = 0;
    float longPressTime = 0.3f;
    float longPressInterval = 0.3f;
    float longPressMoreThanOnceTimer = 0;
    float longPressAcceleration = 0;
    float longPressMinInterval = 0.1f;
    float longPressCurInterval = 0;
    double lastClickTime = 0;

    float LongPressDuration() const { return longPressTime; }
    void set_LongPressDuration(float v) { longPressTime = v; }
    float LongPressInterval() const { return longPressInterval; }
    void set_LongPressInterval(float v) { longPressInterval = v; }
    float LongPressAcceleration() const { return longPressAcceleration; }
    void set_LongPressAcceleration(float v) { longPressAcceleration = v; }
    float LongPressMinInterval() const { return longPressMinInterval; }
    void set_LongPressMinInterval(float v) { longPressMinInterval = v; }
    bool HasClickResponse() const { return _hasClickResponse; }
    void set_HasClickResponse(bool v) { _hasClickResponse = v; }

    void OnPointerClick(Engine::PointerEventData& data) override;
    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnPointerEnter(Engine::PointerEventData& data) override;
    void OnPointerExit(Engine::PointerEventData& data) override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
    // Navigation submit; data is null when the event carried no pointer data.
    void OnSubmit(Engine::PointerEventData* data);

    // One long-press tick (the manager calls it once per frame while pressed).
    void UpdatePointDown();
    void OnLongPress();
    void OnLongPressMoreThanOnce();
    // Cancel the one-shot (or the repeating) long press of this press.
    void EndLongPress();
    void EndLongPressMoreThanOnce();

    // The input field's value-changed or end-of-edit event calls callback(object, null); both
    // share one callback (the later call replaces it).
    void AddValueChangeEventListener(Util::VoidDelegate callback);
    void AddEndEditEventListener(Util::VoidDelegate callback);
    void RemoveAllListenerForInputField();
    // The scroll view's value-changed event calls callback({x, y}) with the normalised position.
    void AddScrollValueEvent(Util::VoidDelegateXArgs callback);
    void RemoveScrollValueEvent();

    static void RegisterType();

protected:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void PlayClickVoice() const;
    // The double-click guard.
    bool CheckIsInTime() const;
    void UpdateNowClickTime();
    // UTC seconds since 1970-01-01.
    static double GetNowTime();
    void InputEvent(const std::string& str);
    void ScrollEvent(const Engine::Vector2& vec);
    void ClearPress();
    void ClearCallbacks();

    Util::VoidDelegate _inputCallBack;
    Util::VoidDelegateXArgs _scrollCallBack;
    bool _hasClickResponse = true;
    int _valueChangedId = 0, _endEditId = 0, _scrollId = 0;  // our handlers on field and view
};

}  // namespace Kiv
