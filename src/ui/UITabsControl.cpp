/*
 * Links tab controls to panels by their position in Entries and shows the panel of the chosen one.
 * Entries come in through AddEntry, and Bind attaches a listener that leads to ActivateButton or
 * ActivateToggle, which update panels and _index together. Entries can be added first and bound
 * together by Init, or added and bound singly by AddEntryAndBind. Bind adds a listener each time
 * it runs, so an entry should go through only one of these ways.
 */
#include "ui/UITabsControl.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "ui/UIButton.h"

namespace Kiv {

namespace {
const bool g_registered = (UITabsControl::RegisterType(), true);

// Gives null when the tab object is gone or has no such component; callers then skip the control.
template <class T>
T* On(const UITabControlEntry& entry) {
    auto* tab = entry.Tab.get();
    return tab ? tab->GetComponentInChildren<T>(true).get() : nullptr;
}

void Show(const UITabControlEntry& entry, bool show) {
    if (auto* panel = entry.Panel.get()) panel->SetActive(show);
}
}  // namespace

void UITabsControl::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UITabsControl, Engine::Behaviour>("Kiv.UITabsControl")
            .Field("tabType", &UITabsControl::tabType)
            .Field("toggleGroup", &UITabsControl::toggleGroup);
    });
}

UITabControlEntry UITabsControl::AddEntry(Engine::GameObject* tab, Engine::GameObject* panel) {
    (void)g_registered;
    Entries.emplace_back(tab, panel);
    // This reference is good only until Entries grows again, which is why the caller receives a
    // copy.
    const UITabControlEntry& entry = Entries.back();
    if (tabType == static_cast<int>(TabType::Toggle)) {
        if (auto* toggle = On<Engine::Toggle>(entry)) {
            toggle->set_group(toggleGroup.get());
            toggle->set_isOn(false);
        }
    }
    return entry;
}

void UITabsControl::AddEntryAndBind(Engine::GameObject* tab, Engine::GameObject* panel) {
    AddEntry(tab, panel);
    Bind(Entries.size() - 1);
    Show(Entries.back(), false);
}

void UITabsControl::Init() {
    for (size_t i = 0; i < Entries.size(); ++i) Bind(i);
    if (Entries.empty()) return;
    // UIButton tabs are bound above, but no first panel is chosen for them here.
    if (tabType == static_cast<int>(TabType::Toggle))
        ActivePanel(0);
    else if (tabType == static_cast<int>(TabType::Button))
        ActivateButton(0);
}

// Listeners capture the index, not the entry, because Entries may move its storage as it grows.
// Removing or reordering bound entries would make the indices point at other tabs. The weak
// reference to this control lets a listener do nothing once the control is gone.
void UITabsControl::Bind(size_t index) {
    Engine::WeakRef<UITabsControl> self(this);
    const UITabControlEntry& entry = Entries[index];
    switch (static_cast<TabType>(tabType)) {
        case TabType::Button:
        case TabType::UIButton: {
            Engine::Button* button = tabType == static_cast<int>(TabType::UIButton)
                                         ? On<UIButton>(entry)
                                         : On<Engine::Button>(entry);
            if (button)
                button->onClick.AddListener([self, index] {
                    if (auto* tabs = self.get()) tabs->ActivateButton(index);
                });
            break;
        }
        case TabType::Toggle:
            if (auto* toggle = On<Engine::Toggle>(entry)) {
                Engine::WeakRef<Engine::Toggle> weak(toggle);
                toggle->onValueChanged.AddListener([self, weak](bool) {
                    auto* tabs = self.get();
                    auto* t = weak.get();
                    // Reads the toggle's present state instead of the event's argument.
                    if (tabs && t) tabs->ActivateToggle(t->isOn());
                });
            }
            break;
    }
}

void UITabsControl::ActivateButton(size_t index) {
    for (size_t i = 0; i < Entries.size(); ++i) {
        // The chosen button is locked and the others are released, so a click can only come from a
        // tab that is not showing.
        if (auto* button = On<Engine::Button>(Entries[i])) button->set_interactable(i != index);
        Show(Entries[i], i == index);
    }
    _index = static_cast<int>(index);
}

void UITabsControl::ActivateToggle(bool isOn) {
    // A toggle going off changes no panel; the pass made for the one going on hides the old panel.
    // If none is on, the last panel and _index stay.
    if (!isOn) return;
    for (size_t i = 0; i < Entries.size(); ++i) {
        auto* toggle = On<Engine::Toggle>(Entries[i]);
        const bool on = toggle && toggle->isOn();
        Show(Entries[i], on);
        if (on) _index = static_cast<int>(i);
    }
}

void UITabsControl::ActivePanel(int index) {
    _index = index;
    if (index < 0 || static_cast<size_t>(index) >= Entries.size()) return;
    if (tabType == static_cast<int>(TabType::Toggle)) {
        if (auto* toggle = On<Engine::Toggle>(Entries[index])) {
            toggle->set_isOn(true);
            // Called directly because the toggle may not be bound or may already be on. A second
            // pass after the listener's gives the same result.
            ActivateToggle(true);
        }
    } else if (tabType == static_cast<int>(TabType::Button)) {
        ActivateButton(static_cast<size_t>(index));
    }
}

}  // namespace Kiv
