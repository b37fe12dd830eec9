/*
 * Holds unanswered alerts in one shared list and answers them from the back, so a press reaches
 * the newest. Show appends and counts; both press methods go through Press, which removes the
 * entry before running its action.
 */
#include "platform/NativeAlert.h"

#include <utility>
#include <vector>

#include "util/Debugger.h"

namespace Kiv {

namespace {

// The open alerts, oldest first.
std::vector<NativeAlert::Shown>& Alerts() {
    static std::vector<NativeAlert::Shown> alerts;
    return alerts;
}

size_t g_shown = 0;

bool Press(bool positive) {
    auto& alerts = Alerts();
    if (alerts.empty()) return false;
    // A one-button alert stays in the list after a negative press.
    if (!positive && !alerts.back().twoButtons()) return false;
    // Out of the list before it runs: the action may show the next alert.
    NativeAlert::Action action =
        std::move(positive ? alerts.back().positive : alerts.back().negative);
    alerts.pop_back();
    if (action) action();
    return true;
}

}  // namespace

void NativeAlert::Show(Shown alert) {
    Debugger::Log("dialog: {0} | {1}", alert.title, alert.message);
    Alerts().push_back(std::move(alert));
    ++g_shown;
}

size_t NativeAlert::ShownCount() {
    return g_shown;
}

const NativeAlert::Shown* NativeAlert::Open() {
    auto& alerts = Alerts();
    // The pointer goes into the list, so don't keep it across a Show, a press or Clear.
    return alerts.empty() ? nullptr : &alerts.back();
}

bool NativeAlert::PressPositive() {
    return Press(true);
}

bool NativeAlert::PressNegative() {
    return Press(false);
}

void NativeAlert::Clear() {
    Alerts().clear();
    g_shown = 0;
}

}  // namespace Kiv
