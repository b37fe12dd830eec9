// Util's scene-graph, component, pointer and UI helpers, from C++ and through real Lua scripts:
// name searches on a small hierarchy, components by name, the pointer over the UI in the frame
// a touch ends, screen/UI conversions, layout sizes and the control listeners.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/LuaScript.h"
#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/lua/LuaState.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "support/LuaLogCapture.h"
#include "util/EngineDebugger.h"
#include "util/Util.h"

// These are defined elsewhere at global scope and must be declared there too, before the unnamed
// namespace opens.
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_input(Engine::LuaState& lua);
void KivLuaBindings_engine_render(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);
void KivLuaBindings_util(Engine::LuaState& lua);
void KivLuaBindings_util_scene(Engine::LuaState& lua);

namespace {

using namespace Engine;
using Kiv::Util;

// Stands for the UI layer's shake component: found by its short name, its flag by field name.
class ShakeProbe : public Behaviour {
public:
    // Must match the name given to the registry below. Its last part, UIShake, is the short name
    // by which the component is looked up.
    std::string TypeName() const override { return "KivTest.UIShake"; }
    bool m_isPlay = false;
};
// The constant exists for its initialiser, which registers the type before main runs any test. The
// field is listed under its name because the helper sets it through the registry without knowing
// this class.
const bool kProbeRegistered = [] {
    TypeRegistry::Get()
        .Register<ShakeProbe, Behaviour>("KivTest.UIShake")
        .Field("m_isPlay", &ShakeProbe::m_isPlay);
    return true;
}();

// The Lua state is declared before the engine and so is destroyed after it: listeners that hold
// Lua functions go away while their state still exists.
struct UtilUiHelpersTest : ::testing::Test {
    LuaState lua;
    Runtime engine;
    KivTest::LuaLogCapture log;
    // Kept as a member so that TearDown can hand RemoveDebugger the very object that SetUp added.
    std::shared_ptr<Kiv::EngineDebugger> sink =
        std::make_shared<Kiv::EngineDebugger>(Kiv::LogLevel::All);

    // root
    //   a
    //     x
    //       target      (deeper, under the earlier child: found first)
    //   target
    //   b (inactive)
    //     c
    GameObject *root, *a, *x, *deep, *shallow, *b, *c;

    void SetUp() override {
        // Screen, application and input are static, so a known state is set before each test. The
        // 1280 x 720 size puts the screen centre at (640, 360), on which the pointer and
        // conversion numbers rest.
        Screen::SetResolution(1280, 720);
        Application::Reset();
        Input::Reset();
        // The local shared_ptr ends with the lambda, so the returned raw pointers rely on the
        // engine to keep the objects. They must not be used after a step that destroys their
        // object.
        auto make = [](const std::string& name, GameObject* parent) {
            auto go = GameObject::Create(name);
            if (parent) go->transform()->SetParent(parent->transform(), false);
            return go.get();
        };
        root = make("root", nullptr);
        a = make("a", root);
        x = make("x", a);
        deep = make("target", x);
        shallow = make("target", root);
        b = make("b", root);
        c = make("c", b);
        // Switched off after its child is attached; c itself is not switched off and is inactive
        // only through its parent. The layer and component tests depend on this.
        b->SetActive(false);
        KivLuaBindings_engine_core(lua);
        KivLuaBindings_engine_input(lua);
        KivLuaBindings_engine_render(lua);
        KivLuaBindings_engine_ui(lua);
        KivLuaBindings_util(lua);
        KivLuaBindings_util_scene(lua);
        Kiv::Debugger::AddDebugger(sink);
    }
    // Hooks that other layers install at start-up stay for the next test.
    Kiv::UtilHost savedHost = Kiv::Util::host();
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(sink);
        Input::Reset();
        Application::Reset();
        Util::host() = savedHost;
    }
    void Run(const std::string& code) { KivTest::RunLua(lua, code); }
    std::string ErrorOf(const std::string& code) { return KivTest::LuaErrorOf(lua, code); }
};

TEST_F(UtilUiHelpersTest, NameSearchesAndPaths) {
    // The search goes down a whole branch before it turns to the next child, so root/a/x/target
    // wins over root/target although the latter is nearer.
    EXPECT_EQ(Util::ChildRecursion(root, "target"), deep);
    EXPECT_EQ(Util::ChildRecursion(root, "root"), nullptr);  // the object itself is not compared
    // Unlike ChildRecursion, this search compares the starting object too.
    EXPECT_EQ(Util::FindRecursivity(root->transform(), "root"), root->transform());
    EXPECT_EQ(Util::SearchChildByName(root->transform(), "target"), deep->transform());
    EXPECT_EQ(Util::FindTransformByName(root->transform(), "c"), c->transform());  // inactive too
    EXPECT_EQ(Util::FindRecursivity(root->transform(), "none"), nullptr);
    EXPECT_EQ(Util::GetGameObjectAbsPath(root), "root");
    EXPECT_EQ(Util::GetGameObjectAbsPath(deep), "root/a/x/target");
    EXPECT_EQ(Util::Child(root, "a/x"), x);
    EXPECT_EQ(Util::Child(root->transform(), "a/y"), nullptr);
    // The path starts at the parent of the given object: from a it goes up to root and then down
    // b/c. An object without a parent has nowhere to start and throws.
    EXPECT_EQ(Util::Peer(a, "b/c"), c);
    EXPECT_THROW(Util::Peer(root, "a"), std::invalid_argument);  // no parent
    EXPECT_THROW(Util::Child(static_cast<GameObject*>(nullptr), "a"), std::invalid_argument);
    // Get returns null for a null object where Child throws, so callers of Get must test the
    // result.
    EXPECT_EQ(Util::Get<Transform>(static_cast<GameObject*>(nullptr), "a"), nullptr);
    EXPECT_EQ(Util::Get<Transform>(root, "a/x"), x->transform());
    EXPECT_EQ(Util::Get<Image>(root->transform(), "a/x"), nullptr);
    // The cast picks the overload that takes a component. That one throws when the path leads
    // nowhere, while a path that exists but lacks the wanted component gives null, as on the line
    // before.
    EXPECT_THROW(Util::Get<Transform>(static_cast<Component*>(root->transform()), "nope"),
                 std::invalid_argument);

    // Every (Clone) is cut wherever it stands and nothing else is trimmed, so "Tree (Clone) 2"
    // keeps the spaces on both sides of the cut.
    for (auto [in, out] :
         std::vector<std::pair<std::string, std::string>>{{"Tree(Clone)", "Tree"},
                                                          {"Tree(Clone)(Clone)", "Tree"},
                                                          {"(Clone)Tree", "Tree"},
                                                          {"Tree (Clone) 2", "Tree  2"},
                                                          {"Tree", "Tree"},
                                                          {"", ""}}) {
        EXPECT_EQ(Util::GetAdjustPrefabName(in), out) << in;
    }

    Util::SetObjectLayer(root, 5);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(deep->layer(), 5);
    EXPECT_EQ(b->layer(), 0);  // inactive: keeps its layer, and so do its children
    EXPECT_EQ(c->layer(), 0);

    // The tag is looked for on the node itself and then upwards, so x and target below it match,
    // but the parent a does not.
    x->set_tag("BottomQuad");
    EXPECT_TRUE(Util::IsNodeBottomQuad(deep->transform()));
    EXPECT_TRUE(Util::IsNodeBottomQuad(x->transform()));
    EXPECT_FALSE(Util::IsNodeBottomQuad(a->transform()));

    // An effect goes under the joint with its local pose, not its world one.
    auto effect = GameObject::Create("fx");
    // Moving a puts the joint x at world x = 100. Had the effect kept its world position when
    // attached, its local x would be 1 - 100 = -99 instead of 1.
    a->transform()->set_position({100, 0, 0});
    effect->transform()->set_localPosition({1, 2, 3});
    EXPECT_TRUE(Util::AttachEffect(root, effect.get(), "x"));
    EXPECT_EQ(effect->transform()->parent(), x->transform());
    EXPECT_EQ(effect->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_FALSE(Util::AttachEffect(root, effect.get(), "gua_missing"));
    EXPECT_EQ(log.Count("attach joint gua_missing doesn't exist in this gameobject root"), 1);

    // A null transform is accepted and does nothing. For the real one the count is read after a
    // step, since destroyed objects may last until the frame ends.
    Util::ClearChild(nullptr);
    Util::ClearChild(root->transform());
    engine.Step(0.02);
    EXPECT_EQ(root->transform()->childCount(), 0);
}

TEST_F(UtilUiHelpersTest, ComponentsByNameAndRemoval) {
    auto img = Util::AddComponent(deep, "Image");
    ASSERT_TRUE(img);
    // The full name finds the component added under the short name, and CreateComponent returns
    // that one instead of adding another.
    EXPECT_EQ(Util::CreateComponent(deep, "Engine.Image"), img);  // existing one
    EXPECT_EQ(Util::GetComponent(root, "Image"), nullptr);
    EXPECT_EQ(Util::GetComponentInChildren(root, "Image"), img);
    // This image sits under the inactive b. Once x is switched off as well, neither image in the
    // tree is active and the search gives null.
    Util::AddComponent(c, "Image");
    x->SetActive(false);
    EXPECT_EQ(Util::GetComponentInChildren(root, "Image"), nullptr);  // active ones only
    x->SetActive(true);

    Util::AddComponent(deep, "Image");
    // Graphic is a base type of Image, so clearing by that name removes the images too, while the
    // transform stays.
    Util::ClearComponents(deep, "Graphic");  // at once, every one of the type
    EXPECT_EQ(deep->GetComponents<Image>().size(), 0u);
    EXPECT_TRUE(deep->transform());

    Util::AddComponent<Image>(deep);
    // A delay of 0 removes the component within the call. Any positive delay, however short,
    // leaves it in place until the engine has stepped past it.
    Util::RemoveComponent<Image>(deep, 0);
    EXPECT_EQ(deep->GetComponent<Image>(), nullptr);
    Util::AddComponent<Image>(deep);
    Util::RemoveComponent<Image>(deep, 0.0001f);
    EXPECT_NE(deep->GetComponent<Image>(), nullptr);  // after the delay, not at once
    engine.Step(0.02);
    engine.Step(0.02);
    EXPECT_EQ(deep->GetComponent<Image>(), nullptr);
    Util::RemoveComponent<Image>(deep, 1);  // none left: nothing to do

    // The object lives until the frame ends, so x may still be read on the next line. After the
    // step the pointer is no longer valid, and the check searches from root instead.
    Util::DestroyGameObject(x);
    EXPECT_FALSE(x->IsDestroyed());
    engine.Step(0.02);
    EXPECT_EQ(root->transform()->Find("a/x"), nullptr);
}

class UtilPointerTest : public UtilUiHelpersTest {
protected:
    EventSystem* events = nullptr;
    GameObject* panel = nullptr;
    // The base set-up goes first because it fixes the screen size in which the canvas centres the
    // panel. The panel's image is the one graphic on the canvas, so a hit can name nothing else.
    void SetUp() override {
        UtilUiHelpersTest::SetUp();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>().get();
        auto canvas = RectTransform::CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        auto p = RectTransform::CreateGameObject("Panel", canvas->transform());
        RectTransform::Of(p.get())->set_sizeDelta({200, 100});  // centred: 540..740, 310..410
        p->AddComponent<Image>();
        panel = p.get();
    }
    // The finger id 4 is the one the tests pass to the event system, so both sides speak of the
    // same touch.
    static Touch At(float x, float y, TouchPhase phase) {
        Touch t;
        t.fingerId = 4;
        t.position = {x, y};
        t.phase = phase;
        return t;
    }
};

TEST_F(UtilPointerTest, OverUiForTheMouseAndForTouches) {
    EXPECT_FALSE(Util::IsOverUI());  // the mouse was never seen
    // The id -1 stands for the mouse. The point (600, 360) lies inside the panel and (100, 100)
    // outside.
    events->PointerMove(-1, {600, 360});
    EXPECT_TRUE(Util::IsOverUI());
    events->PointerMove(-1, {100, 100});
    EXPECT_FALSE(Util::IsOverUI());

    // A touch held over the panel.
    Input::SetTouches({At(600, 360, TouchPhase::Began)});
    events->PointerDown(4, {600, 360});
    EXPECT_TRUE(Util::IsOverUI());
    // The frame it ends, the event system has let it go: the last position still counts.
    events->PointerUp(4, {600, 360});
    EXPECT_FALSE(events->IsPointerOverGameObject(4));
    Input::SetTouches({At(600, 360, TouchPhase::Ended)});
    EXPECT_TRUE(Util::IsOverUI());
    // With the finger released, the helper tests the touch position itself. It leaves the position
    // and the hits in static members, which shows that this path was taken and not the event
    // system's own answer.
    EXPECT_EQ(Util::bufVec, Vector2(600, 360));
    ASSERT_EQ(Util::results.size(), 1u);
    EXPECT_EQ(Util::results[0].gameObject, panel);
    // A cancelled touch also goes by its last position, and (10, 10) is off the panel.
    Input::SetTouches({At(10, 10, TouchPhase::Canceled)});
    EXPECT_FALSE(Util::IsOverUI());

    // Off the phone the mouse decides, touches or not.
    Application::SetPlatform(RuntimePlatform::WindowsPlayer);
    Input::SetTouches({At(600, 360, TouchPhase::Ended)});
    EXPECT_FALSE(Util::IsOverUI());
    Application::Reset();

    // Destroyed at once and not at the end of the frame, so the next call already finds no event
    // system. The events pointer must not be used after this.
    DestroyImmediate(events->gameObject());
    EXPECT_FALSE(Util::IsOverUI());  // no event system
}

TEST_F(UtilPointerTest, ConversionsLayoutAndListenersFromLua) {
    // The panel's centre is at (640, 360), so the screen point (700, 380) is (60, 20) in its own
    // space, and without a camera the world point equals the screen point. The new camera looks
    // along +z from the origin, so a point straight ahead lands in the screen centre. A bare
    // layout element changes nothing: its unset values count as 0.
    Run(R"lua(
        local panel = GameObject.Find("Panel")
        local rt = Util.GetRectTransform(panel.transform)
        assert(rt == panel.transform and Util.GetRectTransform(GameObject("plain").transform) == nil)
        local p = Util.ScreenPointToLocalPointInRectangle(rt, Vector2(700, 380), nil)
        assert(math.abs(p.x - 60) < 1e-3 and math.abs(p.y - 20) < 1e-3)
        local w = Util.ScreenPointToWorldPointInRectangle(rt, Vector2(700, 380), nil)
        assert(math.abs(w.x - 700) < 1e-3 and math.abs(w.y - 380) < 1e-3)
        -- edge-on, the screen ray never meets the plane: (0, 0)
        rt.localEulerAngles = Vector3(0, 90, 0)
        p = Util.ScreenPointToLocalPointInRectangle(rt, Vector2(700, 380), nil)
        assert(p.x == 0 and p.y == 0)
        rt.localEulerAngles = Vector3(0, 0, 0)

        local cam = GameObject("Cam"):AddComponent(Camera)
        local s = Util.WorldToScreenPoint(cam, Vector3(0, 0, 5))
        assert(math.abs(s.x - 640) < 1e-3 and math.abs(s.y - 360) < 1e-3)
        s = Util.WorldToScreenPoint(nil, Vector3(3, 4, 5))
        assert(s.x == 3 and s.y == 4)

        -- layout sizes: a layout element over the image; the minimum bounds the preferred size
        assert(Util.GetLayoutPreferredWidth(rt) == 0 and Util.GetLayoutFlexibleWidth(rt) == 0)
        local le = panel:AddComponent("LayoutElement")
        assert(Util.GetLayoutPreferredWidth(panel.transform) == 0)
    )lua");
    auto* le = panel->GetComponent<LayoutElement>().get();
    // The width is given a minimum above the preferred size and the height one below it, so both
    // outcomes show: max(150, 120) = 150 and max(10, 30) = 30. The flexible width is left unset
    // and must read as 0.
    le->preferredWidthValue = 120;
    le->minWidthValue = 150;
    le->flexibleHeightValue = 2;
    le->minHeightValue = 10;
    le->preferredHeightValue = 30;
    // The toggle changes three times but its listener is called for the first change alone. The
    // slider is set three times, and the repeated 0.5 is no change, which leaves two calls. Its
    // listener gets no value, so scripts must read the slider; argc starts at -1 so that 0 proves
    // a call took place.
    Run(R"lua(
        local t = GameObject.Find("Panel").transform
        assert(Util.GetLayoutPreferredWidth(t) == 150 and Util.GetLayoutMinWidth(t) == 150)
        assert(Util.GetLayoutPreferredHeight(t) == 30 and Util.GetLayoutMinHeight(t) == 10)
        assert(Util.GetLayoutFlexibleHeight(t) == 2 and Util.GetLayoutFlexibleWidth(t) == 0)
        assert(Util.GetLayoutPreferredWidth(GameObject("plain2").transform) == 0)

        -- the toggle listener fires once, on the first change, with the state
        local tog = GameObject("T"):AddComponent(Toggle)
        local calls = {}
        Util.AddToggleListener(tog, function(on) calls[#calls + 1] = on end)
        tog.isOn = true; tog.isOn = false; tog.isOn = true
        assert(#calls == 1 and calls[1] == true)

        local slider = GameObject("S"):AddComponent(Slider)
        local n, argc = 0, -1
        Util.SliderOnChangeListener(slider, function(...) n = n + 1; argc = select("#", ...) end)
        slider.value = 0.5; slider.value = 0.5; slider.value = 0.7
        assert(n == 2 and argc == 0, n)

        -- the shake component by name: its play flag and its enabled state
        Util.SetUIShakePlay(GameObject("noShake"), true)   -- none: nothing happens
    )lua");
    // Added from C++, then reached from Lua through its name alone. Play flag and enabled state
    // are set to opposite values to show that each call changes just its own one.
    auto shake = panel->AddComponent<ShakeProbe>();
    Run(R"lua(
        local panel = GameObject.Find("Panel")
        Util.SetUIShakePlay(panel, true)
        Util.SetUIShakeEnabled(panel, false)
        assert(Util.GetAdjustPrefabName("Box(Clone)") == "Box" and Util.cloneStr == "(Clone)")
        assert(Util.ChildRecursion(GameObject.Find("root"), "target").transform.parent.name == "x")
        assert(Util.GetComponent(panel, Image) == Util.GetComponent(panel, "Image"))
        assert(Util.GetGuideInfoGameObject("g1") == nil)
    )lua");
    EXPECT_TRUE(shake->m_isPlay);
    EXPECT_FALSE(shake->enabled());

    // Wrong arguments end as Lua errors with a readable text, so a script can catch them; the
    // first two are the cases that throw std::invalid_argument when called from C++.
    EXPECT_NE(ErrorOf("Util.Child(nil, 'a')").find("null object"), std::string::npos);
    EXPECT_NE(ErrorOf("Util.Peer(GameObject.Find('root'), 'a')").find("no parent"),
              std::string::npos);
    EXPECT_NE(ErrorOf("Util.AddComponent(GameObject.Find('root'), {})").find("component type"),
              std::string::npos);

    // Before this hook is set, the same lookup gave nil. The lambda uses the fixture's panel, so
    // it must not outlive the test; TearDown replaces it with the saved hooks.
    Util::host().guideGameObject = [&](const std::string& name) {
        return name == "g1" ? panel->shared() : nullptr;
    };
    Run("assert(Util.GetGuideInfoGameObject('g1') == GameObject.Find('Panel'))");
}

}  // namespace
