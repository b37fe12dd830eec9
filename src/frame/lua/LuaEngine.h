#pragma once
// The client's Lua host (one, on the scene object "LuaEngine", ioo.luaEngine): runs the game's
// scripts and calls their global functions by name.
//
//   engine->Call("OnSocket", name, args);              // any arguments, no result
//   auto text = engine->Invoke<std::string>("TEXT", s); // the first result, strictly converted
//
// Every Call and Invoke looks the global up afresh; a missing one fails the assertion
// "call lua function {0} fail, fun no exist" (Kiv::AssertionError) and calls nothing; a Lua error
// reaches the caller as Engine::LuaError with its traceback.
#include <memory>
#include <string>
#include <string_view>

#include "engine/lua/LuaClient.h"
#include "engine/lua/LuaFunction.h"
#include "frame/lua/LuaFileLoader.h"

namespace Kiv {

class LuaEngine : public Engine::LuaClient {
public:
    std::string TypeName() const override { return "Kiv.LuaEngine"; }

    // Creates the scene object "LuaEngine" with its host, kept across scene loads (the start
    // sequence's first step; Lua is not initialised yet).
    static std::shared_ptr<LuaEngine> CreateHost();

    template <class... A>
    void Call(std::string_view name, const A&... args) {
        Engine::LuaFunction f = GetFunction(name);
        f.Call<void>(args...);
    }
    template <class R, class... A>
    R Invoke(std::string_view name, const A&... args) {
        Engine::LuaFunction f = GetFunction(name);
        return f.Call<R>(args...);
    }
    // The global function; fails the assertion when it does not exist (the miss is logged too).
    Engine::LuaFunction GetFunction(std::string_view name);

    // Sets the entry script and runs the client's initialisation (nothing in the client calls
    // it: the start-up runs Init() with "Main.lua").
    void Init(const std::string& entryPoint);
    using Engine::LuaClient::Init;

    std::shared_ptr<Engine::LuaScriptReader> InitLoader() override;
    // Runs mEntryPoint, then CallMain.
    void StartMain() override;

    // One full garbage collection.
    void GCCollect();
    // The looper stops (Pause) or resumes (Resume) raising the per-frame events into Lua.
    void Pause();
    void Resume();

    // Runs a chunk with a chunk name in the client's state (the debug console).
    void DoString(const std::string& code, const std::string& chunkName);

    std::string mEntryPoint = "Main.lua";
    std::shared_ptr<LuaFileLoader> loader;

protected:
    void OnApplicationQuit() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationPause(bool pause) override;
};

}  // namespace Kiv
