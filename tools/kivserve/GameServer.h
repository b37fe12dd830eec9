#pragma once
// The development game server: speaks the client's wire protocol on 127.0.0.1 (connect frame,
// RSA handshake, RC4-encrypted client frames, LZW-compressed server blocks, DATA/ACK session
// records, resume by offsets), decodes client messages by the same schema the client loads and
// answers scripted replies. Tests run it in-process and inject faults.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace KivServe {

class GameServer {
public:
    struct Keys {
        std::string serverPrivateKey;  // Base64 DER PKCS#1: decrypts the client's verify bytes
        std::string clientPublicKey;   // Base64 DER SPKI: encrypts the challenge and the key
    };

    struct Faults {
        bool wrongVerify = false;        // the verify block echoes other bytes
        bool refuseResume = false;       // every resume is answered with isReconnect 0
        int resumeAnswerBytes = 16;      // fewer: send only that many answer bytes, then close
        bool splitResumeAnswer = false;  // the answer goes out in two pieces, 20 ms apart
        size_t chunkSize = 0;            // > 0: the stream goes out in pieces this size, 1 ms apart
        bool silent = false;             // read the connect frame, then never answer
        int64_t closeAfterStreamBytes = -1;  // break each connection after this many stream bytes
    };

    struct Message {
        int32_t sessionId = 0;
        int32_t id = 0;
        std::string name;
        nlohmann::json args;
    };
    using Reply = std::pair<int32_t, nlohmann::json>;
    // Runs on the server thread for every client message; appends the replies.
    using Handler = std::function<void(const Message& msg, std::vector<Reply>& replies)>;

    struct Stats {
        int connections = 0;
        int handshakes = 0;
        int resumesAccepted = 0;
        int resumesRefused = 0;
        int protocolErrors = 0;
    };

    // Throws on a bad schema or keys.
    GameServer(const std::string& schemaJson, Keys keys);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Listens on 127.0.0.1 (port 0: any free port) and answers the bound port.
    int Start(int port = 0);
    void Stop();
    int port() const { return _port; }

    void SetFaults(const Faults& faults);
    void SetHandler(Handler handler);
    // {"on_login": [{"id": N, "args": [...]}, ...], "replies": {"<id>": [{"id": N, "args": [...]}
    // or {"echo": true}, ...]}}: messages sent after each handshake, and replies by incoming id.
    void SetScript(const nlohmann::json& script);

    // Queues a message for a session; it goes out now on a live connection, or waits in the
    // session's stream for a resume.
    void Push(int32_t sessionId, int32_t id, const nlohmann::json& args);
    // Breaks every connection at once (a reset, as a lost line looks to the client); sessions
    // stay for resume. With `orderly` the server closes them instead.
    void DropConnections(bool orderly = false);

    std::vector<Message> Received() const;
    size_t ReceivedCount() const;
    std::vector<int32_t> Sessions() const;
    Stats stats() const;
    std::vector<std::string> Log() const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
    std::thread _thread;
    int _port = 0;
};

}  // namespace KivServe
