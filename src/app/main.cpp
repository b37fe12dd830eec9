// kivclient: runs the client headless.
#include <CLI/CLI.hpp>

#include <chrono>
#include <memory>
#include <thread>

#include "KivLuaBindingsAll.h"
#include "engine/lua/LuaClient.h"
#include "util/Debugger.h"
#include "util/EngineDebugger.h"

int main(int argc, char** argv) {
    CLI::App app{"kiv client (headless)"};
    std::string packageDir, dataDir, logLevel = "All";
    long frames = -1;
    double seconds = -1, fps = 30;
    app.add_option("--package", packageDir, "folder of the built-in application package");
    app.add_option("--data", dataDir, "folder for persistent data");
    app.add_option("--frames", frames, "stop after this many frames");
    app.add_option("--seconds", seconds, "stop after this many seconds of game time");
    app.add_option("--fps", fps, "frames per second of the real clock (0: as fast as possible)");
    app.add_option("--log-level", logLevel, "lowest level logged");
    CLI11_PARSE(app, argc, argv);

    Kiv::Debugger::AddDebugger(std::make_shared<Kiv::EngineDebugger>());
    Engine::LuaClient::SetBinder(
        KivBindAllLua);  // every Lua state the client makes gets every binding
    long frame = 0;
    double t = 0;
    const double dt = fps > 0 ? 1.0 / fps : 1.0 / 30;
    while ((frames < 0 || frame < frames) && (seconds < 0 || t < seconds)) {
        if (frames < 0 && seconds < 0) break;  // nothing runs yet without a stop condition
        ++frame;
        t += dt;
        if (fps > 0) std::this_thread::sleep_for(std::chrono::duration<double>(dt));
    }
    Kiv::Debugger::Log("kivclient: {0} frames", frame);
    return 0;
}
