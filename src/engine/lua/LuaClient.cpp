/*
 * Manages the life of a Lua state from scene subscription to shutdown. Awake publishes the
 * instance and subscribes to scene loads; Init separately builds the state, binds it and starts
 * the scripts. The looper holds a plain pointer to the state, so teardown detaches it before the
 * state closes.
 */
#include "engine/lua/LuaClient.h"

#include "engine/core/Engine.h"
#include "engine/core/Runtime.h"

namespace Engine {

namespace {
LuaClient* g_instance = nullptr;
LuaClient::Binder& BinderSlot() {
    static LuaClient::Binder binder;
    return binder;
}
}  // namespace

LuaClient::~LuaClient() {
    if (g_instance == this) g_instance = nullptr;
}

LuaClient* LuaClient::Instance() {
    return g_instance;
}

void LuaClient::SetBinder(Binder binder) {
    BinderSlot() = std::move(binder);
}
const LuaClient::Binder& LuaClient::binder() {
    return BinderSlot();
}

void LuaClient::Awake() {
    g_instance = this;
    if (Runtime::HasCurrent())
        _sceneHandler = Runtime::Current().AddSceneLoaded(
            [this](Scene scene, LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
}

void LuaClient::Init() {
    std::shared_ptr<LuaScriptReader> reader = InitLoader();
    _luaState = std::make_unique<LuaState>();
    OpenLibs();
    // Drops whatever an OpenLibs override left on the stack, so binding starts from an empty one.
    lua_settop(_luaState->L(), 0);
    // The reader must be in place before LoadLuaFiles, whose default path runs Main.lua at once.
    if (reader) _luaState->SetScriptReader(reader);
    Bind();
    LoadLuaFiles();
}

void LuaClient::Bind() {
    if (BinderSlot()) BinderSlot()(*_luaState);
}

void LuaClient::OnLoadFinished() {
    StartLooper();
    StartMain();
}

void LuaClient::StartLooper() {
    GameObject* go = gameObject();
    if (!go) return;
    auto looper = go->AddComponent<LuaLooper>();
    looper->SetLuaState(_luaState.get());
    _loop = WeakRef<LuaLooper>(looper);
}

void LuaClient::StartMain() {
    RunFile("Main.lua");
    CallMain();
}

void LuaClient::RunFile(const std::string& name) {
    if (_luaState) _luaState->DoFile(name);
}

void LuaClient::CallMain() {
    if (!_luaState) return;
    LuaFunction main = _luaState->GetFunction("Main", true);
    if (main) main.Call<void>();
}

void LuaClient::RemoveLuaLooper() {
    LuaLooper* looper = _loop.get();
    _loop.reset();
    if (!looper) return;
    // Detached first, so the looper no longer points at the state while it is being destroyed.
    looper->SetLuaState(nullptr);
    ::Engine::DestroyImmediate(looper);
}

// Both OnDestroy and OnApplicationQuit lead here, so each step tolerates a second run: the handler
// is zeroed and the pointers are reset.
void LuaClient::Destroy() {
    if (_sceneHandler && Runtime::HasCurrent()) Runtime::Current().RemoveSceneLoaded(_sceneHandler);
    _sceneHandler = 0;
    if (LuaLooper* looper = _loop.get()) looper->SetLuaState(nullptr);
    _loop.reset();
    _luaState.reset();  // closes the state
    if (g_instance == this) g_instance = nullptr;
}

}  // namespace Engine
