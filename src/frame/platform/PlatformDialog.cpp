/*
 * Records dialogs in a list and answers them from the newest backwards. Show copies the current
 * labels into the record, so later label changes do not alter dialogs already shown. Press finds
 * the newest unanswered record, marks it and runs the callback before returning.
 */
#include "frame/platform/PlatformDialog.h"

#include "util/Debugger.h"

namespace Kiv {

namespace {
std::vector<PlatformDialog::Shown> g_history;
std::string g_positive = "OK";
std::optional<std::string> g_negative;
}  // namespace

void PlatformDialog::SetButtonLabel(const std::string& positive,
                                    const std::optional<std::string>& negative) {
    g_positive = positive;
    // Leaving out the argument clears an earlier negative label. Show does not reset the labels,
    // so they hold until the next change or Clear.
    g_negative = negative;
}

void PlatformDialog::Show(const std::string& title, const std::string& message, Type buttonType,
                          Callback positiveDelegate, Callback negativeDelegate) {
    Shown s;
    s.title = title;
    s.message = message;
    s.buttonType = buttonType;
    s.positiveLabel = g_positive;
    if (buttonType == Type::OKCancel) s.negativeLabel = g_negative;
    s.positive = std::move(positiveDelegate);
    s.negative = std::move(negativeDelegate);
    Debugger::Log("dialog: {0} | {1}", title, message);
    g_history.push_back(std::move(s));
}

const std::vector<PlatformDialog::Shown>& PlatformDialog::History() {
    return g_history;
}

// The pointer goes into the vector, so a later Show or Clear can invalidate it.
const PlatformDialog::Shown* PlatformDialog::Open() {
    for (auto it = g_history.rbegin(); it != g_history.rend(); ++it)
        if (!it->answered) return &*it;
    return nullptr;
}

bool PlatformDialog::Press(bool positive) {
    for (auto it = g_history.rbegin(); it != g_history.rend(); ++it) {
        if (it->answered) continue;
        // A dialog without a cancel button refuses the negative press and stays open; older
        // dialogs are not tried.
        if (!positive && it->buttonType != Type::OKCancel) return false;
        // Marked before the callback runs, so a press from inside it reaches another dialog. The
        // callback can also make the vector reallocate, so the iterator is not used afterwards.
        it->answered = true;
        Callback cb = positive ? it->positive : it->negative;  // a copy: the callback may Show
        if (cb) cb();
        return true;
    }
    return false;
}

bool PlatformDialog::PressPositive() {
    return Press(true);
}
bool PlatformDialog::PressNegative() {
    return Press(false);
}

void PlatformDialog::Clear() {
    g_history.clear();
    g_positive = "OK";
    g_negative.reset();
}

}  // namespace Kiv
