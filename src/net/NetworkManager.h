#pragma once
// The component through which Lua talks to the game server: Lua gives it the message schema,
// packs messages by id and argument table, and receives every server message, connection
// outcome and disconnect as a call of "OnSocket" at the fixed step.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "net/ByteBuffer.h"
#include "net/NetSession.h"
#include "net/SocketConfig.h"
#include "net/UnsafeByteBuffer.h"

namespace Kiv {

class NetworkManager : public Engine::Behaviour {
public:
    using Event = std::pair<int32_t, std::shared_ptr<ByteBuffer>>;
    // Hands one message to Lua ("OnSocket"); set by the folder's Lua bindings for their state.
    // Throws on a Lua error or a body that does not unpack.
    using PacketSink =
        std::function<void(const SocketConfig& cfg, const SocketFunction& fn, ByteBuffer& body)>;

    NetworkManager();
    ~NetworkManager() override;

    static void RegisterType();
    static void SetPacketSink(PacketSink sink);

    void InitSocketJson(const std::string& text);
    void SendConnect(const std::string& addr, int32_t port);
    void ReConnect();
    void Logout();
    // Sends the bytes from 0 to the cursor as one game payload.
    void SendMessage(UnsafeByteBuffer& buffer);
    // Sends the whole content as one game payload.
    void SendMessage(ByteBuffer& buffer);
    void SendPayload(std::vector<uint8_t> payload);
    bool IsConnectSuccess() const;
    bool AllowReconnect() const;
    const std::string& GetErrorMsg() const { return _lastErrorMsg; }
    static void AddEvent(int32_t id, std::shared_ptr<ByteBuffer> buffer);

    // The schema entry of an id; nullptr without one (or before a schema was given).
    const SocketFunction* FindFunction(int32_t id) const;
    const SocketConfig* socketCfg() const { return _socketCfg ? &*_socketCfg : nullptr; }
    const std::string& socketJsonStr() const { return _socketJsonStr; }
    NetSession& connection() { return *_connection; }
    // A fresh buffer for the message being packed.
    UnsafeByteBuffer& BeginPack();
    static size_t QueuedEvents();

    // Session callbacks.
    void OnConnect(const std::string& msg);
    void OnDisconnect(const std::string& msg);
    void OnMessageArrive(std::vector<uint8_t> bytes);

    std::string TypeName() const override { return "Kiv.NetworkManager"; }

protected:
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void QueueText(int32_t id, const std::string& msg);
    void OnPacket(const Event& ev);

    std::optional<SocketConfig> _socketCfg;
    std::string _socketJsonStr;
    std::unique_ptr<NetSession> _connection;
    std::shared_ptr<UnsafeByteBuffer> _outBuffer;
    Event _event;
    std::string _lastErrorMsg;
    static std::deque<Event> sEvents;
};

}  // namespace Kiv
