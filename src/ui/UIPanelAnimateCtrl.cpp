/*
 * SetAnimateState only stores a request; LateUpdate turns its text into a typed value and sets it
 * on the animator, which Awake looks up once. Unless playEndState is set, the animator is switched
 * on for a change and off again when a clip calls OnAnimateCallBack. The remaining methods pass
 * straight through to the animator, and without one the setters do nothing and the getters return
 * 0 or false.
 */
#include "ui/UIPanelAnimateCtrl.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
const bool g_registered = (UIPanelAnimateCtrl::RegisterType(), true);

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Quotes the text as it was passed in, before trimming, so stray characters show up in the
// message.
[[noreturn]] void BadFormat(const std::string& data, const char* kind) {
    throw std::invalid_argument("UIPanelAnimateCtrl: \"" + data + "\" is not a valid " + kind);
}

// Accepts a number only if it fills the whole trimmed text: " +12 " gives 12, while "12px", an
// empty text or a value out of range throws. The plus sign is removed by hand because
// std::from_chars does not take one.
template <class T>
T ParseNumber(const std::string& data, const char* kind) {
    std::string_view s = Trim(data);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    T value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) BadFormat(data, kind);
    return value;
}

// Case and outer spaces are ignored, so " True " is true; other words, and "1" or "0", throw.
bool ParseBool(const std::string& data) {
    std::string s(Trim(data));
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (s == "true") return true;
    if (s == "false") return false;
    BadFormat(data, "bool");
}
}  // namespace

void UIPanelAnimateCtrl::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using P = UIPanelAnimateCtrl;
        Engine::TypeRegistry::Get()
            .Register<P, Engine::Behaviour>("Kiv.UIPanelAnimateCtrl")
            .Field("playEndState", &P::playEndState)
            .Field("targetObj", &P::targetObj)
            .Message("OnAnimateCallBack", &P::OnAnimateCallBack);
    });
}

Engine::Animator* UIPanelAnimateCtrl::Anim() const {
    return _animator.get();
}

void UIPanelAnimateCtrl::Awake() {
    (void)g_registered;
    // The animator is taken from targetObj if that is set and alive, otherwise from this object.
    // Changing targetObj after Awake has no effect on it.
    Engine::GameObject* holder = targetObj.get() ? targetObj.get() : gameObject();
    if (holder)
        if (auto a = holder->GetComponent<Engine::Animator>())
            _animator = Engine::WeakRef<Engine::Animator>(a.get());
    // Starts switched off, so the animator does not play before the first request.
    if (!playEndState) EnableAnimator(false);
}

void UIPanelAnimateCtrl::OnDestroy() {
    onAnimateCallBack = nullptr;
}

// There is one slot and no queue: two calls before the same LateUpdate leave just the second, even
// if their keys differ.
void UIPanelAnimateCtrl::SetAnimateState(int type, const std::string& key,
                                         const std::string& data) {
    _type = type;
    _key = key;
    _data = data;
    hasStateChange = true;
}

void UIPanelAnimateCtrl::LateUpdate() {
    if (!hasStateChange) return;
    // Cleared before anything can fail, so a request with no animator, a bad value or an unknown
    // type is dropped instead of being tried again each frame.
    hasStateChange = false;
    Engine::Animator* a = Anim();
    if (!a) {
        Debugger::LogWarning("UIPanelAnimateCtrl {0}: no animator", name());
        return;
    }
    // The animator must be running to react to the parameter. It stays on after this method, since
    // the clip's callback is what switches it off.
    a->set_enabled(true);
    switch (_type) {
        case 3:
            a->SetFloat(_key, ParseNumber<float>(_data, "float"));
            break;
        case 2:
            a->SetInteger(_key, ParseNumber<int32_t>(_data, "integer"));
            break;
        case 1:
            a->SetBool(_key, ParseBool(_data));
            break;
        default:
            // No parameter was set, so no clip may follow to switch the animator off; this undoes
            // the enabling above.
            if (!playEndState) a->set_enabled(false);
            Debugger::LogWarning("当前没有这样的type");
            break;
    }
}

void UIPanelAnimateCtrl::EnableAnimator(bool enabled) {
    if (auto* a = Anim()) a->set_enabled(enabled);
}

int UIPanelAnimateCtrl::GetAnimateInteger(const std::string& key) const {
    auto* a = Anim();
    return a ? a->GetInteger(key) : 0;
}

bool UIPanelAnimateCtrl::GetAnimateBool(const std::string& key) const {
    auto* a = Anim();
    return a && a->GetBool(key);
}

float UIPanelAnimateCtrl::GetAnimateFloat(const std::string& key) const {
    auto* a = Anim();
    return a ? a->GetFloat(key) : 0.0f;
}

void UIPanelAnimateCtrl::SetApplyRootMotion(bool value) {
    if (auto* a = Anim()) a->applyRootMotion = value;
}

bool UIPanelAnimateCtrl::GetApplyRootMotion() const {
    auto* a = Anim();
    return a && a->applyRootMotion;
}

void UIPanelAnimateCtrl::SetCullMode(int mode) {
    if (auto* a = Anim()) a->cullingMode = Engine::AnimatorCullingMode(mode);
}

void UIPanelAnimateCtrl::SetUpdateMode(int mode) {
    if (auto* a = Anim()) a->updateMode = Engine::AnimatorUpdateMode(mode);
}

void UIPanelAnimateCtrl::SetAnimationSpeed(float speed) {
    if (auto* a = Anim()) a->set_speed(speed);
}

// The animator is switched off before the callback runs, so a callback that enables it again has
// the last word.
void UIPanelAnimateCtrl::OnAnimateCallBack(int tar) {
    if (!playEndState) EnableAnimator(false);
    if (onAnimateCallBack) {
        // Runs a copy, because the callback may replace or clear onAnimateCallBack while it runs.
        auto callback = onAnimateCallBack;
        callback({Engine::Value(int64_t(tar))});
    }
}

}  // namespace Kiv
