#pragma once
// The listening socket both development servers open: TCP on 127.0.0.1 only.
#include <string>

namespace KivServe {

class LoopbackListener {
public:
    // A listening socket on 127.0.0.1:port (0: any free port); boundPort receives the port it
    // got. Throws std::runtime_error, its text starting with `owner`, when it cannot listen.
    static int Open(int port, int backlog, int& boundPort, const std::string& owner);
};

}  // namespace KivServe
