#include "platform/NativeAlert.h"

#include "util/Debugger.h"

namespace Kiv {

namespace {

std::vector<NativeAlert::Shown>& Alerts() {
    static std::vector<NativeAlert::Shown> alerts;
    return alerts;
}

bool Press(bool positive) {
    auto& alerts = Alerts();
    for (size_t i = alerts.size(); i-- > 0;) {
        if (alerts[i].answered) continue;
        if (!positive && !alerts[i].twoButtons()) return false;
        alerts[i].answered = true;
        // A copy: the action may show the next alert.
        NativeAlert::Action action = positive ? alerts[i].positive : alerts[i].negative;
        if (action) action();
        return true;
    }
    return false;
}

}  // namespace

void NativeAlert::Show(Shown alert) {
    Debugger::Log("dialog: {0} | {1}", alert.title, alert.message);
    Alerts().push_back(std::move(alert));
}

const std::vector<NativeAlert::Shown>& NativeAlert::History() {
    return Alerts();
}

const NativeAlert::Shown* NativeAlert::Open() {
    auto& alerts = Alerts();
    for (auto it = alerts.rbegin(); it != alerts.rend(); ++it)
        if (!it->answered) return &*it;
    return nullptr;
}

bool NativeAlert::PressPositive() {
    return Press(true);
}

bool NativeAlert::PressNegative() {
    return Press(false);
}

void NativeAlert::Clear() {
    Alerts().clear();
}

}  // namespace Kiv
