#pragma once
// The native modal dialog. No machine here has one, so this stand-in records every dialog it is
// asked to show and lets the program (or a test) press its buttons; the callbacks run on the
// main thread, inside Press.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kiv {

class PlatformDialog {
public:
    enum class Type { SubmitOnly = 0, OKCancel = 1 };
    using Callback = std::function<void()>;

    struct Shown {
        std::string title, message;
        Type buttonType = Type::SubmitOnly;
        std::string positiveLabel;
        std::optional<std::string> negativeLabel;
        Callback positive, negative;
        bool answered = false;
    };

    // The button labels of the next dialog; negative may be none.
    static void SetButtonLabel(const std::string& positive,
                               const std::optional<std::string>& negative = std::nullopt);
    static void Show(const std::string& title, const std::string& message, Type buttonType,
                     Callback positiveDelegate, Callback negativeDelegate = nullptr);

    // Every dialog shown so far, oldest first.
    static const std::vector<Shown>& History();
    // The newest dialog no button of which was pressed yet, or null.
    static const Shown* Open();
    // Presses a button of the open dialog; false when none is open.
    static bool PressPositive();
    static bool PressNegative();
    static void Clear();

private:
    static bool Press(bool positive);
};

}  // namespace Kiv
