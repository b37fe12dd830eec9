#pragma once
// The Android alert dialog: the labels and actions set last are used by the next Show.
#include <optional>
#include <string>

#include "platform/IDialogInterface.h"

namespace Kiv {

class AndroidDialog : public IDialogInterface {
public:
    // Shows the native alert; SubmitOnly has only the positive button.
    void Show(const std::string& title, const std::string& message,
              PlatformDialogType buttonType) override;
    void Show(const std::string& message, PlatformDialogType buttonType) override {}
    // The negative label stays.
    void SetButtonLabel(const std::string& positive) override;
    void SetButtonLabel(const std::string& positive, const std::string& negative) override;
    void SetPositiveDelegate(Action action) override;
    void SetNegativeDelegate(Action action) override;
    void Dismiss() override {}

    const std::string& positiveLabel() const { return _positive; }
    const std::optional<std::string>& negativeLabel() const { return _negative; }

private:
    std::string _positive;
    std::optional<std::string> _negative;
    Action _positiveDelegate, _negativeDelegate;
};

}  // namespace Kiv
