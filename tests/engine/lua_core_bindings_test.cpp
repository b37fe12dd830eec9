// The scene graph and the canvas controls as scripts see them, through real Lua on LuaJIT:
// objects and transforms built and queried from Lua, components by class or name, handles of
// destroyed objects, and clicks routed by the event system to Lua listeners.
#include <gtest/gtest.h>

#include <string>

#include "support/LuaScript.h"
#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/LuaLogCapture.h"

// Drives the engine's objects from Lua scripts: hierarchy, components, destruction, canvas
// controls, cameras and raycasts. The functions declared here register the bindings and run before
// the first script of each test. Most checks are asserts inside the scripts; C++ steps the frame,
// sends pointer events and examines error texts and the log. Scripts of one test share a Lua
// state, so what a later script needs is kept in globals. The UI fixture adds an event system and
// a canvas with one button to the base fixture.
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);
void KivLuaBindings_engine_render(Engine::LuaState& lua);
void KivLuaBindings_engine_physics_colliders(Engine::LuaState& lua);

namespace {

using namespace Engine;

// Members are destroyed in reverse order, so the runtime and its objects go while the Lua state
// still exists. Moving lua below engine would leave listeners referring to a closed state.
struct LuaCoreBindingsTest : ::testing::Test {
    LuaState lua;  // outlives the objects holding Lua listeners
    Runtime engine;
    KivTest::LuaLogCapture log;

    void SetUp() override {
        // The resolution is fixed because the tests use literal screen coordinates: 1280x720 puts
        // the centre at (640, 360).
        Screen::SetResolution(1280, 720);
        KivLuaBindings_engine_core(lua);
        KivLuaBindings_engine_render(lua);
        KivLuaBindings_engine_physics_colliders(lua);
        KivLuaBindings_engine_ui(lua);
    }
    void Run(const std::string& code) { KivTest::RunLua(lua, code); }
    // The error a script raises (empty when it runs through).
    std::string ErrorOf(const std::string& code) { return KivTest::LuaErrorOf(lua, code); }
};

TEST_F(LuaCoreBindingsTest, HierarchyAndPosesFromLua) {
    // The root turns local +Z to world +X and doubles it, so a at local z 1 lands at x 10 + 2 =
    // 12. After SetParent(nil) its local position equals that world position, which is why the
    // later call with false is compared with p. At the end only the root is switched off: a keeps
    // activeSelf but is no longer active in the hierarchy.
    Run(R"(
        local root = GameObject("root")
        local a = GameObject.New("a")
        local b = GameObject("b")
        a.transform:SetParent(root.transform)
        b.transform.parent = a.transform
        assert(root.transform.childCount == 1 and a.transform:GetChild(0) == b.transform)
        assert(root.transform:Find("a/b") == b.transform and root.transform:Find("a/x") == nil)
        assert(b.transform.root == root.transform)
        assert(GameObject.Find("b") == b and b.transform.gameObject == b)
        assert(b.transform.name == "b")

        -- under a moved, turned and scaled parent
        root.transform.position = Vector3(10, 0, 0)
        root.transform.eulerAngles = Vector3(0, 90, 0)
        root.transform.localScale = Vector3(2, 2, 2)
        a.transform.localPosition = Vector3(0, 0, 1)
        local p = a.transform.position
        assert(math.abs(p.x - 12) < 1e-4 and math.abs(p.z) < 1e-4, tostring(p))
        local back = root.transform:InverseTransformPoint(p)
        assert((back - Vector3(0, 0, 1)).magnitude < 1e-4)

        -- reparenting keeps the world position, or the local one when asked
        a.transform:SetParent(nil)
        assert((a.transform.position - p).magnitude < 1e-4)
        a.transform:SetParent(root.transform, false)
        assert((a.transform.localPosition - p).magnitude < 1e-4)

        b:SetActive(false)
        assert(not b.activeSelf and a.activeSelf)
        root:SetActive(false)
        assert(not a.activeInHierarchy and a.activeSelf)
    )");
    // A child index out of range is an error in Lua, whereas Transform::GetChild in C++ returns
    // null.
    EXPECT_NE(ErrorOf("GameObject('x').transform:GetChild(0)").find("out of bounds"),
              std::string::npos);
}

TEST_F(LuaCoreBindingsTest, ComponentsByClassOrName) {
    // A type may be given as a class table, a short name or a full name, and a base type matches a
    // derived component. GetComponents(Behaviour) finds one entry, the Image; the transform isn't
    // a Behaviour. The child is deactivated after Button is added, so the search in children finds
    // it only with the extra true.
    Run(R"(
        local go = GameObject("holder")
        local img = go:AddComponent(Image)
        assert(img ~= nil and go:GetComponent("Image") == img)
        assert(go:GetComponent("Engine.Graphic") == img)      -- a base type finds it too
        assert(go:GetComponent(Graphic) == img)
        assert(go:GetComponent(Button) == nil and go:GetComponent("NoSuchType") == nil)
        assert(img.gameObject == go and img.name == "holder")
        img.fillAmount = 0.25
        assert(go:GetComponent(Image).fillAmount == 0.25)
        assert(go:GetComponent(Transform) == go.transform)
        assert(#go:GetComponents(Behaviour) == 1)

        -- in children: active ones unless asked for the inactive too
        local child = GameObject("child")
        child.transform:SetParent(go.transform)
        local btn = child:AddComponent("Button")
        child:SetActive(false)
        assert(go:GetComponentInChildren(Button) == nil)
        assert(go:GetComponentInChildren(Button, true) == btn)
        assert(btn:GetComponentInParent(Image, true) == img)
    )");
    // GetComponent answers an unknown name with nil, but AddComponent has nothing to create and
    // must raise an error.
    EXPECT_NE(ErrorOf("GameObject('g'):AddComponent('NoSuchType')").find("unknown component"),
              std::string::npos);
    // The transform comes with the object and can't be added a second time.
    EXPECT_NE(ErrorOf("GameObject('g'):AddComponent(Transform)").find("one transform"),
              std::string::npos);
    EXPECT_NE(ErrorOf("GameObject('g'):AddComponent(42)").find("component type"),
              std::string::npos);
}

TEST_F(LuaCoreBindingsTest, DestroyedObjectsReadAsNull) {
    // parent, child and img are globals on purpose: locals would be gone when this script ends,
    // and the next one has to examine the same handles after the frame.
    Run(R"(
        parent = GameObject("p")
        child = GameObject("c")
        child.transform:SetParent(parent.transform)
        img = child:AddComponent(Image)
        Object.Destroy(parent)
        assert(not IsNull(child))            -- at the end of the frame, not at once
        GameObject.Destroy(nil)              -- nothing to do
    )");
    // Destroy only marks the object; the step carries it out, and the child and its component go
    // along with the parent.
    engine.Step(0.02);
    // Handles stay usable as values after destruction: IsNull reports true, while reading or
    // writing a member, or passing the handle to GetComponent, raises a Lua error that pcall can
    // catch.
    Run(R"(
        assert(IsNull(parent) and IsNull(child) and IsNull(img))
        assert(GameObject.Find("c") == nil)
        local ok, err = pcall(function() return child.transform end)
        assert(not ok and tostring(err):find("destroyed"), tostring(err))
        ok = pcall(function() img.fillAmount = 1 end)
        assert(not ok)
        ok = pcall(function() return GameObject("n"):GetComponent(parent) end)
        assert(not ok)
    )");
    // A component destroyed at once, and a second Destroy of the same object.
    Run(R"(
        local go = GameObject("g")
        local img = go:AddComponent(Image)
        Object.DestroyImmediate(img)
        assert(IsNull(img) and go:GetComponent(Image) == nil)
        Object.Destroy(go); Object.Destroy(go)
    )");
    // Two requests for the same object are pending here, and the step must cope with the second
    // after the first has done the work.
    engine.Step(0.02);
}

class LuaUiBindingsTest : public LuaCoreBindingsTest {
protected:
    // Not owned: the component belongs to its game object in the runtime, so the pointer is good
    // only while that object exists.
    EventSystem* events = nullptr;
    void SetUp() override {
        // The base setup has to come first, because it sets the screen size before the canvas is
        // made and registers the bindings the scripts use.
        LuaCoreBindingsTest::SetUp();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>().get();
        auto canvas = RectTransform::CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        auto button = RectTransform::CreateGameObject("Btn", canvas->transform());
        auto* rt = RectTransform::Of(button.get());
        // A size of 200x100 around (640, 360) covers x 540 to 740 and y 310 to 410, the area the
        // clicks and rectangle checks below rely on.
        rt->set_sizeDelta({200, 100});
        rt->set_position({640, 360, 0});
        button->AddComponent<Image>();
        button->AddComponent<Button>();
    }
    // Pressing and releasing at the same point makes a click. Listeners run within these calls, so
    // a script can check the outcome without stepping the engine.
    void Click(float x, float y) {
        events->PointerDown(0, {x, y});
        events->PointerUp(0, {x, y});
    }
};

TEST_F(LuaUiBindingsTest, ClicksReachLuaListeners) {
    // The first listener fails on purpose. The second must still run, and the failure must end up
    // in the log instead of coming out of Click.
    Run(R"(
        btn = GameObject.Find("Btn"):GetComponent(Button)
        clicks = {}
        btn.onClick:AddListener(function() error("listener boom") end)
        btn.onClick:AddListener(function() clicks[#clicks + 1] = "second" end)
        assert(btn.onClick.listenerCount == 2)
    )");
    Click(640, 360);
    Click(10, 10);  // misses the button
    Run("assert(#clicks == 1 and clicks[1] == 'second', #clicks)");
    EXPECT_EQ(log.Count(LogType::Exception, "listener boom"), 1);

    // Invoke runs before interactable is cleared and adds the second entry. The click that follows
    // must add none, so the count stays at 2, and the removed listeners don't run again.
    Run(R"(
        btn.onClick:RemoveAllListeners()
        local id = btn.onClick:AddListener(function() clicks[#clicks + 1] = "replaced" end)
        btn.onClick:Invoke()
        btn.interactable = false
    )");
    Click(640, 360);  // not interactable: no click
    Run("assert(#clicks == 2 and clicks[2] == 'replaced')");

    // The event handle outlives its button: using it is a Lua error, not a crash.
    Run("ev = btn.onClick");
    // ev refers to the button's event without keeping the button alive, so once the object is
    // destroyed at once its use has to be detected.
    Engine::DestroyImmediate(GameObject::Find("Btn").get());
    EXPECT_NE(ErrorOf("ev:AddListener(function() end)").find("destroyed"), std::string::npos);
}

// The toggle notifies only on a change: off to on fires, on to on doesn't, the silent reset
// doesn't, and the last switch fires again, which makes two entries, both true.
TEST_F(LuaUiBindingsTest, TogglesSlidersAndRects) {
    // With wholeNumbers the slider rounds 3.6 to 4, which is 0.4 of the range up to 10, and 99 is
    // clamped to 10. The stretched rect loses 10 px on each side: 1280 - 20 = 1260 and 720 - 20 =
    // 700. Its corners start at the lower left, so the third is the opposite one, (1270, 710).
    // go.transform must arrive with the metatable of RectTransform, not of plain Transform, for
    // the anchor fields to be there.
    Run(R"(
        local canvas = GameObject.Find("Canvas")
        local go = RectTransform.CreateGameObject("Controls", canvas.transform)
        local t = go:AddComponent(Toggle)
        local seen = {}
        t.onValueChanged:AddListener(function(on) seen[#seen + 1] = on end)
        t.isOn = true; t.isOn = true; t:SetIsOnWithoutNotify(false); t.isOn = true
        assert(#seen == 2 and seen[1] == true and seen[2] == true)

        local s = GameObject("S"):AddComponent(Slider)
        s.maxValue = 10; s.wholeNumbers = true
        local got
        s.onValueChanged:AddListener(function(v) got = v end)
        s.value = 3.6
        assert(s.value == 4 and got == 4 and math.abs(s.normalizedValue - 0.4) < 1e-6)
        s.value = 99
        assert(s.value == 10)

        -- a stretched rect inside the 1280x720 canvas, inset 10 px
        local rt = go.transform
        assert(getmetatable(rt).__name == "Engine.RectTransform")
        rt.anchorMin = Vector2(0, 0); rt.anchorMax = Vector2(1, 1)
        rt.offsetMin = Vector2(10, 10); rt.offsetMax = Vector2(-10, -10)
        local r = rt.rect
        assert(r.width == 1260 and r.height == 700, r.width .. "x" .. r.height)
        local c = rt:GetWorldCorners()
        assert(#c == 4 and c[1].x == 10 and c[1].y == 10 and c[3].x == 1270 and c[3].y == 710)

        local group = go:AddComponent(CanvasGroup)
        group.alpha = 0.5
        assert(group.alpha == 0.5 and group.interactable)
        assert(EventSystem.current ~= nil and not EventSystem.current:IsPointerOverGameObject())
    )");
}

TEST_F(LuaUiBindingsTest, CameraAndScreenConversions) {
    // The camera stands at the origin looking along +Z, so points on that axis map to the screen
    // centre, and the z of a screen point is the depth in front of the camera. Screen (700, 380)
    // is (60, 20) from the button's centre at (640, 360). The overlay canvas has no event camera,
    // hence the nil; in camera mode the same point goes through cam's projection, and the check
    // allows a wider tolerance.
    Run(R"(
        local cam = GameObject("Main"):AddComponent(Camera)
        cam.gameObject.tag = "MainCamera"
        assert(Camera.main == cam and cam.fieldOfView == 60)
        local s = cam:WorldToScreenPoint(Vector3(0, 0, 10))
        assert(math.abs(s.x - 640) < 1e-3 and math.abs(s.y - 360) < 1e-3 and s.z == 10)
        local w = cam:ScreenToWorldPoint(Vector3(640, 360, 4))
        assert((w - Vector3(0, 0, 4)).magnitude < 1e-4)
        local ray = cam:ScreenPointToRay(Vector2(640, 360))
        assert((ray.direction - Vector3(0, 0, 1)).magnitude < 1e-5)

        local rt = GameObject.Find("Btn").transform          -- 200x100 at the screen centre
        local ok, p = RectTransformUtility.ScreenPointToLocalPointInRectangle(rt, Vector2(700, 380), nil)
        assert(ok and math.abs(p.x - 60) < 1e-3 and math.abs(p.y - 20) < 1e-3)
        assert(RectTransformUtility.RectangleContainsScreenPoint(rt, Vector2(650, 370), nil))
        assert(not RectTransformUtility.RectangleContainsScreenPoint(rt, Vector2(900, 370), nil))
        local canvas = GameObject.Find("Canvas"):GetComponent(Canvas)
        assert(canvas.eventCamera == nil)
        canvas.renderMode = RenderMode.ScreenSpaceCamera
        canvas.worldCamera = cam
        assert(canvas.eventCamera == cam)
        ok, p = RectTransformUtility.ScreenPointToLocalPointInRectangle(rt, Vector2(700, 380), cam)
        assert(ok and math.abs(p.x - 60) < 0.05 and math.abs(p.y - 20) < 0.05)
    )");
}

// Layer, position and destruction take effect on the next query without an engine step; the test
// never advances a frame.
TEST_F(LuaCoreBindingsTest, RaycastsFromLua) {
    // The box is 2 deep around z 10, so its near face is at z 9. The camera's ray starts on the
    // near plane, which shortens the distance by nearClipPlane, and a ray limited to 5 from the
    // origin falls short. Layer 9 answers only to a mask with bit 9 set. The global kept holds a
    // hit whose collider is destroyed; the field then reads as nil instead of raising an error.
    Run(R"(
        local cam = GameObject("Cam"):AddComponent(Camera)
        local target = GameObject("Target")
        target.transform.position = Vector3(0, 0, 10)
        local box = target:AddComponent(BoxCollider)
        box.size = Vector3(2, 2, 2)
        local ok, hit = Physics.Raycast(cam:ScreenPointToRay(Vector2(640, 360)))
        assert(ok and hit.collider == box and hit.transform == target.transform)
        assert(math.abs(hit.distance - (9 - cam.nearClipPlane)) < 1e-4, hit.distance)
        assert((hit.normal - Vector3(0, 0, -1)).magnitude < 1e-5)
        ok, hit = Physics.Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 5)
        assert(not ok and hit == nil)
        target.layer = 9
        assert(not Physics.Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 100, bit.lshift(1, 8)))
        assert(Physics.Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 100, bit.lshift(1, 9)))
        local s = GameObject("S"):AddComponent(SphereCollider)
        s.transform.position = Vector3(0, 0, 20)
        local all = Physics.RaycastAll(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)), 100, Physics.AllLayers)
        assert(#all == 2 and all[1].collider == box and all[2].collider == s)
        kept = all[2]
        Object.DestroyImmediate(s.gameObject)
        assert(kept.collider == nil)
    )");
}

}  // namespace
