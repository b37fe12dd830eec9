/*
 * Supplies both ends of an encrypted game connection with matching keys and lets a test drive the
 * client end step by step. The keys are crossed: each side holds its own private key and the other
 * side's public key. The client session receives its pair in the RecordingSession constructor, and
 * the game server takes the mirrored pair from ServerKeys. What the session reports is stored in
 * vectors, which a test reads after StepUntil has driven Update.
 */
#pragma once
// Shared pieces of the game-connection tests: a key pair for each side (made once per process),
// a schema, and a client session wired to record its callbacks.
#include <string>
#include <vector>

#include "LoopbackPeer.h"
#include "kivserve/GameServer.h"
#include "net/NetSession.h"
#include "net/RSACryptoService.h"

namespace KivNetTest {

struct TestKeys {
    std::string clientPrivate, clientPublic, serverPrivate, serverPublic;
    static const TestKeys& Get() {
        // Built on the first call and shared by later ones, so keys compare equal across tests in
        // one process.
        static TestKeys keys = [] {
            TestKeys k;
            auto client = Kiv::RSACryptoService::GenerateKeyPair(1024);
            auto server = Kiv::RSACryptoService::GenerateKeyPair(1024);
            // The generator returns the private key first and the public key second.
            k.clientPrivate = client.first;
            k.clientPublic = client.second;
            k.serverPrivate = server.first;
            k.serverPublic = server.second;
            return k;
        }();
        return keys;
    }
    KivServe::GameServer::Keys ServerKeys() const { return {serverPrivate, clientPublic}; }
};

// Arguments are listed in wire order. A class_index of -1 refers to no class; the 0 in OnLoginRsp
// picks the first class_cfg entry, Item.
inline const char* kSchema = R"({
  "function_cfg": {
    "1001": {"function_name": "Login", "args": [{"type": 1, "class_index": -1},
                                                {"type": 0, "class_index": -1}]},
    "1002": {"function_name": "Chat", "args": [{"type": 0, "class_index": -1},
                                               {"type": 1, "class_index": -1}]},
    "2001": {"function_name": "OnLoginRsp", "args": [{"type": 0, "class_index": -1},
                                                     {"type": 65536, "class_index": 0}]},
    "2002": {"function_name": "OnChat", "args": [{"type": 0, "class_index": -1},
                                                 {"type": 1, "class_index": -1}]},
    "2003": {"function_name": "OnBlob", "args": [{"type": 5, "class_index": -1},
                                                 {"type": 3, "class_index": -1}]}
  },
  "class_cfg": [
    {"class_name": "Item", "field": [{"type": 0, "class_index": -1, "field_name": "id"},
                                      {"type": 1, "class_index": -1, "field_name": "name"}]}
  ]
})";

// A client session that records what reaches its three callbacks.
struct RecordingSession {
    Kiv::NetSession session;
    std::vector<std::string> inits, disconnects;
    std::vector<std::vector<uint8_t>> messages;

    // The callbacks capture this, so the object must not be copied or moved after construction.
    RecordingSession() : session(TestKeys::Get().clientPrivate, TestKeys::Get().serverPublic) {
        session.SetInitedCallBack([this](const std::string& m) { inits.push_back(m); });
        session.SetDisconnectCallBack([this](const std::string& m) { disconnects.push_back(m); });
        session.SetMessageReceiver(
            [this](std::vector<uint8_t> d) { messages.push_back(std::move(d)); });
    }
    // Steps the session (as the fixed step does) until the condition holds; bounded.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10.0) {
        return WaitUntil(
            [&] {
                // Steps before testing, so even a condition that already holds costs one Update.
                session.Update();
                return done();
            },
            seconds);
    }
};

}  // namespace KivNetTest
