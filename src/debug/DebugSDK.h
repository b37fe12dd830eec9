#pragma once
// The console's SDK page: one message text that the SDK bridges set for developers, and room for
// buttons they may add.
#include <functional>
#include <memory>
#include <string>

#include "debug/DebugBase.h"
#include "debug/PageSlot.h"

namespace Kiv {

class DebugSDK : public DebugBase, public PageSlot<DebugSDK> {
public:
    DebugSDK();

    // Stores the text and marks the page and, when there is one, the console dirty.
    void SetMsg(const std::string& msg);
    void RegisterButtonAdapt(const std::string& key, const std::string& displayName,
                             std::function<void(const std::string&)> callback) {
        RegisterButton(key, displayName, std::move(callback));
    }
    void UpdateLogic() override;

    std::string _msg;
};

}  // namespace Kiv
