#pragma once
// Raises the Lua events "UpdateBeat" (each frame), "LateUpdateBeat" (late in the frame) and
// "FixedUpdateBeat" (each fixed step) while it holds a Lua state. Each event is a table with
// Add(fn, self) and Remove(fn, self) (self optional): handlers run in the order added, a handler
// removed during a dispatch is not called afterwards, and a handler that raises is logged with
// its traceback while the others still run. Update and late handlers get (deltaTime,
// unscaledDeltaTime), fixed handlers get (fixedDeltaTime).
//
// SetLuaState(nullptr) pauses the events; giving the state back resumes them. The looper never
// touches a state that has closed.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaTable.h"

namespace Engine {

class LuaState;
struct LuaLife;

class LuaLooper : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.LuaLooper"; }

    void SetLuaState(LuaState* state);
    // The state the events go to, or nullptr (paused, or the state closed).
    LuaState* luaState() const;

    // Creates the three event globals in the state unless they exist (idempotent); returns the
    // events' dispatch function.
    static LuaFunction InstallEvents(LuaState& state);

    // One dispatch of each event, as the frame does (for hosts that drive it themselves).
    void DispatchUpdate(double deltaTime, double unscaledDeltaTime);
    void DispatchLateUpdate(double deltaTime, double unscaledDeltaTime);
    void DispatchFixedUpdate(double fixedDeltaTime);

protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    bool Ready() const;

    LuaState* _state = nullptr;
    std::shared_ptr<LuaLife> _life;
    LuaFunction _dispatch;
    LuaTable _update, _late, _fixed;
};

}  // namespace Engine
