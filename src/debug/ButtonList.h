#pragma once
// The buttons of the console's bar or of one page, in registration order, looked up by key.
#include <cstddef>
#include <string>
#include <vector>

#include "debug/CBtn.h"

namespace Kiv {

class ButtonList {
public:
    // A key already present logs an error and changes nothing.
    void Register(CBtn button);
    // Runs the key's callback with the key; false for a key that is not registered.
    bool Run(const std::string& key) const;
    void Rename(const std::string& key, const std::string& name);
    // Empty when the key is not registered.
    std::string NameOf(const std::string& key) const;
    const CBtn* Find(const std::string& key) const;

    size_t size() const { return _buttons.size(); }
    const CBtn& operator[](size_t i) const { return _buttons[i]; }

private:
    std::vector<CBtn> _buttons;
};

}  // namespace Kiv
