#pragma once
// The component that owns the client's Lua state: it makes the state, binds every class, starts
// the looper on its own GameObject and runs the entry script. Hosts derive from it and replace
// the steps they need (the order is fixed by Init):
//   Init: InitLoader, a new state, OpenLibs, stack top 0, Bind, LoadLuaFiles
//   LoadLuaFiles -> OnLoadFinished: StartLooper, StartMain (-> CallMain: the global "Main")
// One client at a time is the instance; its destruction (or the application quitting) closes
// the state.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/lua/LuaLooper.h"
#include "engine/lua/LuaScriptReader.h"
#include "engine/lua/LuaState.h"

namespace Engine {

enum class LoadSceneMode;

class LuaClient : public Behaviour {
public:
    ~LuaClient() override;
    std::string TypeName() const override { return "Engine.LuaClient"; }

    static LuaClient* Instance();

    // What Bind runs on every new state (every folder's bindings); set by the program.
    using Binder = std::function<void(LuaState&)>;
    static void SetBinder(Binder binder);
    static const Binder& binder();

    LuaState* luaState() const { return _luaState.get(); }
    LuaLooper* loop() const { return _loop.get(); }

    // The client's initialisation (see above).
    virtual void Init();
    virtual std::shared_ptr<LuaScriptReader> InitLoader() { return nullptr; }
    virtual void OpenLibs() {}
    virtual void Bind();
    virtual void LoadLuaFiles() { OnLoadFinished(); }
    virtual void OnLoadFinished();
    virtual void StartLooper();
    virtual void StartMain();
    // Calls the Lua global "Main" without arguments.
    virtual void CallMain();
    virtual void OnSceneLoaded(Scene scene, LoadSceneMode mode) {}
    // Unsubscribes, drops the looper, closes the state and clears the instance.
    virtual void Destroy();

    // Clears the looper's state and destroys the looper now (not at the end of the frame).
    void RemoveLuaLooper();

protected:
    void Awake() override;
    void OnDestroy() override { Destroy(); }
    void OnApplicationQuit() override { Destroy(); }
    // Runs the named script through the state's reader.
    void RunFile(const std::string& name);

    std::unique_ptr<LuaState> _luaState;
    WeakRef<LuaLooper> _loop;

private:
    int _sceneHandler = 0;
};

}  // namespace Engine
