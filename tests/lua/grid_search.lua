-- The battle grid and path search as the battle scripts drive them.
assert(Kiv.B3.Base.AStar == AStar and Kiv.B3.Base.SceneMap == SceneMap)
assert(MapColor.red == 1004 and Kiv.B3.Base.MapColor.white == 1003)
assert(SceneMap.kLength == 196 and SceneMap.kWidth == 196)

-- A 6 by 3 field with a two-cell building at x = 4..5 and a wall of level 2 in the middle row.
local map = SceneMap()
for x = 0, 5 do
  for y = 0, 2 do map:Set(x, y, MapColor.white, 1, 0, 0, 0, 1) end
end
for y = 1, 2 do map:Set(5, y, MapColor.gray, 30, 77, 0, 0, 1) end
map:Set(2, 1, MapColor.black, 2, 500, 0, 2, 0.5)
assert(map:Get(0, 5) == nil and map:Get(-1, 0) == nil)

-- Cell handles read and write the grid itself.
local cell = map:Get(3, 0)
assert(cell.x == 3 and cell.y == 0 and cell.weight == 1 and cell.color == MapColor.white)
cell.weight = 4
assert(map:Get(3, 0).weight == 4 and map:Get(3, 0) == cell)
cell.weight = 1
local ok, err = pcall(function() cell.x = 9 end)
assert(not ok and err:find("read%-only"), err)

-- Out-of-range setters are Lua errors and change nothing.
ok, err = pcall(map.SetWeight, map, 196, 0, 3)
assert(not ok and err:find("outside the 196 by 196 grid"), err)

local astar = AStar(8)
astar:SetMap(map)
local function query(walls)
  astar:Clear()
  astar:SetGoal(0, 1)
  astar:SetAttackRange(1.5)
  astar:SetAreaWeightCoeff(1, 0, 0)
  if walls then astar:SetWallFixedValue(walls) end
  astar:AddStart(3, 0, 5, 2, 0, 77, 5, 1, 5, 2)
  return astar:Search()
end

-- The result is a sequence from 1: effort count, target building, then the cells from the
-- mover to the attack position.
local r = query({5, 1, 9})
assert(r[2] == 77, r[2])
assert(r[3] == 0 and r[4] == 1, "the walk starts at the mover")
local last = #r
assert(r[last - 1] >= 4, "ends next to the building")
assert(#r % 2 == 0 and r[1] > 0)

-- Wall-table faults are Lua errors; Clear makes the engine usable again.
ok, err = pcall(query, nil)
assert(not ok and err:find("no wall table"), err)
ok, err = pcall(query, {5})
assert(not ok and err:find("wall level 2 is outside the wall table of 1"), err)
ok, err = pcall(query, {5, "x"})
assert(not ok, "a table of numbers")
local again = query({5, 1, 9})
assert(#again == #r)
for i = 1, #r do assert(again[i] == r[i], i) end

-- An unreachable goal gives {count, 0}.
astar:Clear()
astar:SetGoal(150, 150)
astar:SetWallFixedValue({5, 1, 9})
astar:AddStartPath(0, 0, 0, 0, 1)
local failed = astar:Search()
assert(#failed == 2 and failed[2] == 0 and failed[1] > 0)

ok, err = pcall(AStar, -1)
assert(not ok and err:find("must not be negative"), err)

-- A cell handle keeps its grid alive.
local kept = SceneMap()
kept:SetDefaultValue(MapColor.white, 3, 0, 0, 0, 1)
local far = kept:Get(100, 100)
kept = nil
collectgarbage()
collectgarbage()
assert(far.weight == 3 and far.x == 100)
