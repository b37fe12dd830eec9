/*
 * Drives a popup by one animator bool, which also serves as the open state: isShow reads it back,
 * and no separate flag is kept. set_isShow changes the bool, and the clips then call the OnPopup
 * methods, which hand their milestone to Report. The animator is looked up once in Awake, so
 * before that, or without one, isShow is false and set_isShow does nothing.
 */
#include "ui/UIPanelPopup.h"

#include <mutex>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (UIPanelPopup::RegisterType(), true);
}  // namespace

void UIPanelPopup::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        using P = UIPanelPopup;
        Engine::TypeRegistry::Get()
            .Register<P, Engine::Behaviour>("Kiv.UIPanelPopup")
            .Field("targetObj", &P::targetObj)
            .Message("OnPopupShowed", &P::OnPopupShowed)
            .Message("OnPopupFinish", &P::OnPopupFinish)
            .Message("OnPopupHiddenStart", &P::OnPopupHiddenStart)
            .Message("OnPopupHidden", &P::OnPopupHidden);
    });
}

void UIPanelPopup::Awake() {
    (void)g_registered;
    // A live targetObj takes precedence over this object as the place to look for the animator.
    Engine::GameObject* holder = targetObj.get() ? targetObj.get() : gameObject();
    if (holder)
        if (auto a = holder->GetComponent<Engine::Animator>())
            popup = Engine::WeakRef<Engine::Animator>(a.get());
}

void UIPanelPopup::OnDestroy() {
    onShowed = onPopupFinish = onHiddenStart = onHidden = nullptr;
}

bool UIPanelPopup::isShow() const {
    auto* a = popup.get();
    return a && a->GetBool(kShowParameter);
}

// A request made while the object is inactive is not remembered, so the caller has to repeat it
// after activation.
void UIPanelPopup::set_isShow(bool show) {
    auto* a = popup.get();
    if (!a || !a->gameObject() || !a->gameObject()->activeInHierarchy()) return;
    if (a->GetBool(kShowParameter) == show) return;
    // EnableAnimator may have switched the animator off, so it is turned on before the bool
    // changes.
    a->set_enabled(true);
    a->SetBool(kShowParameter, show);
}

void UIPanelPopup::EnableAnimator(bool enabled) {
    if (auto* a = popup.get()) a->set_enabled(enabled);
}

void UIPanelPopup::Report(const Util::VoidDelegateXArgs& callback) {
    if (!callback) return;
    auto copy = callback;  // Lua may clear it while it runs
    copy({});
}

}  // namespace Kiv
