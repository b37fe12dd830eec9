#pragma once
// The game-server session over one transport at a time: the connect frame, the RSA handshake and
// RC4 session key, the resumable session stream, the LZW block stream, and one callback per
// outcome. It never reconnects by itself; the network manager (and so Lua) decides.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/NetTransport.h"
#include "net/RSACryptoService.h"
#include "net/ZReader.h"
#include "net/rc4.h"
#include "net/util/asession.h"

namespace Kiv {

class NetSession {
public:
    enum class ConnectionState : int32_t {
        kUnconnect = 0,
        kConnectioning = 1,
        kSyncData = 2,
        kSessionSign = 3,
        kSessionVerify = 4,
        kSessionRecvKey = 5,
        kSessionTraffic = 6,
    };

    // 16 bytes little-endian: isReconnect, sessionId, offset.
    struct ReconnectInfo {
        int32_t isReconnect = 0;
        int32_t sessionId = 0;
        uint64_t offset = 0;
        void WriteTo(uint8_t* out) const;
        static ReconnectInfo ReadFrom(const uint8_t* in);
    };

    using InitializeFinishCallBack = std::function<void(const std::string& msg)>;
    using DisconnectCallBack = std::function<void(const std::string& msg)>;
    using MessageReceiver = std::function<void(std::vector<uint8_t> data)>;

    static constexpr const char* kErrorMsgServerDisconnect = "server disconnect";
    static constexpr const char* kNetOutBandLine = "Out Band line data income";
    static constexpr const char* kNetThreadDead = "Net Thread dead";
    static constexpr int kReconnectInfoSize = 16;
    static constexpr int kVerifyDataSize = 8;
    static constexpr uint32_t kMaxRawSendBufSize = 1048576;
    static constexpr uint32_t kAutoAck = 1024;
    // The deployment's key pair (Base64 DER), read from the settings, never built in.
    static constexpr const char* kClientPrivateKeySetting = "net_client_private_key";
    static constexpr const char* kServerPublicKeySetting = "net_server_public_key";

    // Keys from the settings (client private key, server public key).
    NetSession();
    NetSession(const std::string& privateKey, const std::string& publicKey);
    ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    void ConnectServer(const std::string& ip, int32_t port);
    void Reconnect();
    void Logout();
    void Update();
    // A game payload: RC4-encrypted, framed, kept for resume and sent. Payloads written before a
    // handshake has keyed the cipher wait (unencrypted) until it has.
    void WriteMessage(std::vector<uint8_t> payload);
    void WriteRawMessage(const uint8_t* data, size_t length);

    bool IsClosed() const { return _state == ConnectionState::kUnconnect; }
    bool ConnectSuccess() const { return _state == ConnectionState::kSessionTraffic; }
    bool AllowReconnect() const { return _allowReconnect; }
    ConnectionState state() const { return _state; }
    int32_t sessionId() const { return _sessionId; }
    bool HasDataCache() const { return _dataCache != nullptr; }

    void SetInitedCallBack(InitializeFinishCallBack cb) { _initCallBack = std::move(cb); }
    void SetDisconnectCallBack(DisconnectCallBack cb) { _disconnectCallBack = std::move(cb); }
    void SetMessageReceiver(MessageReceiver cb) { _messageReceiver = std::move(cb); }
    void OnReceivedMessage(std::vector<uint8_t> data);

    // The receive path after the transport (resume answer, session stream, LZW, blocks by
    // state); answers "" or a failure text. Reached directly by the fuzz target.
    std::string OnDataReceive(const uint8_t* data, size_t length);
    // Puts a session without a transport into a state, for the fuzz target.
    void EnterStateForTest(ConnectionState state, bool keyed);

private:
    int32_t OnNetEvent(const std::vector<NetEvent*>& events);
    void OnConnected();
    void NewDataCache();
    void DestroyDataCache();
    void OpenConnection();
    void InitTransport(bool isIPv6);
    void CloseTransport();
    void Fail(ConnectionState before, int64_t ticks, const std::string& text);
    void SendPending();
    std::string HandleBlock(std::vector<uint8_t> block);
    std::string SignStep(const std::vector<uint8_t>& block);
    std::string VerifyStep(const std::vector<uint8_t>& block);
    std::string KeyStep(const std::vector<uint8_t>& block);
    void FlushHeld();

    std::shared_ptr<NetTransport> _transport;
    std::string _ip;
    int32_t _port = 0;
    bool _isReconnect = false;
    InitializeFinishCallBack _initCallBack;
    DisconnectCallBack _disconnectCallBack;
    MessageReceiver _messageReceiver;
    as_session* _dataCache = nullptr;
    std::unique_ptr<ZReader> _lzwReader;
    int32_t _sessionId = 0;
    ConnectionState _state = ConnectionState::kUnconnect;
    bool _allowReconnect = true;
    std::unique_ptr<RSACryptoService> _rsaServer;
    uint8_t _verifyData[kVerifyDataSize] = {};
    rc4 _cipher;
    // Whether the cipher was keyed for the current native session.
    bool _keyed = false;
    std::vector<std::vector<uint8_t>> _held;
    std::vector<uint8_t> _syncBuffer;
};

}  // namespace Kiv
