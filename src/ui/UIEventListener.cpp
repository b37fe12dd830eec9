/*
 * Turns events on one object into calls of replaceable callbacks. A click passes the sound, the
 * common hook, the listener's own guard and the global throttle before onClick. A press is a small
 * state machine: OnPointerDown lists the listener with the manager and arms two flags,
 * UpdatePointDown advances the timers, and ClearPress disarms everything. A callback may destroy
 * the listener, so methods that continue after one test a weak reference first. Input field and
 * scroll handlers are attached once and remembered by id.
 */
#include "ui/UIEventListener.h"

#include <cmath>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "ui/UIEventListenerManager.h"

namespace Kiv {

namespace {
const bool g_registered = (UIEventListener::RegisterType(), true);

// Callbacks are called through a copy: one may replace itself (or destroy the listener).
template <class F, class... A>
void Call(const F& callback, A&&... args) {
    if (!callback) return;
    F copy = callback;
    copy(std::forward<A>(args)...);
}
}  // namespace

void UIEventListener::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using L = UIEventListener;
        Engine::TypeRegistry::Get()
            .Register<L, Engine::Behaviour>("Kiv.UIEventListener")
            .Field("clickVoice", &L::clickVoice)
            .Field("isDisableClearTouch", &L::isDisableClearTouch)
            .Field("doubleClickInterval", &L::doubleClickInterval)
            .Field("longPressTime", &L::longPressTime)
            .Field("longPressInterval", &L::longPressInterval)
            .Field("longPressAcceleration", &L::longPressAcceleration)
            .Field("longPressMinInterval", &L::longPressMinInterval);
    });
}

UIEventListener* UIEventListener::Get(Engine::GameObject* go) {
    (void)g_registered;
    if (!go) return nullptr;
    // An existing listener is returned with its callbacks and settings untouched, so repeated
    // calls share one listener.
    if (auto l = go->GetComponent<UIEventListener>()) return l.get();
    return go->AddComponent<UIEventListener>().get();
}

void UIEventListener::Start() {
    // Toggles bypass the global click throttle.
    _hasClickResponse = !GetComponent<Engine::Toggle>();
}

// ---- clicks ---------------------------------------------------------------------------------

double UIEventListener::GetNowTime() {
    return UIEventListenerManager::GetTimeStamp(true);
}

bool UIEventListener::CheckIsInTime() const {
    // An interval of about 0 turns the guard off, and a last time of about 0 means no click has
    // been stamped yet. With interval 0.3 and a click accepted at 100.0, one at 100.2 is refused
    // and one at 100.4 passes.
    if (std::fabs(doubleClickInterval) <= PRECISION || std::fabs(lastClickTime) <= PRECISION)
        return true;
    const double gap = GetNowTime() - lastClickTime;
    // A wall clock set back must not hold clicks off until it catches up.
    return gap < 0 || gap >= doubleClickInterval;
}

void UIEventListener::UpdateNowClickTime() {
    // With the guard off nothing is stamped, so if it is turned on later, the next click is
    // measured from an older stamp or passes for lack of one.
    if (std::fabs(doubleClickInterval) <= PRECISION) return;
    lastClickTime = GetNowTime();
}

void UIEventListener::PlayClickVoice() const {
    if (clickVoice.empty()) return;
    if (const auto& play = UIEventListenerManager::clickSoundPlayer()) play(clickVoice);
}

void UIEventListener::OnPointerClick(Engine::PointerEventData& data) {
    Engine::WeakRef<UIEventListener> self(this);
    PlayClickVoice();
    UIEventListenerManager* manager = UIEventListenerManager::Instance();
    Call(manager->commonClickCallBack, gameObject(), &data);
    // The sound and the common hook have already run, so they also happen for clicks refused from
    // here on. The weak reference is tested first because the hook may have destroyed this
    // listener, and the guard comes before the throttle, so a click it refuses never reaches
    // CanResponse.
    if (!self.get() || !onClick || !CheckIsInTime()) return;
    if (_hasClickResponse &&
        !UIEventListenerManager::Instance()->CanResponse(UIEventListenerManager::kClick))
        return;
    // Only an accepted click is stamped, so refused rapid clicks do not lengthen the wait. The
    // stamp comes before onClick, which may destroy the listener.
    UpdateNowClickTime();
    if (const auto& mark = UIEventListenerManager::clickMarker()) mark();
    Call(onClick, gameObject(), &data);
}

// ---- drags and hover ------------------------------------------------------------------------

void UIEventListener::OnBeginDrag(Engine::PointerEventData& data) {
    Engine::WeakRef<UIEventListener> self(this);
    Call(UIEventListenerManager::Instance()->commonClickCallBack, gameObject(), &data);
    if (!self.get()) return;
    // Set after the common hook but before onBeginDrag, so that callback already sees the drag as
    // running.
    isDrag = true;
    Call(onBeginDrag, &data);
}

void UIEventListener::OnEndDrag(Engine::PointerEventData& data) {
    // Cleared before the callback; nothing touches the listener afterwards, so no weak reference
    // is needed.
    isDrag = false;
    Call(onEndDrag, &data);
}

void UIEventListener::OnDrag(Engine::PointerEventData& data) {
    Engine::WeakRef<UIEventListener> self(this);
    Call(onDrag, &data);
    if (!self.get()) return;
    // A drag ends the long press; the release that follows resets the timers.
    if (auto* manager = UIEventListenerManager::InstanceIfAny()) manager->RemoveAllOf(this);
    // UpdatePointDown returns at once while this is false, so no long press can fire during the
    // rest of the drag.
    isPointerDown = false;
}

void UIEventListener::OnPointerEnter(Engine::PointerEventData& data) {
    Engine::WeakRef<UIEventListener> self(this);
    Call(onPointerEnter, gameObject(), &data);
    // isDrag belongs to this listener, so the drag variant fires while this object is itself being
    // dragged, not when another one is dragged across it.
    if (self.get() && isDrag) Call(onDragPointerEnter, gameObject(), &data);
}

void UIEventListener::OnPointerExit(Engine::PointerEventData& data) {
    Engine::WeakRef<UIEventListener> self(this);
    Call(onPointerExit, gameObject(), &data);
    if (self.get() && isDrag) Call(onDragPointerExit, gameObject(), &data);
}

void UIEventListener::OnSubmit(Engine::PointerEventData* data) {
    Call(onSubmit, gameObject(), data);
}

// ---- presses and long presses ---------------------------------------------------------------

void UIEventListener::OnPointerDown(Engine::PointerEventData& data) {
    Engine::WeakRef<UIEventListener> self(this);
    Call(onPointerDown, gameObject(), &data);
    // If onPointerDown destroyed the listener, it must not be put in the manager's ticking list.
    if (!self.get()) return;
    UIEventListenerManager::Instance()->AddLongPressObject(this);
    isPointerDown = true;
    isLongPressEnd = false;
    isLongPressMoreThanOnceEnd = false;
    // An earlier press may have shortened the current interval, so each press starts again from
    // the full one. The timers are zeroed in ClearPress, not here.
    longPressCurInterval = longPressInterval;
}

void UIEventListener::ClearPress() {
    longPressTimer = 0;
    longPressMoreThanOnceTimer = 0;
    // Every entry: a press by two fingers is listed twice, and one release ends the press.
    if (auto* manager = UIEventListenerManager::InstanceIfAny()) manager->RemoveAllOf(this);
    isPointerDown = false;
    isLongPressEnd = true;
    isLongPressMoreThanOnceEnd = true;
}

void UIEventListener::OnPointerUp(Engine::PointerEventData& data) {
    Engine::WeakRef<UIEventListener> self(this);
    Call(onPointerUp, gameObject(), &data);
    if (self.get()) ClearPress();
}

void UIEventListener::UpdatePointDown() {
    if (!isPointerDown) return;
    Engine::WeakRef<UIEventListener> self(this);
    const float dt = Engine::Time::deltaTime();
    longPressTimer += dt;
    longPressMoreThanOnceTimer += dt;
    // Fires once per press: the flag set below blocks it until the next OnPointerDown. With both
    // thresholds at their default 0.3, the one-shot and the first repeat fall in the same tick,
    // the one-shot first.
    if (!isLongPressEnd && longPressTimer >= longPressTime) {
        OnLongPress();
        // The callback may have destroyed the listener; the writes below would then touch a dead
        // object.
        if (!self.get()) return;
        isLongPressEnd = true;
        longPressTimer = 0;
    }
    if (!isLongPressMoreThanOnceEnd && longPressMoreThanOnceTimer >= longPressCurInterval) {
        OnLongPressMoreThanOnce();
        if (!self.get()) return;
        // Any overshoot is dropped, so a tick gives at most one repeat: a 1 second frame with
        // interval 0.3 calls once, not three times.
        longPressMoreThanOnceTimer = 0;
        // Each repeat shortens the next wait down to the minimum. With interval 0.3, acceleration
        // 0.05 and minimum 0.1, the waits are 0.3, 0.25, 0.2, 0.15 and then 0.1 from there on;
        // with acceleration 0 they stay at 0.3.
        longPressCurInterval = longPressCurInterval - longPressAcceleration;
        if (longPressCurInterval < longPressMinInterval)
            longPressCurInterval = longPressMinInterval;
    }
}

void UIEventListener::OnLongPress() {
    // A timer tick has no pointer event behind it, so the callback gets null as its data.
    Call(onLongPress, gameObject(), nullptr);
}

void UIEventListener::OnLongPressMoreThanOnce() {
    Call(onLongPressMoreThanOnce, gameObject(), nullptr);
}

void UIEventListener::EndLongPress() {
    longPressTimer = 0;
    // Only the one-shot is stopped: the listener stays pressed and listed, so repeats go on. The
    // next press arms it again.
    isLongPressEnd = true;
}

void UIEventListener::EndLongPressMoreThanOnce() {
    longPressMoreThanOnceTimer = 0;
    isLongPressMoreThanOnceEnd = true;
}

// ---- input field and scroll view ------------------------------------------------------------

void UIEventListener::InputEvent(const std::string&) {
    // The new text is not passed on; a callback that needs it has to read it from the field.
    Call(_inputCallBack, gameObject(), nullptr);
}

void UIEventListener::ScrollEvent(const Engine::Vector2& vec) {
    Call(_scrollCallBack, std::vector<Engine::Value>{Engine::Value(vec.x), Engine::Value(vec.y)});
}

void UIEventListener::AddValueChangeEventListener(Util::VoidDelegate callback) {
    _inputCallBack = std::move(callback);
    auto field = GetComponent<Engine::InputField>();
    // The callback above is replaced in any case, but a non-zero id means the handler is already
    // attached, and attaching it again would call the callback twice per change. Without an input
    // field the callback is only stored.
    if (!field || _valueChangedId) return;
    // The handler is kept by the field's event, so it holds a weak reference and does nothing once
    // the listener is gone.
    Engine::WeakRef<UIEventListener> self(this);
    _valueChangedId = field->onValueChanged.AddListener([self](std::string text) {
        if (UIEventListener* l = self.get()) l->InputEvent(text);
    });
}

void UIEventListener::AddEndEditEventListener(Util::VoidDelegate callback) {
    _inputCallBack = std::move(callback);
    auto field = GetComponent<Engine::InputField>();
    // This id is separate from the value-changed one, so both events can be attached, and each
    // then calls the one shared callback.
    if (!field || _endEditId) return;
    Engine::WeakRef<UIEventListener> self(this);
    _endEditId = field->onEndEdit.AddListener([self](std::string text) {
        if (UIEventListener* l = self.get()) l->InputEvent(text);
    });
}

void UIEventListener::RemoveAllListenerForInputField() {
    if (auto field = GetComponent<Engine::InputField>()) {
        field->onValueChanged.RemoveListener(_valueChangedId);
        field->onEndEdit.RemoveListener(_endEditId);
    }
    // Zero ids let a later Add call attach fresh handlers.
    _valueChangedId = _endEditId = 0;
    _inputCallBack = nullptr;
}

void UIEventListener::AddScrollValueEvent(Util::VoidDelegateXArgs callback) {
    _scrollCallBack = std::move(callback);
    auto scroll = GetComponent<Engine::ScrollRect>();
    // As with the input field, a second call swaps the callback without attaching another handler.
    if (!scroll || _scrollId) return;
    Engine::WeakRef<UIEventListener> self(this);
    _scrollId = scroll->onValueChanged.AddListener([self](Engine::Vector2 v) {
        if (UIEventListener* l = self.get()) l->ScrollEvent(v);
    });
}

void UIEventListener::RemoveScrollValueEvent() {
    if (auto scroll = GetComponent<Engine::ScrollRect>())
        scroll->onValueChanged.RemoveListener(_scrollId);
    _scrollId = 0;
    _scrollCallBack = nullptr;
}

// ---- life cycle -----------------------------------------------------------------------------

void UIEventListener::OnDisable() {
    // Off by default, so a press then survives the object being disabled; when on, disabling
    // counts as a release but does not call onPointerUp.
    if (isDisableClearTouch) ClearPress();
}

void UIEventListener::ClearCallbacks() {
    // The input and scroll callbacks are not cleared here; the two Remove methods drop them
    // together with their handlers.
    onClick = onPointerDown = onPointerUp = onPointerEnter = onPointerExit = nullptr;
    onDragPointerEnter = onDragPointerExit = onLongPress = onLongPressMoreThanOnce = nullptr;
    onSubmit = nullptr;
    onBeginDrag = onDrag = onEndDrag = nullptr;
}

void UIEventListener::OnDestroy() {
    ClearCallbacks();
    RemoveScrollValueEvent();
    RemoveAllListenerForInputField();
    // Never ticked after its destruction.
    if (auto* manager = UIEventListenerManager::InstanceIfAny()) manager->RemoveAllOf(this);
}

}  // namespace Kiv
