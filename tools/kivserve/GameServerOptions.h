#pragma once
// The game server's part of the kivserve command line: where its schema, script and keys come
// from, and the key generator for a development package.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "kivserve/GameServer.h"

namespace KivServe {

struct GameServerOptions {
    int port = -1;        // -1: no game server
    std::string schema;   // the message schema JSON file (the one the scripts load)
    std::string script;   // replies: {"on_login": [...], "replies": {...}}
    std::string keys;     // JSON file with "server_private_key" and "client_public_key"
    std::string genKeys;  // folder: write a fresh pair for the server and the client's settings
};

void AddGameServerOptions(CLI::App& app, GameServerOptions& options);

// Writes <folder>/server_keys.json (the server's half) and the client's half (the settings keys
// the session reads) into <folder>/Setting.txt, keeping the other settings already there. Throws
// on a write failure or a settings file that is not a JSON object.
void GenerateKeyFiles(const std::string& folder);

// Starts the game server on 127.0.0.1 when a port was given; throws with a clear message on a
// missing or bad file.
std::unique_ptr<GameServer> StartGameServer(const GameServerOptions& options);

}  // namespace KivServe
