#pragma once
// The native one- or two-button dialog that the start-up and the hot update show when the UI may
// not be usable. A component on its own kept object "PlatformDialog", made on first use, in
// front of one dialog implementation. The alerts shown are read and answered through
// NativeAlert (forwarded here for the callers).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "platform/IDialogInterface.h"
#include "platform/NativeAlert.h"

namespace Kiv {

class PlatformDialog : public Engine::Behaviour {
public:
    using Type = PlatformDialogType;
    using Callback = std::function<void()>;
    using Shown = NativeAlert::Shown;

    std::string TypeName() const override { return "Kiv.PlatformDialog"; }
    static void RegisterType();

    // Creates the object and component when there is none.
    static PlatformDialog& Instance();

    // A null negative label sets only the positive one (the negative stays).
    static void SetButtonLabel(const std::string& positive,
                               const std::optional<std::string>& negative = std::nullopt);
    // A one-button dialog answers both buttons with the positive action.
    static void Show(const std::string& title, const std::string& message, Type buttonType,
                     Callback positiveDelegate, Callback negativeDelegate = nullptr);
    // Without a title; the actions are kept here for OnPositive and OnNegative.
    static void Show(const std::string& message, Type buttonType, Callback positiveDelegate,
                     Callback negativeDelegate = nullptr);
    static void Dismiss();

    // Host answer targets.
    void OnPositive(const std::string& data);
    void OnNegative(const std::string& data);

    IDialogInterface* dialog() const { return _dialog.get(); }
    void SetDialog(std::unique_ptr<IDialogInterface> dialog) { _dialog = std::move(dialog); }

    Callback positiveDelegate, negativeDelegate;

    // The alerts on screen.
    static size_t ShownCount() { return NativeAlert::ShownCount(); }
    static const Shown* Open() { return NativeAlert::Open(); }
    static bool PressPositive() { return NativeAlert::PressPositive(); }
    static bool PressNegative() { return NativeAlert::PressNegative(); }
    static void Clear() { NativeAlert::Clear(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<IDialogInterface> _dialog;
};

}  // namespace Kiv
