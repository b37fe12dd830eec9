/*
 * Forwards the engine's frame callbacks to three event tables in Lua, where one script function
 * loops over the handlers, so C++ enters Lua once per event. SetLuaState has to supply an open
 * state first: it installs the script and keeps references to the dispatcher and the tables, and
 * the Dispatch methods do nothing until Ready() holds. In the script, xpcall catches each
 * handler's error and passes it to ReportHandlerError. A removal made during a dispatch only marks
 * the entry; the list is compacted once depth is back at 0, because outer loops are still indexing
 * it.
 */
#include "engine/lua/LuaLooper.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/lua/LuaState.h"

namespace Engine {

namespace {

// The event objects, in Lua: a dispatch is one plain loop, and LuaJIT compiles it.
const char* const kEvents = R"lua(
local report = ...
local xpcall, traceback, setmetatable, type, error = xpcall, debug.traceback, setmetatable, type, error
local Event = {}
Event.__index = Event

local function compact(self)
  local list, j = self.list, 0
  for i = 1, #list do
    local e = list[i]
    list[i] = nil
    if not e.removed then j = j + 1 list[j] = e end
  end
  self.dirty = false
end

function Event:Add(fn, obj)
  if type(fn) ~= "function" then error(self.name .. ":Add needs a function", 2) end
  local list = self.list
  list[#list + 1] = {fn = fn, obj = obj}
end

function Event:Remove(fn, obj)
  local list = self.list
  for i = 1, #list do
    local e = list[i]
    if not e.removed and e.fn == fn and e.obj == obj then
      e.removed = true
      if self.depth > 0 then self.dirty = true else compact(self) end
      return true
    end
  end
  return false
end

function Event:Count()
  local n = 0
  for _, e in ipairs(self.list) do if not e.removed then n = n + 1 end end
  return n
end

function Event:Clear()
  for _, e in ipairs(self.list) do e.removed = true end
  if self.depth > 0 then self.dirty = true else compact(self) end
end

-- Handlers added during a dispatch run from the next one.
function Event:Dispatch(...)
  local list = self.list
  self.depth = self.depth + 1
  for i = 1, #list do
    local e = list[i]
    if not e.removed then
      local ok, err
      if e.obj ~= nil then
        ok, err = xpcall(e.fn, traceback, e.obj, ...)
      else
        ok, err = xpcall(e.fn, traceback, ...)
      end
      if not ok then report(self.name, err) end
    end
  end
  self.depth = self.depth - 1
  if self.depth == 0 and self.dirty then compact(self) end
end

local function new(name)
  return setmetatable({name = name, list = {}, depth = 0, dirty = false}, Event)
end
for _, name in ipairs({"UpdateBeat", "LateUpdateBeat", "FixedUpdateBeat"}) do
  if rawget(_G, name) == nil then rawset(_G, name, new(name)) end
end
return Event.Dispatch
)lua";

// Called from the script as report(name, err), where err has already been through debug.traceback.
int ReportHandlerError(lua_State* L) {
    std::string name = lua_tostring(L, 1) ? lua_tostring(L, 1) : "?";
    // debug.traceback hands back a table or other non-string error object unchanged, and
    // lua_tostring then gives null.
    std::string text = lua_tostring(L, 2) ? lua_tostring(L, 2) : "(error object is not a string)";
    std::string trace;
    // Splits "a.lua:3: boom\nstack traceback:..." into the message "a.lua:3: boom" and a trace
    // that starts at "stack traceback:". The trace must be copied out before resize cuts it off.
    size_t at = text.find("\nstack traceback:");
    if (at != std::string::npos) {
        trace = text.substr(at + 1);
        text.resize(at);
    }
    Debug::LogException("Lua event " + name + " handler failed: " + text, trace);
    return 0;
}

}  // namespace

// The chunk receives the report function as its vararg and returns Event.Dispatch. Event tables
// that already exist are kept with their handlers, and the new dispatcher can serve them because
// it works only on their fields.
LuaFunction LuaLooper::InstallEvents(LuaState& state) {
    LuaFunction chunk = state.Load(kEvents, "=[events]");
    lua_State* L = state.L();
    lua_pushcfunction(L, ReportHandlerError);
    LuaRef report = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return LuaFunction(chunk.Call<LuaRef>(report));
}

void LuaLooper::SetLuaState(LuaState* state) {
    // The Ready() test lets the same pointer through again when its earlier state has closed.
    if (state == _state && Ready()) return;
    _state = state;
    // Dropped before the checks, so Ready() is false on the early return. The dispatcher and
    // tables are kept, which makes resuming the same state cheap.
    _life.reset();
    if (!state || !state->IsOpen()) {
        _state = nullptr;
        return;
    }
    // The life record outlives the state, so Ready() can consult it without touching a LuaState
    // that may be gone.
    _life = state->life();
    // A stale reference reports a null state, so a new state always installs its events, while a
    // resumed one keeps its references.
    if (_dispatch.state() != state->L() || !_dispatch.IsValid()) {
        // A new state (or the first): install its events and keep references to them.
        _dispatch = InstallEvents(*state);
        // The tables are held by reference: a script that later assigns another table to the
        // global does not change what is dispatched.
        _update = state->GetTable("UpdateBeat");
        _late = state->GetTable("LateUpdateBeat");
        _fixed = state->GetTable("FixedUpdateBeat");
    }
}

LuaState* LuaLooper::luaState() const {
    return Ready() ? _state : nullptr;
}

bool LuaLooper::Ready() const {
    // _state is compared here but not dereferenced; the life record is what tells whether it is
    // still open.
    return _state && _life && _life->alive() && _life->owner == _state;
}

void LuaLooper::DispatchUpdate(double deltaTime, double unscaledDeltaTime) {
    if (!Ready() || !_update) return;
    try {
        // The table goes first because Event.Dispatch takes it as self; the two times reach the
        // handlers as the remaining arguments.
        _dispatch.Call<void>(_update, deltaTime, unscaledDeltaTime);
    } catch (const LuaError& e) {
        // Handler errors were already logged inside the dispatch, so this catches what fails
        // outside them, and keeps it from reaching the frame loop.
        Debug::LogException("UpdateBeat: " + e.message(), e.traceback());
    }
}

void LuaLooper::DispatchLateUpdate(double deltaTime, double unscaledDeltaTime) {
    if (!Ready() || !_late) return;
    try {
        _dispatch.Call<void>(_late, deltaTime, unscaledDeltaTime);
    } catch (const LuaError& e) {
        Debug::LogException("LateUpdateBeat: " + e.message(), e.traceback());
    }
}

// Passes one value only, as a fixed step has no unscaled counterpart here.
void LuaLooper::DispatchFixedUpdate(double fixedDeltaTime) {
    if (!Ready() || !_fixed) return;
    try {
        _dispatch.Call<void>(_fixed, fixedDeltaTime);
    } catch (const LuaError& e) {
        Debug::LogException("FixedUpdateBeat: " + e.message(), e.traceback());
    }
}

void LuaLooper::Update() {
    DispatchUpdate(Time::deltaTime(), Time::unscaledDeltaTime());
}
void LuaLooper::LateUpdate() {
    DispatchLateUpdate(Time::deltaTime(), Time::unscaledDeltaTime());
}
void LuaLooper::FixedUpdate() {
    DispatchFixedUpdate(Time::fixedDeltaTime());
}

}  // namespace Engine
