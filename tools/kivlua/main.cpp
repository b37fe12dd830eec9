// kivlua: runs one Lua file in a headless engine with every binding registered. The script may
// step frames (kivlua.Step) and reads its folder through require/dofile. Exits 1 with the Lua
// message and traceback on any error, 0 otherwise.
#include <CLI/CLI.hpp>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "KivLuaBindingsAll.h"
#include "engine/app/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFolderReader.h"
#include "engine/lua/LuaLooper.h"
#include "engine/lua/LuaState.h"
#include "util/Debugger.h"
#include "util/EngineDebugger.h"

namespace {

// Messages logged since the start, for scripts that check what was logged.
std::vector<std::string> g_log;

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"kivlua: runs a Lua file in a headless engine with every binding"};
    std::string file, packageDir, dataDir;
    bool quiet = false;
    app.add_option("file", file, "the Lua file to run")->required();
    app.add_option("--package", packageDir, "folder of the built-in application package");
    app.add_option("--data", dataDir, "folder for persistent data");
    app.add_flag("--quiet", quiet, "do not echo the engine log");
    CLI11_PARSE(app, argc, argv);

    namespace fs = std::filesystem;
    // Made absolute so that parent_path() below yields a folder even for a bare "test.lua", whose
    // own parent path would be empty.
    fs::path script = fs::absolute(file);
    if (!fs::is_regular_file(script)) {
        std::fprintf(stderr, "kivlua: no such file %s\n", file.c_str());
        // A missing script returns 2 before the engine is set up, apart from the 1 that a failing
        // script returns.
        return 2;
    }
    Engine::Debug::SetConsoleEcho(!quiet);
    // Registered before the runtime is created and removed after it is gone, so messages from
    // start-up and teardown are kept too. Just the text is stored, so kivlua.LogCount cannot tell
    // log types apart.
    int handler = Engine::Debug::AddHandler(
        [](Engine::LogType, const std::string& m, const std::string&) { g_log.push_back(m); });
    Kiv::Debugger::AddDebugger(std::make_shared<Kiv::EngineDebugger>());

    Engine::Application::Roots roots;
    roots.persistentData = dataDir;
    roots.streamingAssets = packageDir;
    Engine::Application::SetRoots(roots);

    int rc = 0;
    {
        // Locals of this block are destroyed in reverse order, so the Lua state goes before the
        // runtime.
        Engine::Runtime runtime;
        Engine::LuaState lua;
        lua.SetScriptReader(std::make_shared<Engine::LuaFolderReader>(script.parent_path()));
        KivBindAllLua(lua);

        auto looperObject = Engine::GameObject::Create("LuaLooper");
        auto looper = looperObject->AddComponent<Engine::LuaLooper>();
        looper->SetLuaState(&lua);

        // Both arguments may be nil: Step() runs one frame of 1/30 s, Step(3, 0.1) three of 0.1 s,
        // and a count of zero or less runs none.
        Engine::LuaGlobalFunction(lua, "kivlua.Step",
                                  [](std::optional<int> frames, std::optional<double> dt) {
                                      for (int i = 0, n = frames.value_or(1); i < n; ++i)
                                          Engine::Step(dt.value_or(1.0 / 30));
                                  });
        // Detaches the state from the looper and nothing else: kivlua.Step still steps the engine
        // while paused.
        Engine::LuaGlobalFunction(lua, "kivlua.Pause", [looper] { looper->SetLuaState(nullptr); });
        Engine::LuaGlobalFunction(lua, "kivlua.Resume",
                                  [looper, &lua] { looper->SetLuaState(&lua); });
        // Counts messages that contain the text, not occurrences: "a a" counts once for "a". The
        // match is case-sensitive, and an empty text matches all messages.
        Engine::LuaGlobalFunction(lua, "kivlua.LogCount", [](const std::string& text) {
            int n = 0;
            for (const auto& m : g_log)
                if (m.find(text) != std::string::npos) ++n;
            return n;
        });
        lua.SetGlobal("kivlua_script", script.filename().string());

        try {
            // The bare file name is enough because the script reader is rooted at the script's
            // folder.
            lua.DoFile(script.filename().string());
        } catch (const Engine::LuaError& e) {
            std::fprintf(stderr, "kivlua: %s\n%s\n", e.message().c_str(), e.traceback().c_str());
            rc = 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kivlua: %s\n", e.what());
            rc = 1;
        }
        // The looper holds a raw pointer to the state, so it is cleared before the block ends and
        // the state is destroyed.
        looper->SetLuaState(nullptr);
    }
    Engine::Debug::RemoveHandler(handler);
    return rc;
}
