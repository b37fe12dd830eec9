// The tutorial masks on a camera-space canvas driven by real pointer events through the event
// system, with their callbacks set from Lua: the hole over a UI element or a world object, its
// frame geometry, following the target, and which clicks reach Lua or the UI below.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/lua/LuaState.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "support/LuaScript.h"
#include "ui/GoHighLightMask.h"
#include "ui/UIHighLightMask.h"
#include "ui/UiHelper.h"

// These four are declared by hand, and SetUp calls them all on the fixture's state before the
// first script runs, since the scripts rely on the bound classes.
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);
void KivLuaBindings_engine_render(Engine::LuaState& lua);
void KivLuaBindings_ui(Engine::LuaState& lua);

namespace {

using namespace Engine;
using Kiv::GoHighLightMask;
using Kiv::UIHighLightMask;

// What lies below the masks: takes every click it is given and writes it down in Lua.
struct ClickRecorder : Behaviour, IPointerClickHandler {
    // Set by SetUp straight after the component is added; the click handler dereferences it
    // unchecked, so it must be in place before the first click.
    LuaState* lua = nullptr;
    void OnPointerClick(PointerEventData&) override {
        // Goes through the Lua function rec from kRecorder, so a click on the object named Below
        // is written as "below Below" in the same ordered list as the mask's own callbacks.
        lua->Call<void>("rec", std::string("below"), gameObject()->name());
    }
};

// Hole rectangles pass through camera conversions, so they are compared to a thousandth.
void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.width, want.width, 1e-3);
    EXPECT_NEAR(got.height, want.height, 1e-3);
}

// rec joins its arguments with spaces into one entry; Take joins the entries with bars and empties
// the list, so each check sees just the calls since the last Take. table.concat accepts only
// strings and numbers, so other values must be turned into text before they reach rec.
const char* kRecorder = R"(
    calls = {}
    function rec(...) calls[#calls + 1] = table.concat({...}, " ") end
    function Take()
        local out = table.concat(calls, "|")
        calls = {}
        return out
    end
)";

// A 1280 by 720 screen; the canvas is shown by an orthographic UI camera at 360 half height, so
// a canvas point sits at its screen pixel less the screen centre (640, 360).
struct HighLightMaskTest : ::testing::Test {
    // Members are destroyed in reverse order, so the Lua state goes last, after the engine and the
    // shared pointers to objects that hold Lua callbacks.
    LuaState lua;
    Runtime engine;
    std::shared_ptr<GameObject> uiCamObject, mainCamObject, canvasObject;
    std::shared_ptr<Camera> uiCamera, mainCamera;
    std::shared_ptr<EventSystem> events;

    void SetUp() override {
        Screen::SetResolution(1280, 720);
        // Input and screen size are global, so they are reset here and again in TearDown to keep
        // one test from affecting the next.
        Input::Reset();
        KivLuaBindings_engine_core(lua);
        KivLuaBindings_engine_ui(lua);
        KivLuaBindings_engine_render(lua);
        KivLuaBindings_ui(lua);
        KivTest::RunLua(lua, kRecorder);
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        mainCamObject = GameObject::Create("MainCamera");
        mainCamera = mainCamObject->AddComponent<Camera>();
        uiCamObject = GameObject::Create("ui_camera");
        uiCamera = uiCamObject->AddComponent<Camera>();
        uiCamera->orthographic = true;
        uiCamera->orthographicSize = 360;
        canvasObject = RectTransform::CreateGameObject("Canvas");
        auto canvas = canvasObject->AddComponent<Canvas>();
        canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
        canvas->set_worldCamera(uiCamera.get());
        canvas->set_planeDistance(100);
        // What lies below the mask: a listener over the whole screen.
        auto below = Stretched("Below");
        // This object joins the canvas before any mask does, so the masks added later lie over it
        // and it gets only the clicks they let pass.
        below->AddComponent<Image>();
        below->AddComponent<ClickRecorder>()->lua = &lua;
    }
    void TearDown() override {
        Screen::Reset();
        Input::Reset();
    }
    // Anchors on the parent's corners with a zero size delta make the rect equal to the parent's,
    // here 1280 by 720 about the centre.
    std::shared_ptr<GameObject> Stretched(const std::string& name) {
        auto go = RectTransform::CreateGameObject(name, canvasObject->transform());
        auto* rt = RectTransform::Of(go.get());
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({1, 1});
        rt->set_sizeDelta({0, 0});
        return go;
    }
    // A 100 by 50 element with its pivot at the top left, placed at canvas point (x, y).
    RectTransform* Target(float x, float y) {
        auto go = RectTransform::CreateGameObject("Target", canvasObject->transform());
        auto* rt = RectTransform::Of(go.get());
        // With both anchors on the canvas centre, the size delta is the size itself and the
        // anchored position is a plain canvas point.
        rt->set_anchorMin({0.5f, 0.5f});
        rt->set_anchorMax({0.5f, 0.5f});
        rt->set_pivot({0, 1});
        rt->set_sizeDelta({100, 50});
        rt->set_anchoredPosition({x, y});
        return rt;
    }
    // Canvas (250, 75) becomes pixel (890, 435), the point the Lua checks spell out. The name is
    // shared with the engine's Screen class, but lookup before :: ignores functions, so
    // Screen::SetResolution in SetUp still finds the class.
    static Vector2 Screen(float canvasX, float canvasY) { return {canvasX + 640, canvasY + 360}; }
    // The press and release share one pointer id and one position, so the event system pairs them
    // into a click; no frame runs in between.
    void Click(const Vector2& at) {
        events->PointerDown(-1, at);
        events->PointerUp(-1, at);
    }
    // The masks draw their mesh and follow their target during a step, so a test must call this
    // after a change before it reads the mesh or the moved hole.
    void Frame() { engine.Step(1.0 / 30); }
    std::string Take() { return lua.Call<std::string>("Take"); }
};

// Adds a mask over the whole canvas and a target whose rect starts at 200..300 by 50..100. The
// target gets no graphic, so clicks on it are decided by the mask and by what lies below.
struct UIMaskTest : HighLightMaskTest {
    std::shared_ptr<UIHighLightMask> mask;
    // Does not own the target; it must not be used once a test has destroyed the target's object.
    RectTransform* target = nullptr;
    // Hides the base version, so that one is called first: the mask and target need its canvas,
    // and the script needs its bindings.
    void SetUp() override {
        HighLightMaskTest::SetUp();
        auto go = Stretched("Mask");
        mask = go->AddComponent<UIHighLightMask>();
        target = Target(200, 100);
        lua.SetGlobal("mask", mask);
        lua.SetGlobal("target", target->gameObject()->shared());
        lua.SetGlobal("uiCam", uiCamera);
        // The counters start at zero before any target is set, so they cover every callback of the
        // test. The assert in onReset also checks that its argument arrives as true.
        KivTest::RunLua(lua, R"(
            changes, resets = 0, 0
            mask.uiCamera = uiCam
            mask.onReset = function(v) assert(v == true); resets = resets + 1 end
        )");
    }
    // Sets the target through the Lua binding, with a callback that counts changes.
    void Highlight() {
        KivTest::RunLua(lua, R"(
            mask:SetTargetRectTransform(target:GetComponent("RectTransform"),
                                        function() changes = changes + 1 end))");
    }
    // Kept apart from SetUp because a mask without onClick takes no clicks, which one test relies
    // on. The event data is recorded only as present or absent.
    void ListenOnMask() {
        KivTest::RunLua(lua, R"(
            mask.onClick = function(o, data) rec("click", o.name, data and "data" or "nil") end
            mask.onPointerDown = function(o) rec("down", o.name) end
            mask.onPointerUp = function(o) rec("up", o.name) end)");
    }
};

TEST_F(UIMaskTest, HoleIsCentredOnTheTargetRectAndFollowsIt) {
    Highlight();
    // Pivot at the top left of (200, 100): the rect spans x 200..300, y 50..100.
    ExpectRect(mask->GetTargetRect(), Rect(200, 50, 100, 50));
    // Both callbacks have already run inside the call that set the target, before any frame.
    EXPECT_EQ(lua.GetGlobal<int>("changes"), 1);
    EXPECT_EQ(lua.GetGlobal<int>("resets"), 1);
    EXPECT_TRUE(mask->mesh().vertices.empty()) << "drawn from the first frame only";
    Frame();
    EXPECT_TRUE(mask->isValid());
    // An unmoved target rebuilds nothing, however many frames pass.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(lua.GetGlobal<int>("resets"), 1);

    // The pivot is the top left corner, so the rect's bottom is -200 - 50 = -250.
    target->set_anchoredPosition({-300, -200});
    Frame();
    ExpectRect(mask->GetTargetRect(), Rect(-300, -250, 100, 50));
    // The pivot stays put and the rect grows downwards: its bottom becomes -200 - 80 = -280 while
    // x remains -300.
    target->set_sizeDelta({40, 80});
    Frame();
    ExpectRect(mask->GetTargetRect(), Rect(-300, -280, 40, 80));
    Frame();
    // Three calls: the setting, the move and the resize. The first frame and the idle frames add
    // none.
    EXPECT_EQ(lua.GetGlobal<int>("changes"), 3);
    EXPECT_EQ(lua.GetGlobal<int>("resets"), 3);
    // Lua compares with plain equality, without the tolerance of ExpectRect.
    KivTest::RunLua(lua, R"(
        local r = mask:GetTargetRect()
        assert(r.x == -300 and r.y == -280 and r.width == 40 and r.height == 80))");
}

TEST_F(UIMaskTest, FrameIsFourBandsAroundTheHole) {
    mask->set_color({0, 0, 0, 0.5f});
    Highlight();
    Frame();
    const auto& m = mask->mesh();
    // Fatal on mismatch, because the loop below indexes all sixteen vertices.
    ASSERT_EQ(m.vertices.size(), 16u);
    // Mask rect -640..640 by -360..360; hole 200..300 by 50..100.
    const float expected[16][2] = {
        {-640, -360}, {-640, 360}, {200, 360}, {200, -360},  // left band
        {200, 100},   {200, 360},  {300, 360}, {300, 100},   // above
        {300, -360},  {300, 360},  {640, 360}, {640, -360},  // right band
        {200, -360},  {200, 50},   {300, 50},  {300, -360},  // below
    };
    // Each band lists its corners as bottom left, top left, top right, bottom right. The side
    // bands take the full height and the other two just the hole's width, so no bands overlap and
    // the half-transparent colour is not laid down twice.
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m.vertices[i].position.x, expected[i][0], 1e-3) << i;
        EXPECT_NEAR(m.vertices[i].position.y, expected[i][1], 1e-3) << i;
        EXPECT_EQ(m.vertices[i].position.z, 0) << i;
        EXPECT_EQ(m.vertices[i].color, Color(0, 0, 0, 0.5f)) << i;
    }
    // Two triangles for each band, the pattern 0 1 2, 2 3 0 shifted by four vertices from band to
    // band.
    const std::vector<int> tris = {0, 1, 2,  2,  3,  0, 4,  5,  6,  6,  7,  4,
                                   8, 9, 10, 10, 11, 8, 12, 13, 14, 14, 15, 12};
    EXPECT_EQ(m.indices, tris);
    KivTest::RunLua(lua, "mask:ClearTargetRectTransform()");
    Frame();
    EXPECT_TRUE(mask->mesh().vertices.empty() && mask->mesh().indices.empty());
}

TEST_F(UIMaskTest, ClicksReachLuaOnlyInsideTheHole) {
    const Vector2 inside = Screen(250, 75), outside = Screen(0, 0);
    Highlight();
    Frame();
    // Without onClick the frame is drawn but takes no click.
    Click(inside);
    Click(outside);
    EXPECT_EQ(Take(), "below Below|below Below");

    ListenOnMask();
    // The rows share one mask and run in order: an empty script keeps the state left by the row
    // before, so the last row still runs with the target cleared.
    struct Case {
        const char* script;
        Vector2 at;
        const char* seen;
    };
    const Case cases[] = {
        {"", outside, ""},  // highlight mode: swallowed by the mask
        {"", inside, "down Mask|up Mask|click Mask data"},
        {"mask:ClearTargetRectTransform()", outside, "below Below"},
        {"", inside, "down Mask|up Mask|click Mask data"},
    };
    for (const Case& c : cases) {
        // After the clear the mask stops swallowing clicks outside, yet the last hole at 200..300
        // by 50..100 still takes its own.
        KivTest::RunLua(lua, c.script);
        Frame();
        Click(c.at);
        EXPECT_EQ(Take(), c.seen) << c.script << " at " << c.at.x << "," << c.at.y;
    }
    EXPECT_FALSE(mask->isValid()) << "no frame outside highlight mode";
    // This runs after the clear, so the raycast is valid only within the last hole. In highlight
    // mode the mask also catches points outside it, as the first row shows.
    KivTest::RunLua(lua, R"(
        assert(mask:IsTargetRectContainsScreenPoint(Vector2(890, 435)))
        assert(not mask:IsTargetRectContainsScreenPoint(Vector2(640, 360)))
        assert(mask:IsRaycastLocationValid(Vector2(890, 435), nil))
        assert(not mask:IsRaycastLocationValid(Vector2(640, 360), uiCam)))");
}

TEST_F(UIMaskTest, InactiveTargetDropsTheFrameUnlessActiveHide) {
    ListenOnMask();
    Highlight();
    Frame();
    // Only the target is switched off; the mask stays active and must notice by itself on the next
    // frame.
    target->gameObject()->SetActive(false);
    Frame();
    EXPECT_FALSE(mask->isValid());
    Click(Screen(0, 0));
    EXPECT_EQ(Take(), "below Below");

    // With this set, an inactive target no longer ends highlight mode, so the frame returns
    // without setting the target again.
    KivTest::RunLua(lua, "mask:SetActiveHide(true)");
    Frame();
    EXPECT_TRUE(mask->isValid());
    target->set_anchoredPosition({0, 0});
    Frame();
    ExpectRect(mask->GetTargetRect(), Rect(0, -50, 100, 50));  // follows the inactive target
    // Two clicks, but one set of calls: canvas (0, 0) is the hole's top left corner and does not
    // count as inside, so the mask swallows it, while (50, -25) is the hole's middle.
    Click(Screen(0, 0));
    Click(Screen(50, -25));
    EXPECT_EQ(Take(), "down Mask|up Mask|click Mask data");
}

TEST_F(UIMaskTest, NullOrDestroyedTargetDrawsNothingAndTakesNoClick) {
    ListenOnMask();
    KivTest::RunLua(lua, "mask:SetTargetRectTransform(nil, nil)");
    // Visible and valid differ: with a nil target the mask stays visible but has no frame to draw.
    EXPECT_TRUE(mask->isVisible());
    Frame();
    EXPECT_FALSE(mask->isValid());
    Click(Screen(0, 0));
    EXPECT_EQ(Take(), "below Below");
    // Setting a nil target does not call onReset.
    EXPECT_EQ(lua.GetGlobal<int>("resets"), 0);

    Highlight();
    Frame();
    EXPECT_TRUE(mask->isValid());
    Engine::DestroyImmediate(target->gameObject());
    Frame();
    EXPECT_FALSE(mask->isValid());
    // This point was inside the hole. Unlike a cleared target, whose last hole still takes clicks,
    // a destroyed one lets them through to the object below.
    Click(Screen(250, 75));
    EXPECT_EQ(Take(), "below Below");
}

TEST_F(UIMaskTest, DestroyingTheMaskDropsItsCallbacks) {
    ListenOnMask();
    Highlight();
    Frame();
    // The fixture's shared pointer keeps the component's memory alive after its object is
    // destroyed, so reading its fields through this pointer is still valid.
    auto* raw = mask.get();
    Engine::DestroyImmediate(mask->gameObject());
    Frame();
    // SetUp assigned onReset and ListenOnMask the other three, so all four were set before the
    // destruction.
    EXPECT_FALSE(raw->onClick || raw->onPointerDown || raw->onPointerUp || raw->onReset);
}

TEST_F(HighLightMaskTest, WorldMaskLetsTheHoleThroughToWhatLiesBelow) {
    auto go = Stretched("GoMask");
    auto mask = go->AddComponent<GoHighLightMask>();
    auto thing = GameObject::Create("Thing");
    // Straight ahead of the main camera: the screen centre, canvas point (0, 0).
    thing->transform()->set_position({0, 0, 50});
    lua.SetGlobal("gomask", mask);
    lua.SetGlobal("thing", thing);
    lua.SetGlobal("uiCam", uiCamera);
    lua.SetGlobal("mainCam", mainCamera);
    // The UI camera is left out here on purpose, and the nil callback shows that a target can be
    // set without one.
    KivTest::RunLua(lua, R"(
        moved = 0
        gomask.mainCamera = mainCam
        gomask:SetTargetTransform(thing.transform, Vector2(80, 40), nil))");
    Frame();
    // No UI camera: nothing is drawn and every click passes.
    EXPECT_FALSE(mask->isValid());
    Click(Screen(0, 0));
    Click(Screen(300, 200));
    EXPECT_EQ(Take(), "below Below|below Below");

    // With both cameras present the hole is known at once: 80 by 40 about canvas (0, 0) gives -40,
    // -20 as its lower left corner.
    KivTest::RunLua(lua, R"(
        gomask.uiCamera = uiCam
        gomask:SetTargetTransform(thing.transform, Vector2(80, 40),
                                  function() moved = moved + 1 end))");
    ExpectRect(mask->GetTargetRect(), Rect(-40, -20, 80, 40));
    Frame();
    EXPECT_TRUE(mask->isValid());
    EXPECT_EQ(mask->mesh().vertices.size(), 16u);
    Click(Screen(0, 0));
    Click(Screen(300, 200));
    EXPECT_EQ(Take(), "below Below") << "only the tap in the hole gets through";

    // The hole follows the object's projection and Lua's size, not the object's size.
    const Vector3 right = mainCamera->WorldToScreenPoint({10, 0, 50});
    thing->transform()->set_position({10, 0, 50});
    // Changing the size and moving the object before one frame leads to a single callback, which
    // keeps the count at three.
    KivTest::RunLua(lua, "gomask.targetSize = Vector2(20, 20)");
    Frame();
    const Rect r = mask->GetTargetRect();
    // Less 640 turns the pixel into a canvas coordinate, and less 10 goes from the centre to the
    // left edge of the 20 wide hole.
    EXPECT_NEAR(r.x, right.x - 640 - 10, 1e-3);
    EXPECT_NEAR(r.y, -10, 1e-3);
    EXPECT_EQ(r.size(), Vector2(20, 20));
    EXPECT_EQ(lua.GetGlobal<int>("moved"), 3) << "set, first frame, move";

    // Cleared: the frame goes, the last hole still lets its clicks through.
    KivTest::RunLua(lua, "gomask:ClearTargetTransform()");
    Frame();
    EXPECT_FALSE(mask->isValid());
    Click(Screen(right.x - 640, 0));
    Click(Screen(0, 200));
    // One click of the two arrives: outside the last hole this mask still swallows clicks after
    // the clear, where UIHighLightMask lets them pass.
    EXPECT_EQ(Take(), "below Below");
}

TEST_F(HighLightMaskTest, GuideListsHoldWhatLuaPutsThere) {
    auto helper = GameObject::Create("Guide")->AddComponent<Kiv::UiHelper>();
    lua.SetGlobal("helper", helper);
    // Lua counts from 1 and the C++ vector from 0, so the first entry here is the one checked at
    // index 0 below.
    KivTest::RunLua(lua, R"(
        helper._guideGoList = {GameObject.Find("Below"), GameObject.Find("Canvas")}
        helper._guideGoKeyList = {"below", "canvas"}
        local l = helper._guideGoList
        assert(#l == 2 and l[2].name == "Canvas" and helper._guideGoKeyList[1] == "below"))");
    ASSERT_EQ(helper->_guideGoList.size(), 2u);
    EXPECT_EQ(helper->_guideGoList[0]->name(), "Below");
}

}  // namespace
