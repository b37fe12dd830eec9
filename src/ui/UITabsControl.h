#pragma once
// Tabs that show one panel each: engine buttons (the chosen one not interactable), toggles in a
// group (a panel per toggle that is on) or the client's UIButtons.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "ui/UITabControlEntry.h"

namespace Engine {
class GameObject;
class ToggleGroup;
}  // namespace Engine

namespace Kiv {

enum class TabType : int32_t { Button = 0, Toggle = 1, UIButton = 2 };

class UITabsControl : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UITabsControl"; }

    std::vector<UITabControlEntry> Entries;
    int tabType = static_cast<int>(TabType::Button);
    Engine::WeakRef<Engine::ToggleGroup> toggleGroup;

    // Binds every entry and shows the first (button and toggle tabs).
    void Init();
    // A toggle tab's toggle joins the group, switched off.
    UITabControlEntry AddEntry(Engine::GameObject* tab, Engine::GameObject* panel);
    // AddEntry, the click bound and the panel hidden.
    void AddEntryAndBind(Engine::GameObject* tab, Engine::GameObject* panel);
    // Remembers index whatever it is; a valid one is shown.
    void ActivePanel(int index);
    int GetCurSelectedIndex() const { return _index; }

    static void RegisterType();

private:
    void Bind(size_t index);
    void ActivateButton(size_t index);
    void ActivateToggle(bool isOn);

    int _index = 0;
};

}  // namespace Kiv
