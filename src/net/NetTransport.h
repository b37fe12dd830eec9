#pragma once
// One TCP client socket to the game server and its poll thread. The main thread only appends to
// the output ring, takes from the input ring and, once per fixed step, collects the events the
// thread recorded and hands them to its owner. A transport serves one connection attempt.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/NetEvent.h"

namespace Kiv {

class NetTransport {
public:
    // A non-zero result asks the transport to close itself.
    using NetworkEventCallback = std::function<int32_t(const std::vector<NetEvent*>& events)>;

    static constexpr int32_t SEND_BUFFER_SIZE = 10240;
    static constexpr int32_t RECEIVE_BUFFER_SIZE = 10240;
    static constexpr int32_t OUTPUT_QUEUE_DEFAULT_SIZE = 10240;
    static constexpr int32_t OUTPUT_QUEUE_SHRINK_THRESOLD = 40960;
    static constexpr int32_t INPUT_QUEUE_DEFAULT_SIZE = 10240;
    static constexpr int32_t INPUT_QUEUE_SHRINK_THRESOLD = 40960;
    static constexpr int WAIT_POLL_THREAD_CLOSE_MS = 500;

    NetTransport(bool isIPv6, NetworkEventCallback callback);
    ~NetTransport();
    NetTransport(const NetTransport&) = delete;
    NetTransport& operator=(const NetTransport&) = delete;

    void Connect(const std::string& ip, int32_t port);
    void Write(const uint8_t* data, size_t length);
    void Write(const uint8_t* data, size_t dataLength, int32_t offset, int32_t length);
    // Exactly `count` received bytes; nothing (and an error event) when they are not there.
    std::optional<std::vector<uint8_t>> Read(int32_t count);
    void LoopEvent();
    void Close();

    bool isClosed() const;
    bool isError() const;
    bool Connected() const;
    bool HasSocket() const;

    void SetNoDelay(bool on);
    void SetKeepLive(uint32_t keepLiveMS, uint32_t keepLiveIntervalMS);
    void SetReuseAddr(bool on);
    void SetLinger(bool enable, int32_t timeoutSecs);

    void PushEvent(NetEventType type, int32_t payload);
    void PushEvent(NetEventType type, std::shared_ptr<const NetError> error);

    // Diagnostics for tests and the debug console.
    int32_t InputCount() const;
    int32_t OutputCount() const;
    size_t PendingEventCount() const;

    struct Shared;

private:
    void HandleException(const std::exception* e);
    void ThrowIfClosed() const;

    std::shared_ptr<Shared> _s;
    NetworkEventCallback _eventCallback;
    std::thread _pollThread;
    bool _threadStarted = false;
};

}  // namespace Kiv
