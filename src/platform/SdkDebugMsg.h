#pragma once
// The bridges' debug messages for the debug console's SDK page. The console installs the sink
// when it exists; without one the messages go nowhere.
#include <functional>
#include <string>

namespace Kiv {

class SdkDebugMsg {
public:
    using Sink = std::function<void(const std::string&)>;
    static void SetSink(Sink sink);
    static void Show(const std::string& msg);
};

}  // namespace Kiv
