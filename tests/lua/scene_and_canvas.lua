-- The scene graph, the canvas, the helpers and ray casts as a script uses them, with every
-- binding of the client loaded at once.
local root = GameObject("root")
local arm = GameObject("arm")
local hand = GameObject("hand")
arm.transform:SetParent(root.transform)
hand.transform:SetParent(arm.transform)
assert(Util.ChildRecursion(root, "hand") == hand)
assert(Util.GetGameObjectAbsPath(hand) == "root/arm/hand")
assert(TransformUtil.Find(root, "arm/hand") == hand)
TransformUtil.SetForward(root, 0, 0, 1)
TransformUtil.SetLocalPosition(arm, 0, 0, 2)
local p = TransformUtil.GetPosition(hand)
assert(math.abs(p.z - 2) < 1e-5)

-- Destroyed objects read as null after the frame ends them.
Object.Destroy(arm)
kivlua.Step(1)
assert(IsNull(arm) and IsNull(hand) and root.transform.childCount == 0)
local ok = pcall(function() return hand.transform end)
assert(not ok)

-- A canvas with a button and a row laid out by a group.
local canvas = RectTransform.CreateGameObject("Canvas", nil)
canvas:AddComponent(Canvas)
local row = RectTransform.CreateGameObject("Row", canvas.transform)
row.transform.sizeDelta = Vector2(300, 50)
local group = row:AddComponent(HorizontalLayoutGroup)
group.spacing = 10
group.childForceExpandWidth = false
local clicked = 0
for i = 1, 3 do
    local cell = RectTransform.CreateGameObject("Cell" .. i, row.transform)
    cell:AddComponent(Image)
    local le = cell:AddComponent(LayoutElement)
    le.preferredWidth = 40
    cell:AddComponent(Button).onClick:AddListener(function() clicked = clicked + i end)
end
kivlua.Step(1)
local second = row.transform:GetChild(1)
assert(math.abs(TransformUtil.GetRectSize(second).x - 40) < 1e-4)
assert(math.abs(second.anchoredPosition.x - 70) < 1e-4, second.anchoredPosition.x)
second.gameObject:GetComponent(Button):Press()
assert(clicked == 2)
assert(Util.GetLayoutPreferredWidth(row.transform) == 140)

-- Toggles call Util's listener once; an unknown collider-button type is refused.
local toggle = GameObject("T"):AddComponent(Toggle)
local calls = 0
Util.AddToggleListener(toggle, function(on) calls = calls + 1 end)
toggle.isOn = true
toggle.isOn = false
assert(calls == 1)
Util.SetColliderButtonDelegate(canvas, function() end, 4)
assert(kivlua.LogCount("ColliderButton添加事件失败") == 1)

-- A camera ray hits a box in front of it.
local cam = GameObject("Cam"):AddComponent(Camera)
local box = GameObject("Box")
box.transform.position = Vector3(0, 0, 10)
box:AddComponent(BoxCollider)
local hit
ok, hit = Physics.Raycast(cam:ScreenPointToRay(Vector2(640, 360)))  -- the 1280x720 screen
assert(ok and hit.transform == box.transform)

-- The managers the start-up adds by name exist in the program.
local managers = GameObject("Managers")
assert(managers:AddComponent("Kiv.InputManager") ~= nil)
assert(managers:AddComponent("Kiv.MeshBatchManager") ~= nil)
