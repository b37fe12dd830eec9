/*
 * Gathers labels and actions between calls and copies them into one alert record at each Show, so
 * the setters must run first. Stored values are not cleared and serve later alerts until replaced.
 */
#include "platform/AndroidDialog.h"

#include "platform/NativeAlert.h"

namespace Kiv {

void AndroidDialog::Show(const std::string& title, const std::string& message,
                         PlatformDialogType buttonType) {
    NativeAlert::Shown alert;
    alert.title = title;
    alert.message = message;
    alert.buttonType = buttonType;
    alert.positiveLabel = _positive;
    alert.positive = _positiveDelegate;
    // For other button types the negative label and action are left out even when set.
    if (buttonType == PlatformDialogType::OKCancel) {
        alert.negativeLabel = _negative.value_or("");
        alert.negative = _negativeDelegate;
    }
    NativeAlert::Show(std::move(alert));
}

void AndroidDialog::SetButtonLabel(const std::string& positive) {
    _positive = positive;
}

void AndroidDialog::SetButtonLabel(const std::string& positive, const std::string& negative) {
    _positive = positive;
    _negative = negative;
}

void AndroidDialog::SetPositiveDelegate(Action action) {
    _positiveDelegate = std::move(action);
}

void AndroidDialog::SetNegativeDelegate(Action action) {
    _negativeDelegate = std::move(action);
}

}  // namespace Kiv
