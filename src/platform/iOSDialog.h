/*
 * Fulfils the dialog interface with empty overrides: labels and actions are dropped, so neither
 * action is ever run from here and a caller waiting for a button press gets no answer.
 */
#pragma once
// The iOS dialog of this build: shows nothing.
#include "platform/IDialogInterface.h"

namespace Kiv {

class iOSDialog : public IDialogInterface {
public:
    void Show(const std::string&, PlatformDialogType) override {}
    void Show(const std::string&, const std::string&, PlatformDialogType) override {}
    void SetButtonLabel(const std::string&) override {}
    void SetButtonLabel(const std::string&, const std::string&) override {}
    void SetPositiveDelegate(Action) override {}
    void SetNegativeDelegate(Action) override {}
    void Dismiss() override {}
};

}  // namespace Kiv
