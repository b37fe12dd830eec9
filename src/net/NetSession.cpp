/*
 * Drives a game connection from connect to encrypted traffic as a state machine fed by transport
 * events. Update lets the transport hand its queued events to OnNetEvent; received bytes then pass
 * through OnDataReceive, the native session and the LZW reader, and HandleBlock picks the
 * handshake step or the message receiver by state. Outgoing payloads go through the cipher, a
 * length frame and the native session to the transport. A failure travels back as a non-empty
 * text, on which OnNetEvent closes the transport and tells the owner. The native session outlives
 * a transport, which is what lets Reconnect resume.
 */
#include "net/NetSession.h"

#include <netdb.h>
#include <openssl/rand.h>
#include <sys/socket.h>

#include <cstring>

#include "net/NetClock.h"
#include "util/Settings.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
// OnNetEvent takes an empty text as success, so none of these may be empty.
const char* kSyncFail = "sync cache data fail";
const char* kDataCacheError = "data cache error";
const char* kStateError = "session init fail, state error";
const char* kVerifyFail = "seeion init fail, verify data fail";
const char* kKeyFail = "session init fail, key data fail";
const char* kReadFail = "net read fail";
const char* kClosedText = "Socket connection has been closed!";

std::unique_ptr<RSACryptoService> MakeRsa(const std::string& privateKey,
                                          const std::string& publicKey) {
    try {
        return std::make_unique<RSACryptoService>(privateKey, publicKey);
    } catch (const std::exception& e) {
        // A bad key must not stop the client; the handshake then fails with the missing key.
        Debugger::LogError("RSA key import failed: {0}", e.what());
        try {
            return std::make_unique<RSACryptoService>("", publicKey);
        } catch (const std::exception&) {
            return std::make_unique<RSACryptoService>("", "");
        }
    }
}
}  // namespace

// Shifting byte by byte gives the same layout on a host of either byte order: sessionId 0x01020304
// becomes 04 03 02 01 at bytes 4 to 7.
void NetSession::ReconnectInfo::WriteTo(uint8_t* out) const {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(uint32_t(isReconnect) >> (8 * i));
    for (int i = 0; i < 4; ++i) out[4 + i] = uint8_t(uint32_t(sessionId) >> (8 * i));
    for (int i = 0; i < 8; ++i) out[8 + i] = uint8_t(offset >> (8 * i));
}

NetSession::ReconnectInfo NetSession::ReconnectInfo::ReadFrom(const uint8_t* in) {
    ReconnectInfo r;
    uint32_t a = 0, b = 0;
    for (int i = 0; i < 4; ++i) a |= uint32_t(in[i]) << (8 * i);
    for (int i = 0; i < 4; ++i) b |= uint32_t(in[4 + i]) << (8 * i);
    for (int i = 0; i < 8; ++i) r.offset |= uint64_t(in[8 + i]) << (8 * i);
    r.isReconnect = int32_t(a);
    r.sessionId = int32_t(b);
    return r;
}

NetSession::NetSession()
    : NetSession(Settings::GetString(kClientPrivateKeySetting),
                 Settings::GetString(kServerPublicKeySetting)) {}

NetSession::NetSession(const std::string& privateKey, const std::string& publicKey)
    : _rsaServer(MakeRsa(privateKey, publicKey)) {}

NetSession::~NetSession() {
    _initCallBack = nullptr;
    _disconnectCallBack = nullptr;
    _messageReceiver = nullptr;
    if (_transport && !_transport->isClosed()) {
        try {
            _transport->Close();
        } catch (...) {
        }
    }
    _transport.reset();
    DestroyDataCache();
}

// The native session and the LZW reader both hold a position in the same stream, so they are
// replaced together. Held payloads are dropped and the handshake must key the cipher again.
void NetSession::NewDataCache() {
    DestroyDataCache();
    _dataCache = as_create_session(kMaxRawSendBufSize, kAutoAck);
    _lzwReader = std::make_unique<ZReader>();
    _lzwReader->Init(ZLZW_BITS);
    _keyed = false;
    _held.clear();
}

void NetSession::DestroyDataCache() {
    if (_dataCache) as_destroy_session(_dataCache);
    _dataCache = nullptr;
    if (_lzwReader) _lzwReader->Dispose();
    _lzwReader.reset();
}

void NetSession::ConnectServer(const std::string& ip, int32_t port) {
    if (_transport && _transport->Connected()) {
        Debugger::LogWarning(" Socket Is Connected");
        return;
    }
    _ip = ip;
    _port = port;
    _isReconnect = false;
    NewDataCache();
    _allowReconnect = true;
    OpenConnection();
}

// Resumes the kept native session at the last address. The flag behind AllowReconnect is advice
// for the owner and is not consulted here.
void NetSession::Reconnect() {
    if (_ip.empty() || _port == 0) {
        Debugger::LogError("has not connected, can't reconnect");
        return;
    }
    if (_state != ConnectionState::kUnconnect) CloseTransport();
    if (!_dataCache) {
        NewDataCache();
        Debugger::LogWarning("_DataCache Is Clear ???");
    }
    _isReconnect = true;
    OpenConnection();
}

void NetSession::Logout() {
    Debugger::LogInfo("session logout");
    DestroyDataCache();
    _held.clear();
    _keyed = false;
    _isReconnect = false;
    _port = 0;
    _allowReconnect = false;
    _ip.clear();
    CloseTransport();
}

// The lookup blocks the calling thread and serves to choose the socket's family; the poll thread
// looks the name up again within that family. A failed lookup is reported through a callback, not
// to the caller.
void NetSession::OpenConnection() {
    // The address family of the first address the host resolves to picks the socket's family.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    int rc = ::getaddrinfo(_ip.c_str(), nullptr, &hints, &list);
    if (rc != 0 || !list) {
        // Saved because CloseTransport resets _state, and Fail chooses its callback by the state
        // before the loss.
        ConnectionState before = _state;
        if (_transport) CloseTransport();
        Fail(before, NetClock::NowTicks(),
             std::string("No such host is known: ") + _ip + " (" + ::gai_strerror(rc) + ")");
        return;
    }
    bool isIPv6 = list->ai_family == AF_INET6;
    ::freeaddrinfo(list);
    InitTransport(isIPv6);
    _syncBuffer.clear();
    _transport->Connect(_ip, _port);
    _state = ConnectionState::kConnectioning;
}

void NetSession::InitTransport(bool isIPv6) {
    if (_transport && !_transport->isClosed()) _transport->Close();
    _transport = std::make_shared<NetTransport>(
        isIPv6, [this](const std::vector<NetEvent*>& events) { return OnNetEvent(events); });
    _transport->SetNoDelay(true);
    _transport->SetKeepLive(500, 2000);
    _transport->SetReuseAddr(false);
}

// Inside an event callback the transport object survives this, because Update holds its own
// reference until LoopEvent returns.
void NetSession::CloseTransport() {
    Debugger::LogInfo("NetSession close");
    std::shared_ptr<NetTransport> t = std::move(_transport);
    _transport.reset();
    _state = ConnectionState::kUnconnect;
    if (t && !t->isClosed()) t->Close();
}

void NetSession::Update() {
    // Kept alive here: a failure inside the delivery drops the session's own reference.
    std::shared_ptr<NetTransport> t = _transport;
    if (t && !t->isClosed()) t->LoopEvent();
}

// A loss during kSessionTraffic goes to the disconnect callback and one in another state to the
// init callback, so a failed resume in kSyncData counts as a failed start.
void NetSession::Fail(ConnectionState before, int64_t ticks, const std::string& text) {
    _state = ConnectionState::kUnconnect;
    std::string msg = "[" + NetClock::FormatTicks(ticks) + "] " + text;
    if (before == ConnectionState::kSessionTraffic) {
        if (_disconnectCallBack) _disconnectCallBack(msg);
    } else {
        if (_initCallBack) _initCallBack(msg);
    }
}

// Answers -1 to make the transport close and 0 to go on; events after a failing one in the batch
// are skipped.
int32_t NetSession::OnNetEvent(const std::vector<NetEvent*>& events) {
    NetTransport* current = _transport.get();
    for (NetEvent* ev : events) {
        std::string text;
        switch (ev->evType) {
            case NetEventType::Connected:
                OnConnected();
                break;
            case NetEventType::Disconnected:
                // An orderly close by the server rules out reconnecting, while the socket errors
                // below leave the flag as it was.
                _allowReconnect = false;
                text = kErrorMsgServerDisconnect;
                break;
            case NetEventType::OutBandDataError:
                text = kNetOutBandLine;
                break;
            case NetEventType::UnknownError:
            case NetEventType::SocketError:
                text = ev->exPayload ? ev->exPayload->FullText() : std::string("unknown error");
                break;
            // The transport found its socket gone: the session must not stay "connected".
            case NetEventType::Closed:
                text = kClosedText;
                break;
            case NetEventType::Write:
                break;
            case NetEventType::Read: {
                // The transport merges successive receives, so reads of 100 and 50 bytes can
                // arrive here as one event asking for 150.
                auto bytes = _transport ? _transport->Read(ev->intPayload) : std::nullopt;
                text = bytes ? OnDataReceive(bytes->data(), bytes->size()) : kReadFail;
                break;
            }
            case NetEventType::RunningError:
                text = kNetThreadDead;
                break;
        }
        if (!text.empty()) {
            // The order counts: the old state is saved, the transport closed, and then the owner
            // is told, so a callback that reconnects is not undone by a later close.
            ConnectionState before = _state;
            CloseTransport();
            Fail(before, ev->happenTicks, text);
            return -1;
        }
        // A callback may have logged out or reconnected: these events belong to a dead transport.
        if (_transport.get() != current) return -1;
    }
    return 0;
}

// Sends the first 20 bytes of a connection: the length 16 in four little-endian bytes, then the
// info. The frame bypasses the native session and so is no part of the resumable stream.
void NetSession::OnConnected() {
    ReconnectInfo info;
    info.isReconnect = _isReconnect ? 1 : 0;
    info.sessionId = _sessionId;
    info.offset = _isReconnect ? as_raw_recv_offset(_dataCache) : 0;
    uint8_t frame[4 + kReconnectInfoSize] = {kReconnectInfoSize, 0, 0, 0};
    info.WriteTo(frame + 4);
    _transport->Write(frame, sizeof frame);
    _state = _isReconnect ? ConnectionState::kSyncData : ConnectionState::kSessionSign;
}

void NetSession::EnterStateForTest(ConnectionState state, bool keyed) {
    if (!_dataCache) NewDataCache();
    _state = state;
    _keyed = keyed;
}

std::string NetSession::OnDataReceive(const uint8_t* data, size_t length) {
    if (_state == ConnectionState::kSyncData) {
        // The 16-byte answer may arrive split over several reads.
        size_t take = std::min(length, size_t(kReconnectInfoSize) - _syncBuffer.size());
        _syncBuffer.insert(_syncBuffer.end(), data, data + take);
        data += take;
        length -= take;
        // Split as 10 and 6 bytes, the first call stores 10 and returns here; the second completes
        // the answer, and bytes beyond it go on to the native session below.
        if (_syncBuffer.size() < size_t(kReconnectInfoSize)) return "";
        ReconnectInfo answer = ReconnectInfo::ReadFrom(_syncBuffer.data());
        _syncBuffer.clear();
        bool accepted =
            answer.isReconnect != 0 && _dataCache && as_on_ack(_dataCache, answer.offset) == 0;
        if (!accepted) {
            _allowReconnect = false;
            Debugger::LogWarning(kSyncFail);
            return kSyncFail;
        }
        as_push_raw(_dataCache);
        // Set before SendPending, which sends nothing in kSyncData.
        _state = ConnectionState::kSessionTraffic;
        SendPending();
        if (_initCallBack) _initCallBack("");
        if (length == 0 || _state != ConnectionState::kSessionTraffic) return "";
    }
    if (!_dataCache || !_lzwReader) return "";
    if (as_on_recv_data(_dataCache, data, uint32_t(length)) != 0) {
        _allowReconnect = false;
        Debugger::LogWarning(kDataCacheError);
        return kDataCacheError;
    }
    uint32_t n = as_raw_recv_buf_get_length(_dataCache);
    if (n == 0) return "";
    // The reader must take the bytes before the drain, since the pointer refers to the native
    // session's own buffer.
    int blocks = _lzwReader->Push(as_pullup_raw_recv_buf(_dataCache), n);
    as_raw_recv_buf_drain(_dataCache, n);
    if (blocks < 0) {
        _allowReconnect = false;
        Debugger::LogWarning(kDataCacheError);
        return kDataCacheError;
    }
    ZReader* reader = _lzwReader.get();
    std::vector<std::vector<uint8_t>> pulled;
    pulled.reserve(size_t(blocks));
    for (int i = 0; i < blocks; ++i) pulled.push_back(reader->PullUp(i));
    // Cleared before they are handed on, so each block is delivered exactly once whatever a
    // handler does.
    reader->Clear();
    for (auto& block : pulled) {
        std::string text = HandleBlock(std::move(block));
        if (!text.empty()) return text;
        if (_lzwReader.get() != reader) return "";  // logged out from a callback
    }
    return "";
}

// The state is read anew for each block, so a verify block and a key block in one read take their
// two steps in turn. States that expect no block end the connection with kStateError.
std::string NetSession::HandleBlock(std::vector<uint8_t> block) {
    switch (_state) {
        case ConnectionState::kSessionSign:
            return SignStep(block);
        case ConnectionState::kSessionVerify:
            return VerifyStep(block);
        case ConnectionState::kSessionRecvKey:
            return KeyStep(block);
        case ConnectionState::kSessionTraffic:
            if (block.size() < 4) {
                Debugger::LogWarning("drop server block of {0} bytes", block.size());
                return "";
            }
            try {
                OnReceivedMessage(std::move(block));
            } catch (const std::exception& e) {
                Debugger::LogException(e);
            }
            return "";
        default:
            return kStateError;
    }
}

// Answers the server's challenge with its decrypted bytes, then sends the client's own challenge
// of eight random bytes, encrypted with RSA. Both go through WriteRawMessage because RC4 has no
// key yet. An exception becomes the failure text.
std::string NetSession::SignStep(const std::vector<uint8_t>& block) {
    try {
        std::string plain = _rsaServer->Decrypt(
            std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
        WriteRawMessage(reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
        _state = ConnectionState::kSessionVerify;
        // Each byte uniform in 0..254, from the cryptographic source.
        for (int i = 0; i < kVerifyDataSize;) {
            uint8_t b = 0;
            if (RAND_bytes(&b, 1) != 1) return "random source failed";
            // A 255 is drawn again; folding it with % 255 would make 0 twice as likely as the
            // other values.
            if (b != 255) _verifyData[i++] = b;
        }
        std::string cipher = _rsaServer->Encrypt(
            std::string_view(reinterpret_cast<const char*>(_verifyData), kVerifyDataSize));
        WriteRawMessage(reinterpret_cast<const uint8_t*>(cipher.data()), cipher.size());
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string NetSession::VerifyStep(const std::vector<uint8_t>& block) {
    if (block.size() < size_t(kVerifyDataSize) ||
        std::memcmp(block.data(), _verifyData, kVerifyDataSize) != 0)
        return kVerifyFail;
    _state = ConnectionState::kSessionRecvKey;
    return "";
}

std::string NetSession::KeyStep(const std::vector<uint8_t>& block) {
    std::string plain;
    try {
        plain = _rsaServer->Decrypt(
            std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
    } catch (const std::exception& e) {
        return e.what();
    }
    if (plain.size() < 4) return kKeyFail;
    const auto* p = reinterpret_cast<const uint8_t*>(plain.data());
    int32_t key =
        int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    _cipher.rc4_key = key;
    _cipher.CreateContext();
    _keyed = true;
    _state = ConnectionState::kSessionTraffic;
    _sessionId = key;
    // Comes after the cipher and state are set, or WriteMessage would hold the payloads again, and
    // before the callback, so they precede anything the callback writes.
    FlushHeld();
    if (_initCallBack) _initCallBack("");
    return "";
}

void NetSession::FlushHeld() {
    std::vector<std::vector<uint8_t>> held;
    // Swapped out first so that WriteMessage cannot append to the list being walked.
    held.swap(_held);
    for (auto& payload : held) WriteMessage(std::move(payload));
}

// Encrypts in place before the native session stores the payload, so a resume can repeat the
// stored bytes without running the cipher again.
void NetSession::WriteMessage(std::vector<uint8_t> payload) {
    if (!_dataCache) return;
    if (!_keyed) {
        _held.push_back(std::move(payload));
        return;
    }
    _cipher.RC4_Transform(payload.data(), payload.size());
    WriteRawMessage(payload.data(), payload.size());
}

// The length prefix does not count itself: a 5-byte payload becomes 05 00 00 00 and five bytes,
// nine in all.
void NetSession::WriteRawMessage(const uint8_t* data, size_t length) {
    if (!_dataCache) return;
    std::vector<uint8_t> frame(4 + length);
    uint32_t n = uint32_t(length);
    for (int i = 0; i < 4; ++i) frame[size_t(i)] = uint8_t(n >> (8 * i));
    if (length) std::memcpy(frame.data() + 4, data, length);
    int rc = as_push(_dataCache, frame.data(), uint32_t(frame.size()));
    if (rc != 0) {
        Debugger::LogError("overflow {0}", rc);
        Debugger::Assert(false, "overflow {0}", rc);
    }
    SendPending();
}

// Bytes that may not go yet stay in the native session until a later call. Write has to finish
// with the pulled-up pointer before the drain.
void NetSession::SendPending() {
    if (!_dataCache || !_transport || _transport->isClosed()) return;
    // Before the connect frame went out, or while a resume answer is awaited, the session
    // stream must not start: the server would read it out of place.
    if (_state == ConnectionState::kUnconnect || _state == ConnectionState::kConnectioning ||
        _state == ConnectionState::kSyncData)
        return;
    uint32_t n = as_send_buff_get_length(_dataCache);
    if (n == 0) return;
    _transport->Write(as_pullup_send_buf(_dataCache), n);
    as_send_buff_drain(_dataCache, n);
}

void NetSession::OnReceivedMessage(std::vector<uint8_t> data) {
    if (_messageReceiver) _messageReceiver(std::move(data));
}

}  // namespace Kiv
