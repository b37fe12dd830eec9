#pragma once
// Where the start-up requests leave what they fetched for the rest of the client (the shared
// settings that Lua reads). Empty entries keep nothing.
#include <functional>
#include <string>

namespace Kiv {

struct StartupResults {
    static inline std::function<void(const std::string&)> storeUpdateInfo;  // raw update info
    static inline std::function<void(const std::string&)> storeServerList;  // raw server list
    static inline std::function<void()> setServerMaintain;  // the device is not white-listed
};

}  // namespace Kiv
