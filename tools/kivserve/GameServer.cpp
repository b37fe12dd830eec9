/*
 * Runs a game server on one thread that polls a loopback listener and its connections, while other
 * threads reach it through a mutex and a command queue. Input passes from OnReadable through the
 * 20-byte connect frame to OnStreamBytes, which cuts it into frames for OnFrame. Replies enter the
 * session through SendBlock, and Flush moves them to the socket. A Stream keeps session, cipher
 * and handshake phase apart from its Connection, so a resume can attach a new socket to the old
 * state.
 */
#include "kivserve/GameServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <stdexcept>

#include "kivserve/LoopbackListener.h"
#include "kivserve/MessageJsonCodec.h"
#include "net/RSACryptoService.h"
#include "net/SocketConfig.h"
#include "net/rc4.h"
#include "net/util/asession.h"
#include "net/util/zlzw.h"

namespace KivServe {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kServerKeptLimit = 64u * 1024u * 1024u;
constexpr uint32_t kAckEvery = 1024;
// Bounds the length prefix accepted by OnStreamBytes. A frame is buffered until it is whole, so
// without a limit a corrupt prefix could keep `frames` growing.
constexpr int32_t kMaxFrame = 16 * 1024 * 1024;

// Appends the low n bytes of x, lowest first: x = 258 with n = 4 gives 2, 1, 0, 0.
void PutLE(std::vector<uint8_t>& v, uint64_t x, int n) {
    for (int i = 0; i < n; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// Each byte is widened to 64 bits before the shift, so the upper half of an 8-byte offset is kept.
// The caller must have n readable bytes, with n no more than 8.
uint64_t GetLE(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t(p[i]) << (8 * i);
    return v;
}

std::string RandomBytes(size_t n) {
    std::string s(n, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(s.data()), int(n));
    return s;
}

struct Connection;

// One game session: survives its connections so a client can resume it.
struct Stream {
    // Serves as the session id, as the index into `streams` and as the RC4 key of the client's
    // frames.
    int32_t key = 0;
    as_session* session = nullptr;
    zwriter* lzw = nullptr;
    Kiv::rc4 cipher;
    std::vector<uint8_t> frames;  // client payload not yet a whole frame
    // Moves forward only and belongs to the stream, so a resumed connection carries on in the
    // phase where the last one stopped and does not repeat the handshake.
    enum class Phase { Challenge, Verify, Traffic } phase = Phase::Challenge;
    std::string challenge;
    uint64_t lastAck = 0;
    // Not owned. It is null while no connection carries the session; output then stays in the
    // session until a resume sets it again.
    Connection* conn = nullptr;

    Stream() {
        session = as_create_session(kServerKeptLimit, 0);
        lzw = zwriter_create();
        zwriter_init(lzw, ZLZW_BITS);
    }
    ~Stream() {
        as_destroy_session(session);
        zwriter_deinit(lzw);
        zwriter_free(lzw);
    }
};

// State of one accepted socket. Closing only marks it dead, and Run frees it at the end of the
// round, so pointers held further up the call chain stay valid.
struct Connection {
    int fd = -1;
    std::vector<uint8_t> connectFrame;
    bool gotConnectFrame = false;
    bool silent = false;
    Stream* stream = nullptr;
    std::vector<uint8_t> out;  // bytes for the socket, in order
    // Index of the next unsent byte. Sent bytes are not removed until the whole buffer is out,
    // which keeps holdAt valid as an index into the same buffer.
    size_t outAt = 0;
    size_t holdAt = SIZE_MAX;  // bytes from here wait until holdUntil
    Clock::time_point holdUntil;
    Clock::time_point nextSend;
    int64_t streamBytes = 0;
    bool closeWhenFlushed = false;
    bool abortWhenFlushed = false;
    bool dead = false;
};

}  // namespace

struct GameServer::Impl {
    Kiv::SocketConfig schema;
    Kiv::RSACryptoService rsa;
    int listenFd = -1;
    std::atomic<bool> stop{false};

    mutable std::mutex lock;  // everything below, shared with callers
    Faults faults;
    Handler handler;
    Json script = Json::object();
    std::vector<std::function<void()>> commands;
    std::vector<Message> received;
    Stats stats;
    std::vector<std::string> log;
    std::vector<int32_t> sessionIds;

    // Server thread only.
    std::vector<std::unique_ptr<Connection>> conns;
    // Entries are not erased when a connection ends or the server stops, so the raw Stream
    // pointers in connections stay valid and a session can be resumed after a restart of the same
    // object.
    std::map<int32_t, std::unique_ptr<Stream>> streams;

    Impl(const std::string& schemaJson, const Keys& keys)
        : schema(Kiv::SocketConfig::Parse(schemaJson)),
          rsa(keys.serverPrivateKey, keys.clientPublicKey) {}

    // Takes the lock itself, and std::mutex is not recursive, so code already holding it appends
    // to `log` directly.
    void Note(const std::string& line) {
        std::lock_guard<std::mutex> g(lock);
        log.push_back(line);
    }
    Faults CurrentFaults() {
        std::lock_guard<std::mutex> g(lock);
        return faults;
    }

    void CloseConnection(Connection* c, bool orderly = true) {
        if (c->dead) return;
        c->dead = true;
        // After a resume the stream may already belong to a newer connection, and closing the old
        // one must not detach that.
        if (c->stream && c->stream->conn == c) c->stream->conn = nullptr;
        if (orderly) {
            // Read what is left so the close is an end of stream, not a reset.
            uint8_t scratch[4096];
            while (::recv(c->fd, scratch, sizeof scratch, MSG_DONTWAIT) > 0) {
            }
            ::shutdown(c->fd, SHUT_WR);
        } else {
            // Lingering for zero seconds makes close() drop unsent data and send a reset instead
            // of a normal end of stream.
            linger l{1, 0};
            ::setsockopt(c->fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
        ::close(c->fd);
        c->fd = -1;
    }

    // Counts and logs the error, then closes only the connection; the session stays in `streams`.
    // The dead mark also stops the frame loop in OnStreamBytes.
    void ProtocolError(Connection* c, const std::string& what) {
        {
            std::lock_guard<std::mutex> g(lock);
            ++stats.protocolErrors;
            log.push_back("protocol error: " + what);
        }
        CloseConnection(c);
    }

    // One server message: an ACK of what arrived, then the block, LZW-compressed.
    void SendBlock(Stream* s, const std::string& block) {
        // Needs no live connection: the acknowledgement and the data are put into the session, and
        // Flush takes them from there once a connection is attached.
        as_ack(s->session);
        s->lastAck = as_raw_recv_offset(s->session);
        zwriter_fwrite(s->lzw, reinterpret_cast<const uint8_t*>(block.data()), block.size());
        // The writer may have produced no output for this block, in which case nothing is pushed.
        if (size_t n = zwriter_length(s->lzw))
            as_push(s->session, zwriter_data(s->lzw), uint32_t(n));
        zwriter_clear(s->lzw);
    }

    // Messages in this direction are compressed by SendBlock but not passed through the RC4
    // cipher. Encode runs first, so when it throws, nothing of the message has reached the
    // session.
    void SendMessage(Stream* s, int32_t id, const Json& args) {
        std::vector<uint8_t> body = MessageJsonCodec::Encode(schema, id, args);
        SendBlock(s, std::string(body.begin(), body.end()));
    }

    void OnConnectFrame(Connection* c) {
        const uint8_t* p = c->connectFrame.data();
        // The prefix counts the 16 bytes after itself: a 4-byte reconnect flag, a 4-byte session
        // id and an 8-byte offset, 20 bytes in all.
        if (GetLE(p, 4) != 16) return ProtocolError(c, "bad connect frame");
        int32_t isReconnect = int32_t(GetLE(p + 4, 4));
        int32_t sessionId = int32_t(GetLE(p + 8, 4));
        uint64_t offset = GetLE(p + 12, 8);
        Faults f = CurrentFaults();
        if (f.silent) {
            c->silent = true;
            Note("silent connection");
            return;
        }
        if (isReconnect == 0) {
            auto st = std::make_unique<Stream>();
            // Zero and ids already in use are drawn again, because a duplicate would replace
            // another session in `streams`.
            do {
                RAND_bytes(reinterpret_cast<unsigned char*>(&st->key), 4);
            } while (st->key == 0 || streams.count(st->key));
            st->challenge = RandomBytes(32);
            st->conn = c;
            c->stream = st.get();
            SendBlock(st.get(), rsa.Encrypt(st->challenge));
            {
                std::lock_guard<std::mutex> g(lock);
                sessionIds.push_back(st->key);
                log.push_back("new session");
            }
            // std::move is only a cast here, so st->key can still be read. The object itself stays
            // at the same address, which keeps c->stream valid.
            streams[st->key] = std::move(st);
            return;
        }
        auto it = streams.find(sessionId);
        // The order matters: as_on_ack is called only for a known session whose resume is not
        // being refused, so a refusal leaves the session untouched.
        bool accept =
            it != streams.end() && !f.refuseResume && as_on_ack(it->second->session, offset) == 0;
        std::vector<uint8_t> answer;
        PutLE(answer, accept ? 1 : 0, 4);
        PutLE(answer, uint32_t(sessionId), 4);
        PutLE(answer, accept ? as_raw_recv_offset(it->second->session) : 0, 8);
        // A shortened answer is cut after it is built: 5 keeps the flag and one byte of the id,
        // and a negative number counts as 0. The connection then closes without taking over the
        // session.
        if (f.resumeAnswerBytes < 16) {
            answer.resize(size_t(std::max(0, f.resumeAnswerBytes)));
            c->closeWhenFlushed = true;
        }
        c->out.insert(c->out.end(), answer.begin(), answer.end());
        if (f.splitResumeAnswer) {
            // `out` holds nothing but the answer at this point, so index 8 splits it into the flag
            // with the id, and the offset.
            c->holdAt = 8;
            c->holdUntil = Clock::now() + std::chrono::milliseconds(20);
        }
        {
            std::lock_guard<std::mutex> g(lock);
            ++(accept ? stats.resumesAccepted : stats.resumesRefused);
            log.push_back(accept ? "resume accepted" : "resume refused");
        }
        if (!accept || c->closeWhenFlushed) return;
        Stream* s = it->second.get();
        // A client can return before the server has noticed the loss of its old socket. That one
        // is closed first so that a single connection drains the session.
        if (s->conn && s->conn != c) CloseConnection(s->conn);
        s->conn = c;
        c->stream = s;
        // The answer is already in c->out and Flush appends session bytes behind it, so the client
        // reads the whole answer before any session data.
        as_push_raw(s->session);
    }

    void OnFrame(Connection* c, Stream* s, std::vector<uint8_t> frame) {
        switch (s->phase) {
            case Stream::Phase::Challenge:
                // The client proves it could decrypt the challenge by returning the 32 random
                // bytes unchanged in one frame.
                if (std::string(frame.begin(), frame.end()) != s->challenge)
                    return ProtocolError(c, "challenge answer differs");
                s->phase = Stream::Phase::Verify;
                return;
            case Stream::Phase::Verify: {
                std::string v;
                try {
                    v = rsa.Decrypt(std::string(frame.begin(), frame.end()));
                } catch (const std::exception& e) {
                    return ProtocolError(c, e.what());
                }
                // Inverting the bits changes each byte, for example 0x41 to 0xBE, while the length
                // and the "verified" ending stay right.
                if (CurrentFaults().wrongVerify)
                    for (char& ch : v) ch = char(~ch);
                SendBlock(s, v + "verified");
                std::string key;
                PutLEString(key, uint32_t(s->key));
                SendBlock(s, rsa.Encrypt(key));
                // Set up once per session, after the last plain frame. Frames from here on are run
                // through the cipher, and a resume does not create the context again.
                s->cipher.rc4_key = s->key;
                s->cipher.CreateContext();
                s->phase = Stream::Phase::Traffic;
                Json onLogin;
                {
                    std::lock_guard<std::mutex> g(lock);
                    ++stats.handshakes;
                    log.push_back("handshake done");
                    onLogin = script.value("on_login", Json::array());
                }
                for (const Json& m : onLogin)
                    SendMessage(s, m.value("id", 0), m.value("args", Json::array()));
                return;
            }
            case Stream::Phase::Traffic: {
                s->cipher.RC4_Transform(frame.data(), frame.size());
                Message msg;
                msg.sessionId = s->key;
                try {
                    msg.args = MessageJsonCodec::Decode(schema, frame.data(), frame.size(), msg.id);
                } catch (const std::exception& e) {
                    return ProtocolError(c, e.what());
                }
                if (const auto* fn = schema.Find(msg.id)) msg.name = fn->function_name;
                std::vector<Reply> replies;
                Handler h;
                Json rules;
                {
                    std::lock_guard<std::mutex> g(lock);
                    received.push_back(msg);
                    h = handler;
                    // Rules are looked up by the id in decimal text, so message 1001 uses the
                    // member "1001"; without one there are no scripted replies.
                    if (auto it = script.find("replies"); it != script.end())
                        rules = it->value(std::to_string(msg.id), Json::array());
                }
                for (const Json& r : rules) {
                    if (r.value("echo", false))
                        replies.push_back({msg.id, msg.args});
                    else
                        replies.push_back({r.value("id", 0), r.value("args", Json::array())});
                }
                // Called on a copy with the lock released, so the handler may itself call Push or
                // other methods that lock. It sees the scripted replies already in the list and
                // can change them.
                if (h) h(msg, replies);
                for (auto& [id, args] : replies) {
                    // A reply that cannot be encoded is logged and skipped, and the ones after it
                    // are still sent.
                    try {
                        SendMessage(s, id, args);
                    } catch (const std::exception& e) {
                        Note(std::string("reply not sent: ") + e.what());
                    }
                }
                return;
            }
        }
    }

    static void PutLEString(std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s += char(uint8_t(v >> (8 * i)));
    }

    // Feeds received bytes to the session layer, takes out the payload it yields and splits that
    // into frames, each a 4-byte length followed by its body. Frame borders need not match the
    // borders of socket reads or session records.
    void OnStreamBytes(Connection* c, const uint8_t* p, size_t n) {
        Stream* s = c->stream;
        // After a refused resume the connection has no stream, and further bytes from it are
        // ignored.
        if (!s) return;
        if (as_on_recv_data(s->session, p, uint32_t(n)) != 0)
            return ProtocolError(c, "bad session stream");
        uint32_t len = as_raw_recv_buf_get_length(s->session);
        const uint8_t* raw = as_pullup_raw_recv_buf(s->session);
        s->frames.insert(s->frames.end(), raw, raw + len);
        as_raw_recv_buf_drain(s->session, len);
        size_t at = 0;
        while (!c->dead && s->frames.size() - at >= 4) {
            int32_t size = int32_t(GetLE(s->frames.data() + at, 4));
            if (size < 0 || size > kMaxFrame) return ProtocolError(c, "bad frame length");
            // An incomplete frame waits for more input. With 10 bytes buffered and a first length
            // of 3, one frame uses 7 bytes and the other 3 stay, too few even for a length.
            if (s->frames.size() - at - 4 < size_t(size)) break;
            std::vector<uint8_t> frame(s->frames.begin() + long(at + 4),
                                       s->frames.begin() + long(at + 4 + size_t(size)));
            at += 4 + size_t(size);
            OnFrame(c, s, std::move(frame));
        }
        s->frames.erase(s->frames.begin(),
                        s->frames.begin() + long(std::min(at, s->frames.size())));
        // Acknowledge at least every 1024 received bytes even without a reply.
        if (as_raw_recv_offset(s->session) - s->lastAck >= kAckEvery) {
            as_ack(s->session);
            s->lastAck = as_raw_recv_offset(s->session);
        }
    }

    void OnReadable(Connection* c) {
        uint8_t buf[65536];
        ssize_t got = ::recv(c->fd, buf, sizeof buf, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            CloseConnection(c);
            return;
        }
        if (got < 0 || c->silent) return;
        const uint8_t* p = buf;
        size_t n = size_t(got);
        if (!c->gotConnectFrame) {
            // Takes no more than the connect frame still lacks. A read of 30 bytes on a new
            // connection gives 20 to it and passes 10 on as stream data.
            size_t take = std::min(n, 20 - c->connectFrame.size());
            c->connectFrame.insert(c->connectFrame.end(), p, p + take);
            p += take;
            n -= take;
            if (c->connectFrame.size() < 20) return;
            c->gotConnectFrame = true;
            OnConnectFrame(c);
            // OnConnectFrame may have closed the connection or made it silent, and the rest of the
            // buffer must not be processed then.
            if (c->dead || c->silent) return;
        }
        if (n) OnStreamBytes(c, p, n);
    }

    // Moves session output to `out`, then sends as much as the socket and the faults allow. It
    // returns early when it has to wait, and Run calls it again in the next round.
    void Flush(Connection* c, const Faults& f) {
        Stream* s = c->stream;
        if (s && s->conn == c && !c->closeWhenFlushed) {
            uint32_t n = as_send_buff_get_length(s->session);
            if (f.closeAfterStreamBytes >= 0) {
                // With a limit of 100, 80 bytes already moved and 50 waiting, room is 20: those 20
                // go out, 30 stay in the session, and the connection is reset once `out` is empty.
                int64_t room = f.closeAfterStreamBytes - c->streamBytes;
                if (room <= 0 && n > 0) {
                    c->closeWhenFlushed = c->abortWhenFlushed = true;
                    n = 0;
                } else if (int64_t(n) >= room && n > 0) {
                    n = uint32_t(room);
                    c->closeWhenFlushed = c->abortWhenFlushed = true;
                }
            }
            if (n) {
                const uint8_t* p = as_pullup_send_buf(s->session);
                c->out.insert(c->out.end(), p, p + n);
                as_send_buff_drain(s->session, n);
                c->streamBytes += n;
            }
        }
        auto now = Clock::now();
        while (c->outAt < c->out.size()) {
            if (c->outAt >= c->holdAt && now < c->holdUntil) return;
            if (f.chunkSize && now < c->nextSend) return;
            size_t end = c->out.size();
            // A send stops at the hold point while the wait lasts, and chunking can shorten it
            // further. A split answer with chunkSize 3 goes out as bytes 0-2, 3-5 and 6-7 before
            // the pause.
            if (c->holdAt > c->outAt && c->holdAt < end && now < c->holdUntil) end = c->holdAt;
            if (f.chunkSize) end = std::min(end, c->outAt + f.chunkSize);
            ssize_t sent = ::send(c->fd, c->out.data() + c->outAt, end - c->outAt,
                                  MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EINTR) return;
                CloseConnection(c);
                return;
            }
            c->outAt += size_t(sent);
            if (f.chunkSize) c->nextSend = now + std::chrono::milliseconds(1);
        }
        c->out.clear();
        c->outAt = 0;
        if (c->holdAt != SIZE_MAX) c->holdAt = SIZE_MAX;
        // Reached only when `out` is fully sent, so a planned close never cuts off bytes that were
        // meant to arrive.
        if (c->closeWhenFlushed) CloseConnection(c, !c->abortWhenFlushed);
    }

    // One round polls, accepts, reads, runs queued commands, flushes and frees closed connections.
    // The 1 ms poll timeout also bounds the delay for commands, timed sends and `stop`, none of
    // which wakes the poll.
    void Run() {
        while (!stop) {
            std::vector<pollfd> fds;
            fds.push_back({listenFd, POLLIN, 0});
            for (auto& c : conns)
                fds.push_back({c->fd, short(POLLIN | (c->outAt < c->out.size() ? POLLOUT : 0)), 0});
            ::poll(fds.data(), fds.size(), 1);
            if (fds[0].revents & POLLIN) {
                int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd >= 0) {
                    int on = 1;
                    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    auto c = std::make_unique<Connection>();
                    c->fd = fd;
                    conns.push_back(std::move(c));
                    std::lock_guard<std::mutex> g(lock);
                    ++stats.connections;
                }
            }
            // fds[0] is the listener, so entry i belongs to conns[i - 1]. A connection accepted in
            // this round sits past the end of `fds` and is first read in the next one.
            for (size_t i = 1; i < fds.size() && i - 1 < conns.size(); ++i) {
                Connection* c = conns[i - 1].get();
                if (!c->dead && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) OnReadable(c);
            }
            std::vector<std::function<void()>> todo;
            Faults f;
            {
                std::lock_guard<std::mutex> g(lock);
                todo.swap(commands);
                f = faults;
            }
            // Run after the lock is released, because a command may call Note, which locks.
            // Running before Flush lets a pushed message leave in the same round.
            for (auto& cmd : todo) cmd();
            for (auto& c : conns)
                if (!c->dead) Flush(c.get(), f);
            std::erase_if(conns, [](const std::unique_ptr<Connection>& c) { return c->dead; });
        }
        // Closing also clears the conn pointer of each attached stream, so no session refers to a
        // connection freed by the next line.
        for (auto& c : conns) CloseConnection(c.get());
        conns.clear();
    }
};

GameServer::GameServer(const std::string& schemaJson, Keys keys)
    : _impl(std::make_unique<Impl>(schemaJson, keys)) {}

GameServer::~GameServer() {
    Stop();
}

// The listener is opened before the thread starts, so clients can connect as soon as the port is
// returned. Port 0 is replaced by the bound port through `_port`.
int GameServer::Start(int port) {
    _impl->listenFd = LoopbackListener::Open(port, 16, _port, "game server: ");
    _impl->stop = false;
    _thread = std::thread([this] { _impl->Run(); });
    return _port;
}

void GameServer::Stop() {
    // Returns at once when the server was not started or has already been stopped, so the
    // destructor can call it in either case.
    if (!_thread.joinable()) return;
    _impl->stop = true;
    // The join comes before the listener is closed, so Run does not poll a closed descriptor. It
    // also ends the use of `_impl` by the thread before the destructor frees it.
    _thread.join();
    ::close(_impl->listenFd);
    _impl->listenFd = -1;
}

void GameServer::SetFaults(const Faults& faults) {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->faults = faults;
}

void GameServer::SetHandler(Handler handler) {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->handler = std::move(handler);
}

void GameServer::SetScript(const Json& script) {
    std::lock_guard<std::mutex> g(_impl->lock);
    _impl->script = script;
}

void GameServer::Push(int32_t sessionId, int32_t id, const Json& args) {
    Impl* impl = _impl.get();
    std::lock_guard<std::mutex> g(impl->lock);
    // Sessions belong to the server thread, so the work is queued with copies of its arguments. An
    // unknown session id is dropped without a log entry when the command runs.
    impl->commands.push_back([impl, sessionId, id, args] {
        auto it = impl->streams.find(sessionId);
        if (it == impl->streams.end()) return;
        try {
            impl->SendMessage(it->second.get(), id, args);
        } catch (const std::exception& e) {
            impl->Note(std::string("push not sent: ") + e.what());
        }
    });
}

void GameServer::DropConnections(bool orderly) {
    Impl* impl = _impl.get();
    std::lock_guard<std::mutex> g(impl->lock);
    // The connections are closed on the server thread during its next round, so they may still be
    // open when this call returns.
    impl->commands.push_back([impl, orderly] {
        for (auto& c : impl->conns) impl->CloseConnection(c.get(), orderly);
    });
}

std::vector<GameServer::Message> GameServer::Received() const {
    std::lock_guard<std::mutex> g(_impl->lock);
    return _impl->received;
}

// Reads the count under the lock without copying the messages, which makes it cheaper than
// Received() for repeated waiting.
size_t GameServer::ReceivedCount() const {
    std::lock_guard<std::mutex> g(_impl->lock);
    return _impl->received.size();
}

// Ids are in order of creation. A session is listed once its challenge is queued, before the
// handshake ends, and a resume adds no entry.
std::vector<int32_t> GameServer::Sessions() const {
    std::lock_guard<std::mutex> g(_impl->lock);
    return _impl->sessionIds;
}

GameServer::Stats GameServer::stats() const {
    std::lock_guard<std::mutex> g(_impl->lock);
    return _impl->stats;
}

std::vector<std::string> GameServer::Log() const {
    std::lock_guard<std::mutex> g(_impl->lock);
    return _impl->log;
}

}  // namespace KivServe
