// A character's four-light rig: its defaults, its round trip through the character materials,
// and its shadow maps rendered once per frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "view/CharacterLighting.h"
#include "view/PlaneShadowCaster.h"
#include "view/RendererHook.h"

namespace {

using namespace Engine;
using Kiv::CharacterLighting;
using Kiv::LightingType;
using Kiv::ShadowQuality;

// The shader name is what makes saving treat the material as a character's, and _CastShadows
// decides whether its slot is drawn into the shadow map.
std::shared_ptr<Material> CharacterMat(bool castShadows = true) {
    auto m = std::make_shared<Material>();
    m->shaderName = CharacterLighting::kCharacterShader;
    m->SetFloat("_CastShadows", castShadows ? 1.f : 0.f);
    return m;
}

// CharacterLighting keeps shared state, such as the running shadow map number, so SetUp resets it
// along with the graphics log; otherwise one test's numbering would leak into the next.
struct CharacterLightingTest : ::testing::Test {
    Runtime engine;
    void SetUp() override {
        Graphics::Reset();
        CharacterLighting::ResetShared();
    }
    void TearDown() override { Graphics::Reset(); }

    // A character at `at` with one body renderer whose box runs from (-1, 0, -1) to (1, 2, 1)
    // around the character.
    std::shared_ptr<GameObject> Character(std::vector<std::shared_ptr<Material>> mats,
                                          Vector3 at = {}) {
        auto root = GameObject::Create("hero");
        root->transform()->set_position(at);
        auto body = GameObject::Create("body");
        // With false the body keeps its local pose, so it sits at the character's position instead
        // of staying at the world origin.
        body->transform()->SetParent(root->transform(), false);
        auto r = body->AddComponent<Renderer>();
        r->sharedMaterials = std::move(mats);
        // Bounds takes a centre and a full size: (0, 1, 0) with size 2 spans -1..1 in x and z and
        // 0..2 in y.
        r->bounds = Bounds(Vector3(0, 1, 0), Vector3(2, 2, 2));
        return root;
    }
    void NextFrame() { engine.Step(1.0 / 30); }
    static std::shared_ptr<Renderer> Body(GameObject& root) {
        return root.GetComponentsInChildren<Renderer>().front();
    }
};

TEST_F(CharacterLightingTest, NewRigPlacesFourLightsAtTheCornersAndHooksTheRenderers) {
    auto root = Character({CharacterMat()}, {10, 0, 5});
    auto rig = root->AddComponent<CharacterLighting>();
    ASSERT_TRUE(rig->initialized);
    // Bounds (9, 0, 4)..(11, 2, 6) relative to the character at (10, 0, 5).
    struct Want {
        float x, y;
        Vector3 euler;
        bool enabled;
    } want[] = {{-1, 2, {30, 150, 0}, true},
                {1, 2, {30, 210, 0}, true},
                {-1, 0, {-30, 150, 0}, false},
                {1, 0, {-30, 210, 0}, false}};
    // Light 0 sits at the left top corner: x = 9 - 10 = -1, y = 2 - 0 = 2, z = 6 - 5 = 1. The
    // others mirror it in x or y and share that z. The yaws 150 and 210 lie 30 degrees either side
    // of 180, and a positive pitch points down, so the lights aim inwards at the character. Only
    // the upper pair starts switched on.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& l = rig->lights[i];
        EXPECT_FLOAT_EQ(l.position.x, want[i].x);
        EXPECT_FLOAT_EQ(l.position.y, want[i].y);
        EXPECT_FLOAT_EQ(l.position.z, 1);
        EXPECT_EQ(l.rotation, want[i].euler);
        EXPECT_EQ(l.enabled, want[i].enabled);
        EXPECT_EQ(l.type, LightingType::Directional);
        EXPECT_EQ(l.shadowQuality, ShadowQuality::Middle);
    }
    auto hook = Body(*root)->gameObject()->GetComponent<Kiv::RendererHook>();
    ASSERT_TRUE(hook);
    EXPECT_EQ(hook->characterLighting(), rig.get());
    EXPECT_TRUE(hook->hidden);
    // Collecting again reuses the hook.
    rig->RefreshRenderers();
    EXPECT_EQ(Body(*root)->gameObject()->GetComponents<Kiv::RendererHook>().size(), 1u);
}

TEST_F(CharacterLightingTest, RigTravelsWithItsMaterials) {
    auto shared = CharacterMat();
    auto other = std::make_shared<Material>();
    other->shaderName = "Kiv/Proj/Other";
    auto first = Character({shared, other});
    auto rig = first->AddComponent<CharacterLighting>();
    // In a new rig light 2 is off, directional and of Middle quality, so the changed values cannot
    // turn up in the copy by default.
    auto& l = rig->lights[2];
    l.enabled = true;
    l.type = LightingType::Point;
    l.position = {1, 2, 3};
    l.rotation = {10, 20, 30};
    l.color = {0.5f, 0.25f, 0.125f, 1};
    l.intensity = 2.5f;
    l.range = 7;
    l.shadowQuality = ShadowQuality::High;
    l.shadowParams = {0.01f, 0.5f, 2, 3};
    rig->lights[1].enabled = false;
    rig->ambientColor = {0.1f, 0.2f, 0.3f, 1};
    ASSERT_TRUE(rig->SaveLightingInfoToMaterials());
    EXPECT_EQ(shared->GetInt("LightInitialized"), 1);
    // The quality is stored as its map size, 1536 for High, and the light's index is the suffix of
    // the property name.
    EXPECT_EQ(shared->GetInt("LightShadowQuality2"), 1536);
    EXPECT_EQ(shared->GetVector("LightPosition2"), Vector4(1, 2, 3, 0));
    EXPECT_FALSE(other->HasProperty("LightInitialized"));

    // A second model made from the same materials comes up with the saved rig.
    auto second = Character({other, shared});
    // Adding the component is enough to load the rig; the test makes no explicit load call. The
    // materials are in the opposite order here, so the search has to get past a first slot that
    // carries no rig.
    auto copy = second->AddComponent<CharacterLighting>();
    const auto& c = copy->lights[2];
    EXPECT_TRUE(c.enabled);
    EXPECT_EQ(c.type, LightingType::Point);
    EXPECT_EQ(c.position, Vector3(1, 2, 3));
    EXPECT_EQ(c.rotation, Vector3(10, 20, 30));
    EXPECT_FLOAT_EQ(c.color.g, 0.25f);
    EXPECT_FLOAT_EQ(c.intensity, 2.5f);
    EXPECT_FLOAT_EQ(c.range, 7);
    EXPECT_EQ(c.shadowQuality, ShadowQuality::High);
    EXPECT_EQ(c.shadowParams, Vector4(0.01f, 0.5f, 2, 3));
    EXPECT_TRUE(copy->lights[0].enabled);
    // Light 1 is on in a new rig, so finding it off shows that a saved false is loaded too, not
    // just the lights that are on.
    EXPECT_FALSE(copy->lights[1].enabled);
    EXPECT_FLOAT_EQ(copy->ambientColor.b, 0.3f);
}

TEST_F(CharacterLightingTest, AmbientColourIsTakenOnlyOverTheDefault) {
    const Color mine{0.9f, 0.1f, 0.1f, 1}, theirs{0.1f, 0.9f, 0.1f, 1};
    // The material's colour is taken when the rig still has the default and the material has
    // something else. A colour set on the rig wins, and two defaults leave nothing to load, so the
    // load reports false in both of those cases.
    const Color def = CharacterLighting::defaultAmbientColor;
    struct Case {
        const char* name;
        Color rig, material, result;
        bool loaded;
    } cases[] = {
        {"default rig takes the material's", def, theirs, theirs, true},
        {"own colour is kept", mine, theirs, mine, false},
        {"material at the default changes nothing", def, def, def, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto mat = CharacterMat();
        mat->SetInt("LightInitialized", 1);
        mat->SetColor("AmbientColor", {k.material.r, k.material.g, k.material.b, k.material.a});
        auto root = Character({mat});
        // On an inactive object the new component does not load by itself. That leaves time to
        // collect the renderers by hand and set the rig's colour before the one load being tested.
        root->SetActive(false);
        auto rig = root->AddComponent<CharacterLighting>();
        rig->RefreshRenderers();
        rig->ambientColor = k.rig;
        EXPECT_EQ(rig->LoadLightingInfoFromMaterial(), k.loaded);
        EXPECT_FLOAT_EQ(rig->ambientColor.r, k.result.r);
        EXPECT_FLOAT_EQ(rig->ambientColor.g, k.result.g);
    }
}

TEST_F(CharacterLightingTest, MaterialsWithoutTheRigLeaveItsValues) {
    auto plain = CharacterMat();  // character shader, never saved into
    auto root = Character({plain});
    auto rig = root->AddComponent<CharacterLighting>();
    // The character shader alone is not enough to load from: without a saved rig in the material
    // the load reports false and the defaults stay.
    EXPECT_TRUE(rig->lights[0].enabled);
    EXPECT_EQ(rig->lights[0].shadowQuality, ShadowQuality::Middle);
    EXPECT_FALSE(rig->LoadLightingInfoFromMaterial());

    // Saving needs collected renderers: a rig that never came alive has none.
    auto asleep = Character({CharacterMat()});
    asleep->SetActive(false);
    auto idle = asleep->AddComponent<CharacterLighting>();
    EXPECT_FALSE(idle->SaveLightingInfoToMaterials());
}

TEST_F(CharacterLightingTest, ShadowedDirectionalAndPointLightRenderOneMap) {
    auto mat = CharacterMat();
    auto root = Character({mat});
    auto rig = root->AddComponent<CharacterLighting>();
    // Both upper lights are enabled with Middle quality, so the type is what separates them: the
    // point light gets no map and answers with a null texture and the identity matrix.
    rig->lights[1].type = LightingType::Point;
    ASSERT_TRUE(rig->SaveLightingInfoToMaterials());
    NextFrame();
    rig->RenderShadows({mat});

    EXPECT_EQ(rig->shadowedLighting(), 1);
    auto map = rig->GetShadowMap(rig->lights[0]);
    ASSERT_TRUE(map);
    // Middle quality means a map of 1024 by 1024.
    EXPECT_EQ(map->width(), 1024);
    EXPECT_EQ(map->height(), 1024);
    EXPECT_EQ(map->depth(), 24);
    EXPECT_EQ(map->format(), RenderTextureFormat::ARGB32);
    EXPECT_EQ(map->filterMode, FilterMode::Point);
    EXPECT_FALSE(rig->GetShadowMap(rig->lights[1]));
    EXPECT_EQ(rig->GetShadowMatrix(rig->lights[1]), Matrix4x4::identity());
    // The suffix of the global names is the map's number within the frame, not the light's index.
    // They agree here because light 0 has the first map.
    EXPECT_EQ(Graphics::GetGlobalTexture("_cShadowMap_0"), map);
    EXPECT_EQ(Graphics::GetGlobalMatrix("_cShadowMapVP_0"), rig->GetShadowMatrix(rig->lights[0]));
    EXPECT_FALSE(Graphics::GetGlobalTexture("_cShadowMap_1"));
    ASSERT_TRUE(rig->commandBufferShadows());
    EXPECT_EQ(rig->commandBufferShadows()->name, "Character Shadow Generate");
    EXPECT_EQ(Graphics::executedCount(), 1);
    ASSERT_EQ(Graphics::draws().size(), 1u);
    EXPECT_EQ(Graphics::draws()[0].target, map);
    EXPECT_EQ(Graphics::draws()[0].command.material, CharacterLighting::shadowGeneratorMaterial);
    EXPECT_EQ(CharacterLighting::shadowGeneratorMaterial->shaderName, "Kiv/Proj/CharacterShadow");

    // Asked again by another renderer or camera in the same frame: nothing more.
    rig->RenderShadows({mat});
    EXPECT_EQ(Graphics::executedCount(), 1);
}

TEST_F(CharacterLightingTest, ShadowMatrixFramesTheCharacterFromTheLight) {
    auto mat = CharacterMat();
    // The character stands away from the origin, so the matrix has to be built from its world
    // bounds to pass.
    auto root = Character({mat}, {4, 0, -3});
    auto rig = root->AddComponent<CharacterLighting>();
    NextFrame();
    rig->RenderShadows({mat});
    const auto& l = rig->lights[0];
    Matrix4x4 m = rig->GetShadowMatrix(l);
    Quaternion rot = Quaternion::Euler(l.rotation);
    Vector3 right = rot * Vector3::right();
    Vector3 forward = rot * Vector3::forward();
    Vector3 centre = rig->bounds().center;
    // The radius is half the box's diagonal plus a margin of 0.5. With extents (1, 1, 1) that is
    // about 1.732 + 0.5 = 2.232. A sphere of this size holds the box from whatever direction the
    // light looks.
    float radius = rig->bounds().extents.magnitude() + 0.5f;
    // The centre of the bounds has to land in the middle of the map. Its depth must lie strictly
    // between -1 and 1, or it would fall outside the clip range.
    Vector3 c = m.MultiplyPoint(centre);
    EXPECT_NEAR(c.x, 0, 1e-4);
    EXPECT_NEAR(c.y, 0, 1e-4);
    // Right of the centre by the radius reaches the map's right edge; nearer the light is
    // nearer the map.
    EXPECT_NEAR(m.MultiplyPoint(centre + right * radius).x, 1, 1e-4);
    EXPECT_LT(m.MultiplyPoint(centre - forward).z, c.z);
    EXPECT_GT(c.z, -1);
    EXPECT_LT(c.z, 1);
}

TEST_F(CharacterLightingTest, ShadowQualityChangesReplaceOrReleaseTheMap) {
    auto mat = CharacterMat();
    auto root = Character({mat});
    auto rig = root->AddComponent<CharacterLighting>();
    // With light 1 unshadowed, a change in the number of temporary textures can only come from the
    // map of light 0.
    rig->lights[1].shadowQuality = ShadowQuality::None;
    NextFrame();
    rig->RenderShadows({mat});
    auto middle = rig->GetShadowMap(rig->lights[0]);
    ASSERT_TRUE(middle);
    // Taken while the Middle map is held, so it includes that map. Swapping it for the High one
    // must leave the count unchanged, and dropping it must lower the count by one.
    int inUse = RenderTexture::temporaryInUse();

    rig->lights[0].shadowQuality = ShadowQuality::High;
    // The rig renders its shadows once per frame, so the new quality takes effect at the first
    // RenderShadows of the next frame.
    NextFrame();
    rig->RenderShadows({mat});
    auto high = rig->GetShadowMap(rig->lights[0]);
    ASSERT_TRUE(high);
    EXPECT_EQ(high->width(), 1536);
    EXPECT_FALSE(middle->isTemporaryInUse());
    EXPECT_EQ(RenderTexture::temporaryInUse(), inUse);

    // With None the map is given back rather than kept for later, and the light's matrix falls
    // back to the identity.
    rig->lights[0].shadowQuality = ShadowQuality::None;
    NextFrame();
    rig->RenderShadows({mat});
    EXPECT_FALSE(high->isTemporaryInUse());
    EXPECT_EQ(RenderTexture::temporaryInUse(), inUse - 1);
    EXPECT_EQ(rig->shadowedLighting(), 0);
    EXPECT_EQ(rig->GetShadowMatrix(rig->lights[0]), Matrix4x4::identity());
}

TEST_F(CharacterLightingTest, RigsNumberTheirMapsPerFrameInRenderOrder) {
    auto ma = CharacterMat(), mb = CharacterMat();
    auto a = Character({ma}), b = Character({mb}, {5, 0, 0});
    auto ra = a->AddComponent<CharacterLighting>();
    auto rb = b->AddComponent<CharacterLighting>();
    // This leaves one shadowed light per rig, so two rigs make two maps in a frame.
    ra->lights[1].enabled = rb->lights[1].enabled = false;
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        NextFrame();
        // The second frame renders them the other way round.
        auto first = frame == 0 ? ra : rb, second = frame == 0 ? rb : ra;
        first->RenderShadows({ma});
        second->RenderShadows({mb});
        EXPECT_EQ(Graphics::GetGlobalTexture("_cShadowMap_0"),
                  first->GetShadowMap(first->lights[0]));
        EXPECT_EQ(Graphics::GetGlobalTexture("_cShadowMap_1"),
                  second->GetShadowMap(second->lights[0]));
        // The index ends at 2 in the second frame as well, not at 4, so numbering starts again
        // with a new frame. A map's number thus depends on who renders first, and must not be kept
        // from one frame to the next.
        EXPECT_EQ(CharacterLighting::shadowMapIndex, 2);
    }
}

TEST_F(CharacterLightingTest, OnlyCastingRenderersAndShadowMaterialsDraw) {
    auto cast = CharacterMat(true), noCast = CharacterMat(false);
    auto other = std::make_shared<Material>();  // no rig property, but a caster pass
    auto casterShader = std::make_shared<Shader>("Test/WithCaster");
    // The pass name is what qualifies this material: it has neither the character shader nor a
    // saved rig, yet its slot is drawn.
    casterShader->passNames = {"Forward", "ShadowCaster"};
    other->shader = casterShader;
    other->SetFloat("_CastShadows", 1);
    auto plain = std::make_shared<Material>();  // neither
    plain->SetFloat("_CastShadows", 1);
    // Slot 0 casts, slot 1 has casting off, slot 2 brings its own caster pass, slot 3 has neither
    // a rig nor such a pass, and slot 4 is empty. Slots 0 and 2 remain, and the null entry must be
    // skipped without a crash.
    auto root = Character({cast, noCast, other, plain, nullptr});
    auto rig = root->AddComponent<CharacterLighting>();
    // One shadowed light means one draw per casting slot, which keeps the expected count at 2.
    rig->lights[1].enabled = false;
    ASSERT_TRUE(rig->SaveLightingInfoToMaterials());  // marks only the character materials
    NextFrame();
    rig->RenderShadows(Body(*root)->sharedMaterials);
    ASSERT_EQ(Graphics::draws().size(), 2u);
    EXPECT_EQ(Graphics::draws()[0].command.subMesh, 0);
    EXPECT_EQ(Graphics::draws()[1].command.subMesh, 2);

    // A renderer that casts no shadow leaves the light unshadowed and nothing runs.
    Body(*root)->shadowCastingMode = ShadowCastingMode::Off;
    // Clears the draws of the first rendering, so the zero below speaks for this frame alone.
    Graphics::ClearLog();
    NextFrame();
    rig->RenderShadows(Body(*root)->sharedMaterials);
    EXPECT_EQ(rig->shadowedLighting(), 0);
    EXPECT_FALSE(rig->GetShadowMap(rig->lights[0]));
    EXPECT_EQ(Graphics::executedCount(), 0);
}

TEST_F(CharacterLightingTest, LightPassFollowsTheShadowsOfTheRig) {
    auto mat = CharacterMat();
    auto root = Character({mat});
    auto rig = root->AddComponent<CharacterLighting>();
    rig->lights[1].type = LightingType::Point;
    rig->lights[2].shadowQuality = ShadowQuality::None;
    // Before any shadow rendering every light is pass 0, point lights too.
    for (int i = -1; i <= 4; ++i) EXPECT_EQ(rig->GetLightPass(i, true), 0) << i;
    NextFrame();
    rig->RenderShadows({mat});
    // Pass 0 is the plain directional light, 1 the same with a shadow map, and 2 the point light.
    // Light 0 falls back to 0 when the renderer receives no shadows, while the point light stays
    // at 2 either way. Indices -1 and 4 lie outside the four lights and give 0 instead of reading
    // past the array.
    struct Case {
        int index;
        bool receive;
        int pass;
    } cases[] = {{0, true, 1}, {0, false, 0}, {1, true, 2}, {1, false, 2},
                 {2, true, 0}, {4, true, 0},  {-1, true, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(rig->GetLightPass(c.index, c.receive), c.pass) << c.index << " " << c.receive;
}

TEST_F(CharacterLightingTest, DisablingTheRigReleasesItsMaps) {
    auto mat = CharacterMat();
    auto root = Character({mat});
    auto rig = root->AddComponent<CharacterLighting>();
    NextFrame();
    rig->RenderShadows({mat});
    // The test holds its own reference, so it can still ask the texture whether it went back to
    // the pool after the rig has let go of it.
    auto map = rig->GetShadowMap(rig->lights[0]);
    ASSERT_TRUE(map);
    rig->set_enabled(false);
    EXPECT_FALSE(map->isTemporaryInUse());
    // The rig must also forget the map it gave back; otherwise a later draw could sample a texture
    // that by then belongs to someone else.
    EXPECT_FALSE(rig->GetShadowMap(rig->lights[0]));
    EXPECT_EQ(rig->GetShadowMatrix(rig->lights[0]), Matrix4x4::identity());
}

TEST_F(CharacterLightingTest, PlaneShadowCasterFeedsTheGroundToItsMaterials) {
    auto ground = GameObject::Create("ground");
    ground->transform()->set_position({0, -2, 3});
    ground->AddComponent<Renderer>();
    auto caster = GameObject::Create("caster");
    auto mat = std::make_shared<Material>();
    caster->AddComponent<Renderer>()->sharedMaterials = {mat};
    auto plane = caster->AddComponent<Kiv::PlaneShadowCaster>();
    NextFrame();
    EXPECT_FALSE(mat->HasProperty("_World2Ground"));  // no ground yet
    // The caster refers to the ground weakly, so it does not keep the ground alive.
    plane->reciever = WeakRef<Transform>(ground->transform());
    // The matrices are written during the frame step, so setting the receiver shows in the
    // material after the next step. The ground is at (0, -2, 3), so _World2Ground takes that world
    // point to the ground's origin and _Ground2World takes it back.
    NextFrame();
    EXPECT_EQ(mat->GetMatrix("_World2Ground"), ground->transform()->worldToLocalMatrix());
    EXPECT_EQ(mat->GetMatrix("_Ground2World"), ground->transform()->localToWorldMatrix());
}

}  // namespace
