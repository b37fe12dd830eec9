#pragma once
// The device's native alert window. No machine here has one, so this stand-in keeps the alerts
// on screen and lets the program (or a test) press their buttons; the actions run on the main
// thread, inside the press. An answered alert is dropped with its actions, which may hold
// start-up states and Lua functions.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/IDialogInterface.h"

namespace Kiv {

class NativeAlert {
public:
    using Action = std::function<void()>;

    struct Shown {
        std::string title, message;
        PlatformDialogType buttonType = PlatformDialogType::SubmitOnly;
        std::string positiveLabel;
        std::optional<std::string> negativeLabel;  // two buttons only
        Action positive, negative;
        bool twoButtons() const { return buttonType == PlatformDialogType::OKCancel; }
    };

    static void Show(Shown alert);
    // How many alerts were shown since the last Clear.
    static size_t ShownCount();
    // The newest alert no button of which was pressed yet, or null.
    static const Shown* Open();
    // Presses a button of the open alert; false when none is open (or it has no such button).
    static bool PressPositive();
    static bool PressNegative();
    static void Clear();
};

}  // namespace Kiv
