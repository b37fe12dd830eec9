/*
 * Turns the parsed command line into key files or a running game server. AddGameServerOptions
 * binds the options to the struct's fields, so those hold their values only after the app has
 * parsed. StartGameServer then loads keys, schema and script in that order and gives the caller
 * ownership of the server. GenerateKeyFiles writes the server_keys.json that StartGameServer later
 * reads through --game-keys.
 */
#include "kivserve/GameServerOptions.h"

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Files.h"
#include "net/NetSession.h"
#include "net/RSACryptoService.h"

namespace KivServe {

using Json = nlohmann::json;

namespace {
std::string ReadText(const std::string& path, const char* what) {
    auto bytes = Engine::ReadFileBytes(path);
    if (!bytes)
        throw std::runtime_error(std::string("kivserve: cannot read the ") + what + " " + path);
    return *bytes;
}
}  // namespace

void AddGameServerOptions(CLI::App& app, GameServerOptions& o) {
    app.add_option("--game-port", o.port, "game server port on 127.0.0.1 (0: any free port)");
    app.add_option("--game-schema", o.schema, "message schema JSON of the game server");
    app.add_option("--game-script", o.script, "scripted replies of the game server (JSON)");
    app.add_option("--game-keys", o.keys, "the game server's keys (server_keys.json)");
    app.add_option("--gen-keys", o.genKeys,
                   "write a fresh key pair: server_keys.json and the client's Setting.txt");
}

void GenerateKeyFiles(const std::string& folder) {
    // Two separate pairs, handed out crosswise: each side gets its own private key and the other
    // side's public key. Swapping any of the four halves leaves the two sides with keys that do
    // not match.
    auto client = Kiv::RSACryptoService::GenerateKeyPair(1024);
    auto server = Kiv::RSACryptoService::GenerateKeyPair(1024);
    Json serverKeys = {{"server_private_key", server.first}, {"client_public_key", client.second}};
    namespace fs = std::filesystem;
    // The package's other settings stay; a settings file that is not a JSON object is left alone.
    const fs::path settingsFile = fs::path(folder) / "Setting.txt";
    Json settings = Json::object();
    if (auto text = Engine::ReadFileBytes(settingsFile)) {
        // Parsing without exceptions returns a discarded value on bad text. The check comes before
        // the first write, so a rejected settings file leaves both files untouched.
        settings = Json::parse(*text, nullptr, false);
        if (settings.is_discarded() || !settings.is_object())
            throw std::runtime_error("kivserve: " + settingsFile.string() +
                                     " is not a JSON object");
    }
    settings[Kiv::NetSession::kClientPrivateKeySetting] = client.first;
    settings[Kiv::NetSession::kServerPublicKeySetting] = server.second;
    std::string error;
    if (!Engine::WriteFileAtomic(fs::path(folder) / "server_keys.json", serverKeys.dump(1),
                                 &error) ||
        !Engine::WriteFileAtomic(settingsFile, settings.dump(1), &error))
        throw std::runtime_error("kivserve: cannot write the keys: " + error);
}

std::unique_ptr<GameServer> StartGameServer(const GameServerOptions& o) {
    // A negative port means no game server and yields null, while 0 is a real request for any free
    // port.
    if (o.port < 0) return nullptr;
    if (o.schema.empty() || o.keys.empty())
        throw std::runtime_error("kivserve: the game server needs --game-schema and --game-keys");
    Json keys;
    try {
        // Only JSON errors are rewrapped; the runtime_error of ReadText passes through with its
        // own text.
        keys = Json::parse(ReadText(o.keys, "keys"));
    } catch (const Json::exception& e) {
        throw std::runtime_error(std::string("kivserve: bad keys file: ") + e.what());
    }
    GameServer::Keys k{keys.value("server_private_key", ""), keys.value("client_public_key", "")};
    auto server = std::make_unique<GameServer>(ReadText(o.schema, "schema"), k);
    if (!o.script.empty()) {
        try {
            // The script is in place before Start opens the port, so the first client already gets
            // it.
            server->SetScript(Json::parse(ReadText(o.script, "script")));
        } catch (const Json::exception& e) {
            throw std::runtime_error(std::string("kivserve: bad script: ") + e.what());
        }
    }
    int bound = server->Start(o.port);
    std::printf("kivserve: game server on 127.0.0.1:%d\n", bound);
    // Flushed at once, because piped stdout is buffered and a parent process may be waiting for
    // the port number.
    std::fflush(stdout);
    return server;
}

}  // namespace KivServe
