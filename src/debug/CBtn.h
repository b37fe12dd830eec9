#pragma once
// One button of the debug console's bar or of a page: its key, label, action and hotkey text.
#include <functional>
#include <string>

namespace Kiv {

struct CBtn {
    std::string mKey;
    std::string mName;
    std::function<void(const std::string&)> mCallback;
    std::string mHotkeyName;
};

}  // namespace Kiv
