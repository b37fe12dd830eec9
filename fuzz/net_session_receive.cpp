// The session's receive path on untrusted bytes in every state: the resume answer, the session
// stream records, the LZW blocks and the handshake steps. It answers a failure text or goes on;
// it never crashes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/NetSession.h"
#include "util/Debugger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Kiv::Debugger::useLog = false;
    using State = Kiv::NetSession::ConnectionState;
    static const State states[] = {State::kSyncData, State::kSessionSign, State::kSessionVerify,
                                   State::kSessionRecvKey, State::kSessionTraffic};
    Kiv::NetSession session("", "");
    size_t delivered = 0;
    session.SetMessageReceiver([&](std::vector<uint8_t> m) { delivered += m.size(); });
    session.EnterStateForTest(states[data[0] % 5], data[1] & 1);
    size_t at = 2;
    while (at < size) {
        size_t n = std::min<size_t>(size - at, 1 + data[at] % 64);
        std::string failure = session.OnDataReceive(data + at, n);
        at += n;
        if (!failure.empty()) break;
    }
    return 0;
}
