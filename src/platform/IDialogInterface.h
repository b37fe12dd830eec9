/*
 * Keeps the box's content apart from its set-up: Show carries the texts and the button layout,
 * while button labels and the two answer callbacks go in through their own setters.
 */
#pragma once
// A native message box with one or two buttons, one implementation per platform.
#include <functional>
#include <string>

namespace Kiv {

enum class PlatformDialogType : int { SubmitOnly = 0, OKCancel = 1 };

struct PlatformDialogTypeExtention {
    // SubmitOnly gives 0 and OKCancel gives 1, as fixed in the enum.
    static int ToInt(PlatformDialogType type) { return static_cast<int>(type); }
};

class IDialogInterface {
public:
    using Action = std::function<void()>;

    // Lets an implementation be destroyed through a pointer to this interface.
    virtual ~IDialogInterface() = default;
    virtual void Show(const std::string& message, PlatformDialogType buttonType) = 0;
    virtual void Show(const std::string& title, const std::string& message,
                      PlatformDialogType buttonType) = 0;
    virtual void SetButtonLabel(const std::string& positive) = 0;
    virtual void SetButtonLabel(const std::string& positive, const std::string& negative) = 0;
    virtual void SetPositiveDelegate(Action action) = 0;
    virtual void SetNegativeDelegate(Action action) = 0;
    virtual void Dismiss() = 0;
};

}  // namespace Kiv
