/*
 * Bridges a network session and a packet sink through a queue of id and buffer pairs. Session
 * callbacks turn connects, disconnects and messages into events; FixedUpdate drains them, looks
 * each id up in the schema and passes the body to the sink. Until InitSocketJson has supplied a
 * schema, the session is not updated and nothing is delivered. The queue and the sink are shared
 * by all instances, while schema and session belong to one. Outgoing payloads bypass the queue and
 * go straight to the session.
 */
#include "net/NetworkManager.h"

#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"

namespace Kiv {

std::deque<NetworkManager::Event> NetworkManager::sEvents;

namespace {
// A function-local static is built on first use, so the sink can be set even during another file's
// static initialisation.
NetworkManager::PacketSink& Sink() {
    static NetworkManager::PacketSink sink;
    return sink;
}
}  // namespace

// The callbacks hold a plain pointer to this object, which owns the session; they must not be
// called after it is gone.
NetworkManager::NetworkManager() : _connection(std::make_unique<NetSession>()) {
    _connection->SetInitedCallBack([this](const std::string& m) { OnConnect(m); });
    _connection->SetDisconnectCallBack([this](const std::string& m) { OnDisconnect(m); });
    _connection->SetMessageReceiver(
        [this](std::vector<uint8_t> d) { OnMessageArrive(std::move(d)); });
}

NetworkManager::~NetworkManager() = default;

void NetworkManager::RegisterType() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::TypeRegistry::Get().Register<NetworkManager, Engine::Behaviour>("Kiv.NetworkManager");
}

void NetworkManager::SetPacketSink(PacketSink sink) {
    Sink() = std::move(sink);
}

void NetworkManager::InitSocketJson(const std::string& text) {
    // Parsed whole before it replaces the schema in use, so a bad text changes nothing.
    SocketConfig cfg = SocketConfig::Parse(text);
    cfg.AddReserved();
    _socketJsonStr = text;
    _socketCfg = std::move(cfg);
}

void NetworkManager::SendConnect(const std::string& addr, int32_t port) {
    if (_connection->IsClosed())
        _connection->ConnectServer(addr, port);
    else
        Debugger::LogError("is connecting");
}

void NetworkManager::ReConnect() {
    _connection->Reconnect();
}

void NetworkManager::Logout() {
    if (!_connection->IsClosed()) _connection->Logout();
}

void NetworkManager::SendMessage(UnsafeByteBuffer& buffer) {
    int32_t len = 0;
    const uint8_t* p = buffer.GetInternalBytes(len);
    SendPayload(std::vector<uint8_t>(p, p + buffer.GetCursor()));
}

void NetworkManager::SendMessage(ByteBuffer& buffer) {
    std::string bytes = buffer.ToBytes();
    SendPayload(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void NetworkManager::SendPayload(std::vector<uint8_t> payload) {
    _connection->WriteMessage(std::move(payload));
}

bool NetworkManager::IsConnectSuccess() const {
    return _connection->ConnectSuccess();
}
bool NetworkManager::AllowReconnect() const {
    return _connection->AllowReconnect();
}

void NetworkManager::AddEvent(int32_t id, std::shared_ptr<ByteBuffer> buffer) {
    sEvents.emplace_back(id, std::move(buffer));
}

size_t NetworkManager::QueuedEvents() {
    return sEvents.size();
}

const SocketFunction* NetworkManager::FindFunction(int32_t id) const {
    return _socketCfg ? _socketCfg->Find(id) : nullptr;
}

// The member lets go of the previous buffer, so a reference from an earlier call must not be used
// after this one.
UnsafeByteBuffer& NetworkManager::BeginPack() {
    _outBuffer = std::make_shared<UnsafeByteBuffer>();
    return *_outBuffer;
}

// Writes id and text, then reads the id back, so the sink finds the read position just past the
// id, as it does for a server message.
void NetworkManager::QueueText(int32_t id, const std::string& msg) {
    ByteBuffer w;
    w.WriteInt(id);
    w.WriteString(msg);
    std::string bytes = w.ToBytes();
    auto r = std::make_shared<ByteBuffer>(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    r->ReadInt();
    AddEvent(id, std::move(r));
}

void NetworkManager::OnConnect(const std::string& msg) {
    QueueText(Protocal::Connect, msg);
    _lastErrorMsg = msg;
}

void NetworkManager::OnDisconnect(const std::string& msg) {
    QueueText(Protocal::Disconnect, msg);
    _lastErrorMsg = msg;
}

void NetworkManager::OnMessageArrive(std::vector<uint8_t> bytes) {
    auto buffer = std::make_shared<ByteBuffer>(std::move(bytes));
    int32_t id = buffer->ReadInt();
    AddEvent(id, std::move(buffer));
}

void NetworkManager::FixedUpdate() {
    if (!_socketCfg) return;
    // Runs before the drain, so events queued during the update are delivered in the same step.
    _connection->Update();
    // Events added while the sink runs are drained by this same loop.
    while (!sEvents.empty()) {
        // Taken off the queue first: a failing message is not delivered again, and the rest
        // wait for the next fixed step.
        _event = std::move(sEvents.front());
        sEvents.pop_front();
        Event ev = std::move(_event);
        OnPacket(ev);
    }
}

// An event with an unknown id, or one arriving while no sink is set, is dropped with a warning; it
// has already left the queue.
void NetworkManager::OnPacket(const Event& ev) {
    const SocketFunction* fn = FindFunction(ev.first);
    if (!fn) {
        Debugger::LogWarning("receive unknown packet:{0}", ev.first);
        return;
    }
    const PacketSink& sink = Sink();
    if (!sink) {
        Debugger::LogWarning("no Lua state to deliver {0}", fn->function_name);
        return;
    }
    sink(*_socketCfg, *fn, *ev.second);
}

void NetworkManager::OnDestroy() {
    sEvents.clear();
    if (!_connection->IsClosed()) _connection->Logout();
}

}  // namespace Kiv
