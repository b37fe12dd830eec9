// kivserve: development servers on loopback. Serves a resource tree over HTTP with byte ranges.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <thread>

#include "kivserve/GameServerOptions.h"
#include "kivserve/ResourceServer.h"

namespace {
// The handler does nothing but set this flag, because little else is allowed inside a signal
// handler; the wait loop in main polls it and does the shutdown.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"kiv development servers (127.0.0.1 only)"};
    std::string root, prefix = "/";
    int port = 0;
    double seconds = 0;
    bool logRequests = false;
    app.add_option("--http-root", root, "folder served over HTTP");
    app.add_option("--http-prefix", prefix, "URL prefix of the served folder");
    app.add_option("--http-port", port, "port on 127.0.0.1 (0: any free port)");
    app.add_option("--seconds", seconds, "stop after this many seconds (0: until a signal)");
    app.add_flag("--log-requests", logRequests,
                 "print every HTTP request answered (method, path, range, status, bytes) at exit");
    KivServe::GameServerOptions game;
    KivServe::AddGameServerOptions(app, game);
    // The macro returns from main on a parse error or --help, so nothing below runs with half-read
    // options.
    CLI11_PARSE(app, argc, argv);

    if (!game.genKeys.empty()) {
        KivServe::GenerateKeyFiles(game.genKeys);
        std::printf("kivserve: keys written to %s\n", game.genKeys.c_str());
        // Writing keys can be the whole job: without this exit, a keys-only run would reach the
        // check below and fail with 2.
        if (root.empty() && game.port < 0) return 0;
    }
    // A negative game.port means no game server was requested; 0 counts as a request.
    if (root.empty() && game.port < 0) {
        std::fprintf(stderr, "kivserve: give --http-root, --game-port or both\n");
        return 2;
    }
    // Installed before either server starts, so a Ctrl+C during startup is remembered and the loop
    // below ends at once.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    KivServe::ResourceServer http;
    if (!root.empty()) {
        http.ServeDirectory(prefix, root);
        int bound = http.Start(port);
        std::printf("kivserve: http on 127.0.0.1:%d serving %s at %s\n", bound, root.c_str(),
                    prefix.c_str());
        // Piped stdout is usually block-buffered, so without the flush a parent process waiting
        // for the port chosen for --http-port 0 might not see it while the server runs.
        std::fflush(stdout);
    }
    std::unique_ptr<KivServe::GameServer> gameServer;
    try {
        gameServer = KivServe::StartGameServer(game);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    while (!g_stop) {
        // Zero or a negative value disables the limit. The 50 ms sleep sets the precision:
        // --seconds 0.12 ends at roughly 0.15 s.
        if (seconds > 0 &&
            std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (gameServer) gameServer->Stop();
    if (!root.empty()) http.Stop();
    if (logRequests) {
        for (const auto& r : http.Requests())
            std::printf("kivserve: %s %s%s%s %d %lld bytes%s\n", r.method.c_str(), r.path.c_str(),
                        r.range.empty() ? "" : " range ", r.range.c_str(), r.status,
                        (long long)r.bodyBytesSent, r.cut ? " (cut)" : "");
    }
    return 0;
}
