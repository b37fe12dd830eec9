// Real Lua scripts drive the camera components, the model and screen effects and the grid mesh
// through their Lua faces, as the game's scripts do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaState.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "support/LuaLogCapture.h"

// These are declared by hand and must stay at global scope: inside the unnamed namespace they
// would be different functions, and the link would fail.
void KivLuaBindings_engine_assets(Engine::LuaState& lua);
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_math(Engine::LuaState& lua);
void KivLuaBindings_engine_render(Engine::LuaState& lua);
void KivLuaBindings_view(Engine::LuaState& lua);

namespace {

using namespace Engine;

// The Lua state is declared last and so is destroyed first, before the log capture and the engine
// whose objects its scripts hold.
struct CameraEffectsLuaTest : ::testing::Test {
    Runtime engine;
    KivTest::LuaLogCapture log;
    LuaState lua;
    // The bindings are registered into a new state for each test, before any script runs, since
    // the scripts use the bound classes as globals. The fixed screen size and the emptied blit
    // list give the rendering checks a known start.
    void SetUp() override {
        KivLuaBindings_engine_assets(lua);
        KivLuaBindings_engine_core(lua);
        KivLuaBindings_engine_math(lua);
        KivLuaBindings_engine_render(lua);
        KivLuaBindings_view(lua);
        Screen::SetResolution(1280, 720);
        Graphics::Reset();
    }
    // Fog and the blit list are static and would otherwise carry over into the next test.
    void TearDown() override {
        RenderSettings::fog = false;
        Graphics::Reset();
    }
    // The suffix turns any Lua value into a real boolean, so nil reads as false and an object as
    // true. The brackets keep an "or" in the expression from mixing with it. The text runs as its
    // own chunk, so it sees a script's globals but not its locals.
    bool Global(const std::string& expr) {
        return lua.Eval<bool>("return (" + expr + ") and true or false");
    }
};

TEST_F(CameraEffectsLuaTest, FlightsShakesAndFollowFromLua) {
    // What the later checks read, such as done, to and follower, is left global on purpose.
    // Failures inside the script are caught by its own asserts.
    lua.DoString(R"lua(
        from = GameObject("from"):AddComponent(Camera)
        to = GameObject("to"):AddComponent(Camera)
        to.transform.position = Vector3.New(10, 0, 0)
        to.fieldOfView = 30
        mover = GameObject("mover"):AddComponent(CameraMove)
        mover:Init()
        mover.fromCamera = from
        mover.toCamera = to
        mover.duation = 0.5
        done = 0
        mover.finished = function() done = done + 1 end
        mover:StartMove()
        assert(not from.enabled and to.enabled and to.transform.position.x == 0)

        anim = from.gameObject:AddComponent(CameraMoveAnimate)
        anim.targetPosition = Vector3.New(0, 3, 0)
        anim.targetFieldOfView = 10
        ended = -1
        anim:SetAnimateEndBack(function(...) ended = select("#", ...) end)
        anim:StartAnimate(0)
        assert(ended == 0 and not anim.IsStartAnimate and from.fieldOfView == 10)

        caller = CamEventCaller.Get(GameObject("model"))
        shakes = {}
        caller.shakeMethod = function(id) shakes[#shakes + 1] = id end
        caller.shakeByBuildingMethod = function(b, level) shakes[#shakes + 1] = b .. ":" .. level end
        caller:CallCamShake(0)
        caller:CallCamShake(4)
        caller:CallCamShakeByBuilding("2001", 2)
        assert(#shakes == 2 and shakes[1] == 4 and shakes[2] == "2001:2")

        follower = GameObject("ui"):AddComponent(Camera)
        follow = follower.gameObject:AddComponent(CameraParamFollow)
        follow.m_camera = to
    )lua");
    // Two quarter steps complete the 0.5 s flight. The follower then shows 30, the field of view
    // that the target camera has at the end.
    engine.Step(0.25);
    engine.Step(0.25);
    EXPECT_TRUE(Global("done == 1"));
    EXPECT_TRUE(Global("to.transform.position.x == 10 and follower.fieldOfView == 30"));
}

TEST_F(CameraEffectsLuaTest, FadeBlurGradingWatchdogGridAndFog) {
    auto model = GameObject::Create("model");
    auto r = model->AddComponent<MeshRenderer>();
    auto m = std::make_shared<Material>();
    m->SetColor("_Color", {1, 1, 1, 1});
    r->sharedMaterials = {m};
    auto grid = GameObject::Create("grid");
    grid->AddComponent<MeshFilter>();
    grid->AddComponent<MeshRenderer>();
    // The shaders must exist before the script runs, because it looks them up by name with
    // Shader.Find.
    auto blurShader = std::make_shared<Shader>("Kiv/Test/LuaBlur");
    auto gradeShader = std::make_shared<Shader>("Kiv/Test/LuaGrade");
    // The fade callback adds 1 plus its number of arguments, so a final 1 proves one call with
    // none: a second call or an extra argument would make it 2.
    lua.DoString(R"lua(
        local model = GameObject.Find("model")
        fade = model:AddComponent(TransparentObject)
        fade.NotchangeMat = true
        fade.m_AniCurve = AnimationCurve.Linear(0, 0, 1, 1)
        assert(fade.m_AniCurve:Evaluate(0.5) == 0.5)
        faded = 0
        fade:Play(function(...) faded = faded + 1 + select("#", ...) end)
        assert(fade:IsPlaying())

        cam = GameObject("cam"):AddComponent(Camera)
        blur = cam.gameObject:AddComponent(GaussianBlur)
        assert(blur.material == nil and blur.iterations == 3 and blur.downSample == 2)
        blur.shader = Shader.Find("Kiv/Test/LuaBlur")
        blur.iterations = 1
        grade = cam.gameObject:AddComponent(ScenePostEffect)
        grade.hue = 180
        grade.scenePostShader = Shader.Find("Kiv/Test/LuaGrade")
        check = cam.gameObject:AddComponent(RenderTextureCheck)
        asks = 0
        check:SetCreateCallback(function() asks = asks + 1 end)
        fog = cam.gameObject:AddComponent(FogController)
        fog.isEnable = true

        local grid = GameObject.Find("grid"):AddComponent(SceneGrid)
        grid:BuildMesh({1, 0, 1, 0}, 2, 2)
    )lua");
    // Four steps make one second, the length of the linear curve, so the fade ends on the last of
    // them. The render texture check asks once per step, hence asks == 4.
    for (int i = 0; i < 4; ++i) engine.Step(0.25);
    EXPECT_TRUE(Global("faded == 1 and not fade:IsPlaying()"));
    EXPECT_FLOAT_EQ(r->sharedMaterials[0]->GetColor("_Color")[3], 0);  // its own copy faded
    // The original material keeps its alpha of 1: the fade must not change a material that other
    // renderers may share.
    EXPECT_FLOAT_EQ(m->GetColor("_Color")[3], 1);
    EXPECT_TRUE(Global("asks == 4 and grade:CheckResources() and blur.material ~= nil"));

    auto cam = GameObject::Find("cam")->GetComponent<Camera>();
    cam->Render();
    // The blur (down, two passes, up), then the grading from its output.
    const auto& b = Graphics::blits();
    // One iteration of blur makes 1 + 2 + 1 = 4 blits and the grading adds the fifth, so the
    // grading is b[4]. The blur was added to the camera first and therefore runs first.
    ASSERT_EQ(b.size(), 5u);
    // The hue is given in degrees and passed on as a fraction of the circle: 180 / 360 = 0.5.
    EXPECT_FLOAT_EQ(b[4].floats.at("_Hue"), 0.5f);
    EXPECT_EQ(b[4].source, b[3].destination);
    EXPECT_FALSE(RenderSettings::fog);  // only while that camera rendered

    auto mesh = grid->GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_TRUE(mesh);
    // Two of the four cells are set, and each gets four vertices of its own: 2 x 4 = 8. Cells
    // holding 0 add nothing.
    EXPECT_EQ(mesh->vertices.size(), 8u);
}

}  // namespace
