/*
 * Keeps the buttons in a vector and finds them by a linear scan over the keys; Register refuses
 * duplicates, so a key names at most one button.
 */
#include "debug/ButtonList.h"

#include "util/Debugger.h"

namespace Kiv {

void ButtonList::Register(CBtn button) {
    if (Find(button.mKey)) {
        Debugger::LogError("RegisterButton, same button name:{0}", button.mKey);
        return;
    }
    _buttons.push_back(std::move(button));
}

bool ButtonList::Run(const std::string& key) const {
    const CBtn* button = Find(key);
    if (!button) return false;
    // The callback may register or relabel buttons: call a copy.
    auto callback = button->mCallback;
    // A button without a callback still counts as run, so ClickButton goes on to AfterClickButton.
    if (callback) callback(key);
    return true;
}

void ButtonList::Rename(const std::string& key, const std::string& name) {
    for (CBtn& b : _buttons)
        if (b.mKey == key) b.mName = name;
}

std::string ButtonList::NameOf(const std::string& key) const {
    const CBtn* button = Find(key);
    return button ? button->mName : std::string();
}

// The pointer goes into the vector: a later Register can move the elements and leave it dangling.
const CBtn* ButtonList::Find(const std::string& key) const {
    for (const CBtn& b : _buttons)
        if (b.mKey == key) return &b;
    return nullptr;
}

}  // namespace Kiv
