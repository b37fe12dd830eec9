/*
 * Keeps a toggle's state, its graphic and its group in step. A change from code or a click ends in
 * Toggle::Set, which may refuse it, then stores it and tells the group before raising the toggle's
 * own event. The group answers by calling back into Set on the other toggles that are on. Both
 * sides hold weak references, so neither keeps the other alive.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

void Toggle::set_group(ToggleGroup* g) {
    if (auto* old = _group.get()) old->UnregisterToggle(this);
    _group = g ? WeakRef<ToggleGroup>(g) : WeakRef<ToggleGroup>();
    if (g) {
        g->RegisterToggle(this);
        if (_isOn) g->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool v, bool notify) {
    // Setting the same value again is a no-op, so the event is raised for real changes only.
    if (_isOn == v) return;
    ToggleGroup* g = _group.get();
    // The last toggle of a group that needs one on stays on.
    if (!v && g && !g->allowSwitchOff && isActiveAndEnabled()) {
        bool otherOn = false;
        for (Toggle* t : g->ActiveToggles()) otherOn |= t != this;
        if (!otherOn) return;
    }
    _isOn = v;
    if (Graphic* gr = graphic.get()) gr->set_enabled(v);
    // _isOn is already true here, and the others go off before this toggle's own event, so its
    // listeners find the group settled.
    if (v && g) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(v);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    set_isOn(!_isOn);
}

void Toggle::OnDestroy() {
    if (auto* g = _group.get()) g->UnregisterToggle(this);
    onValueChanged.RemoveAllListeners();
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    for (auto& w : _toggles) {
        if (w.get() == t) return;
    }
    _toggles.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Entries whose toggle is gone are swept out along with t.
    std::erase_if(_toggles, [t](const WeakRef<Toggle>& w) { return !w.get() || w.get() == t; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& w : _toggles) {
        if (Toggle* t = w.get(); t && t->isOn()) out.push_back(t);
    }
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    bool keep = allowSwitchOff;
    // Lifts the rule that one toggle stays on while the others are switched off; the caller's
    // setting is put back below.
    allowSwitchOff = true;
    for (Toggle* t : ActiveToggles()) {
        if (t == toggle) continue;
        if (notify) {
            t->set_isOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = keep;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool keep = allowSwitchOff;
    // Without this, Set would refuse to switch off the last enabled toggle.
    allowSwitchOff = true;
    for (Toggle* t : ActiveToggles()) {
        if (notify) {
            t->set_isOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = keep;
}

}  // namespace Engine
