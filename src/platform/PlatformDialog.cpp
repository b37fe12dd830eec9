/*
 * Puts one kept component in front of a replaceable dialog implementation and creates it on first
 * use. The static calls fetch it through Instance and do nothing when no implementation is set.
 * The titled Show gives the actions to the implementation, while the untitled one stores them in
 * the component, where the OnPositive and OnNegative messages run them.
 */
#include "platform/PlatformDialog.h"

#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "platform/AndroidDialog.h"

namespace Kiv {

namespace {
Engine::WeakRef<PlatformDialog> g_instance;
}

void PlatformDialog::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<PlatformDialog, Engine::Behaviour>("Kiv.PlatformDialog")
            .Message("OnPositive", &PlatformDialog::OnPositive)
            .Message("OnNegative", &PlatformDialog::OnNegative);
    });
}

PlatformDialog& PlatformDialog::Instance() {
    if (PlatformDialog* p = g_instance.get()) return *p;
    RegisterType();
    auto go = Engine::GameObject::Create("PlatformDialog");
    Engine::DontDestroyOnLoad(go);
    return *go->AddComponent<PlatformDialog>();
}

void PlatformDialog::Awake() {
    g_instance = Engine::WeakRef<PlatformDialog>(this);
    // Each component starts with this implementation; SetDialog can swap it later.
    _dialog = std::make_unique<AndroidDialog>();
}

void PlatformDialog::OnDestroy() {
    // Leaves the reference alone when another component has taken it over.
    if (g_instance.get() == this) g_instance.reset();
}

void PlatformDialog::SetButtonLabel(const std::string& positive,
                                    const std::optional<std::string>& negative) {
    IDialogInterface* dialog = Instance().dialog();
    if (!dialog) return;
    if (negative)
        dialog->SetButtonLabel(positive, *negative);
    else
        dialog->SetButtonLabel(positive);
}

void PlatformDialog::Show(const std::string& title, const std::string& message, Type buttonType,
                          Callback positive, Callback negative) {
    IDialogInterface* dialog = Instance().dialog();
    if (!dialog) return;
    dialog->SetPositiveDelegate(positive);
    // With OKCancel the caller's negative action is used; otherwise positive is needed a second
    // time, which is why the line above copies it instead of moving it.
    dialog->SetNegativeDelegate(buttonType == Type::OKCancel ? std::move(negative) : positive);
    dialog->Show(title, message, buttonType);
}

void PlatformDialog::Show(const std::string& message, Type buttonType, Callback positive,
                          Callback negative) {
    PlatformDialog& self = Instance();
    // Must come before the move below: a SubmitOnly dialog copies positive here, and a moved-from
    // function would leave the negative button without its action.
    self.negativeDelegate = buttonType == Type::SubmitOnly ? positive : std::move(negative);
    self.positiveDelegate = std::move(positive);
    if (self.dialog()) self.dialog()->Show(message, buttonType);
}

void PlatformDialog::Dismiss() {
    if (IDialogInterface* dialog = Instance().dialog()) dialog->Dismiss();
}

void PlatformDialog::OnPositive(const std::string&) {
    // Runs a copy, because the action may show another dialog and overwrite positiveDelegate
    // during the call.
    if (auto action = positiveDelegate) action();
}

void PlatformDialog::OnNegative(const std::string&) {
    if (auto action = negativeDelegate) action();
}

}  // namespace Kiv
