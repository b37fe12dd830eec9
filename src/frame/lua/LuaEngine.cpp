/*
 * Hosts the Lua state for the client and passes calls from C++ to global Lua functions. CreateHost
 * makes the scene object and gives Util its entries into the host. Once initialised, StartMain
 * runs the entry script, and later calls by name go through GetFunction. Application events are
 * forwarded to scripts, with their exceptions logged here instead of passed on.
 */
#include "frame/lua/LuaEngine.h"

#include "engine/core/Engine.h"
#include "util/AssertionError.h"
#include "util/Debugger.h"
#include "util/Format.h"
#include "util/Util.h"

namespace Kiv {

namespace {
// Util (a folder below this one) reaches the Lua host through its host entries; they answer
// nothing once the host is gone or before its state is up.
void LinkUtil(const std::shared_ptr<LuaEngine>& host) {
    // The entries stay in Util after this function returns, so they hold the host weakly and look
    // it up on each call; a strong reference would keep it alive.
    Engine::WeakRef<LuaEngine> weak(host);
    UtilHost& h = Util::host();
    h.luaText = [weak](const std::string& text) -> std::optional<std::string> {
        LuaEngine* e = weak.get();
        if (!e || !e->luaState()) return std::nullopt;
        return e->Invoke<std::string>("TEXT", text);
    };
    h.luaGC = [weak] {
        if (LuaEngine* e = weak.get()) e->GCCollect();
    };
    h.luaFileBytes = [weak](const std::string& name) -> std::optional<std::string> {
        LuaEngine* e = weak.get();
        if (!e) return std::nullopt;
        // File reads need only the loader, not a running state, so it is created here if
        // initialisation has not done so yet.
        if (!e->loader) e->InitLoader();
        return e->loader->ReadFile(name);
    };
}
}  // namespace

std::shared_ptr<LuaEngine> LuaEngine::CreateHost() {
    auto go = Engine::GameObject::Create("LuaEngine");
    auto host = go->AddComponent<LuaEngine>();
    Engine::DontDestroyOnLoad(go);
    LinkUtil(host);
    return host;
}

Engine::LuaFunction LuaEngine::GetFunction(std::string_view name) {
    Engine::LuaFunction f;
    // Without a state f stays empty, so calling too early fails the same assertion as a missing
    // function.
    if (_luaState) f = _luaState->GetFunction(name, true);
    if (!f) throw AssertionError(Format("call lua function {0} fail, fun no exist", name));
    return f;
}

void LuaEngine::Init(const std::string& entryPoint) {
    if (entryPoint.empty()) throw AssertionError("entryPoint不能为空");
    // Must be stored before Init(), since StartMain reads it to find the script to run.
    mEntryPoint = entryPoint;
    Init();
}

std::shared_ptr<Engine::LuaScriptReader> LuaEngine::InitLoader() {
    // Creates the loader once and returns the same one afterwards, so one made early by the Util
    // entry is kept.
    if (!loader) loader = std::make_shared<LuaFileLoader>();
    return loader;
}

void LuaEngine::StartMain() {
    RunFile(mEntryPoint);
    CallMain();
}

void LuaEngine::GCCollect() {
    if (_luaState) _luaState->Collect();
}

void LuaEngine::Pause() {
    // A null state leaves the looper with nothing to raise events into; Resume hands the state
    // back. The state itself stays open, so direct calls still work while paused.
    if (Engine::LuaLooper* l = loop()) l->SetLuaState(nullptr);
}

void LuaEngine::Resume() {
    if (Engine::LuaLooper* l = loop()) l->SetLuaState(_luaState.get());
}

void LuaEngine::DoString(const std::string& code, const std::string& chunkName) {
    if (!_luaState) throw AssertionError("Lua host is not initialised");
    _luaState->DoString(code, chunkName);
}

void LuaEngine::OnApplicationFocus(bool focus) {
    if (!_luaState) return;  // not started yet: no scripts to tell
    try {
        Call("OnApplicationFocus", focus);
    } catch (const std::exception& e) {
        Debugger::LogException(e);
    }
}

void LuaEngine::OnApplicationPause(bool pause) {
    if (!_luaState) return;
    try {
        Call("OnApplicationPause", pause);
    } catch (const std::exception& e) {
        Debugger::LogException(e);
    }
}

// The scripts hear of the quit before the state closes; the state closes even when they fail.
void LuaEngine::OnApplicationQuit() {
    try {
        Call("OnApplicationQuit");
    } catch (const std::exception& e) {
        Debugger::LogException(e);
    }
    Destroy();
}

}  // namespace Kiv
