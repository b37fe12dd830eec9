#pragma once
// An on/off control; a click flips it. In a group, turning one on turns the others off, and
// the last one on stays on unless the group allows switching off.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    std::string TypeName() const override { return "Engine.Toggle"; }

    UIEvent<bool> onValueChanged;
    WeakRef<Graphic> graphic;  // shown while on

    bool isOn() const { return _isOn; }
    void set_isOn(bool v) { Set(v, true); }
    // Without the event (restoring a saved state).
    void SetIsOnWithoutNotify(bool v) { Set(v, false); }
    ToggleGroup* group() const { return _group.get(); }
    void set_group(ToggleGroup* g);

    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnDestroy() override;

private:
    void Set(bool v, bool notify);
    bool _isOn = false;
    WeakRef<ToggleGroup> _group;
};

class ToggleGroup : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.ToggleGroup"; }
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    void NotifyToggleOn(Toggle* toggle, bool notify = true);
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);

private:
    std::vector<WeakRef<Toggle>> _toggles;
};

}  // namespace Engine
