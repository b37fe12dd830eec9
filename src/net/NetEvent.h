#pragma once
// One event of the socket thread for the main thread, recycled through a process-wide pool.
#include <cstdint>
#include <memory>

#include "net/NetErrors.h"

namespace Kiv {

enum class NetEventType : int32_t {
    Connected = 0,
    Disconnected = 1,
    OutBandDataError = 2,
    UnknownError = 3,
    SocketError = 4,
    Closed = 5,
    Write = 6,
    Read = 7,
    RunningError = 8,
};

class NetEvent {
public:
    static constexpr int MAX_POOL_NUM = 100;

    NetEventType evType = NetEventType::Connected;
    std::shared_ptr<const NetError> exPayload;
    int32_t intPayload = 0;
    int64_t happenTicks = 0;

    NetEvent() = default;
    NetEvent(NetEventType type, int32_t payload) : evType(type), intPayload(payload) {}
    NetEvent(NetEventType type, std::shared_ptr<const NetError> ex, int32_t payload)
        : evType(type), exPayload(std::move(ex)), intPayload(payload) {}
    NetEvent(NetEventType type, std::shared_ptr<const NetError> ex)
        : evType(type), exPayload(std::move(ex)) {}

    // Takes the most recently returned event (or a new one) and stamps it with the local time.
    static NetEvent* Bollow(NetEventType type, std::shared_ptr<const NetError> ex, int32_t payload);
    // Gives an event back; false (and the caller frees it) when the pool is full.
    static bool Repay(NetEvent* ev);
    static size_t PoolCount();
    static void ClearPool();
};

}  // namespace Kiv
