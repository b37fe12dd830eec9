-- The per-frame events: order, Add/Remove during a dispatch, a raising handler, pause/resume.
local calls = {}
local function rec(name) return function(...) calls[#calls + 1] = name end end

local a, b, c = rec("a"), rec("b"), rec("c")
UpdateBeat:Add(a)
UpdateBeat:Add(b)
UpdateBeat:Add(c)
kivlua.Step(1)
assert(table.concat(calls, ",") == "a,b,c", table.concat(calls, ","))

-- b removes c during the dispatch: c is not called afterwards; a late addition waits a frame.
calls = {}
local late = rec("late")
UpdateBeat:Remove(b)
local remover = function()
  calls[#calls + 1] = "remover"
  UpdateBeat:Remove(c)
  UpdateBeat:Add(late)
end
UpdateBeat:Add(remover)
UpdateBeat:Remove(a)
UpdateBeat:Add(a)
-- order now: c, remover, a
kivlua.Step(1)
assert(table.concat(calls, ",") == "c,remover,a", table.concat(calls, ","))
calls = {}
kivlua.Step(1)
assert(table.concat(calls, ",") == "remover,a,late", table.concat(calls, ","))

-- Handlers with self get it first; update handlers get the frame times.
local obj = {hits = 0}
function obj:OnUpdate(dt, unscaled)
  assert(self == obj)
  assert(dt > 0 and unscaled > 0)
  self.hits = self.hits + 1
end
UpdateBeat:Add(obj.OnUpdate, obj)
kivlua.Step(2)
assert(obj.hits == 2)
assert(UpdateBeat:Remove(obj.OnUpdate, obj))
assert(not UpdateBeat:Remove(obj.OnUpdate, obj))

-- A raising handler is logged with its traceback and the others still run.
local after = 0
UpdateBeat:Clear()
UpdateBeat:Add(function() error("handler exploded") end)
UpdateBeat:Add(function() after = after + 1 end)
kivlua.Step(1)
assert(after == 1)
assert(kivlua.LogCount("handler exploded") == 1, kivlua.LogCount("handler exploded"))

-- Late and fixed events run too.
local late_n, fixed_n, fixed_dt = 0, 0, 0
LateUpdateBeat:Add(function() late_n = late_n + 1 end)
FixedUpdateBeat:Add(function(dt) fixed_n = fixed_n + 1 fixed_dt = dt end)
kivlua.Step(3, 0.05)
assert(late_n == 3)
assert(fixed_n >= 6, fixed_n)  -- 0.15 s in 0.02 s steps
assert(math.abs(fixed_dt - 0.02) < 1e-6)

-- Paused: nothing reaches Lua; twice is harmless; resumed: back.
UpdateBeat:Clear()
local n = 0
UpdateBeat:Add(function() n = n + 1 end)
kivlua.Pause()
kivlua.Pause()
kivlua.Step(3)
assert(n == 0)
kivlua.Resume()
kivlua.Step(1)
assert(n == 1)
assert(UpdateBeat:Count() == 1)
