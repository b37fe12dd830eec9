// Util's animator-controller and shader warm-up helpers, loading through a real resource manager
// over bundles, called from Lua scripts.
#include <gtest/gtest.h>

#include "ResourceFixture.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/ShaderVariantCollection.h"
#include "engine/lua/LuaState.h"
#include "support/LuaScript.h"

// Declared at global scope on purpose: inside the unnamed namespace below, these would name
// different functions local to this file and would not link to the real bindings.
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_assets(Engine::LuaState& lua);
void KivLuaBindings_resources_util(Engine::LuaState& lua);

namespace {

constexpr const char* kController = "Assets/Anim/unit.controller";
constexpr const char* kVariants = "Assets/Fx/fx.variants";

// Scripts call Util with asset paths, Util loads them through the manager, and the tests read the
// result back from C++. The animator is shared by both sides: Lua gets it as a global, and the
// tests inspect the same object.
struct UtilResourceLua : KivTest::ResourceFixture {
    Engine::LuaState lua;
    std::shared_ptr<Engine::GameObject> model;
    std::shared_ptr<Engine::Animator> animator;

    void SetUp() override {
        ResourceFixture::SetUp();
        KivPack::BuildSet set;
        set.AddAsset(kController, "Engine.AnimatorController", R"({
            "clips": [{"name": "stand", "length": 1, "loop": true}],
            "states": [{"name": "stand", "clip": "stand"}], "defaultState": "stand"})",
                     "assets/anim_assetbundle");
        // A text asset in the same bundle as the controller: it loads successfully but has the
        // wrong kind, which is a different case from a missing path.
        set.AddAsset("Assets/Anim/readme.txt", "Engine.TextAsset", "not a controller",
                     "assets/anim_assetbundle");
        set.AddAsset(kVariants, "Engine.ShaderVariantCollection",
                     R"({"shaderCount":1,"variantCount":2})", "assets/fx_assetbundle");
        Install(set);
        ASSERT_TRUE(Initialize());
        KivLuaBindings_engine_core(lua);
        KivLuaBindings_engine_assets(lua);
        KivLuaBindings_resources_util(lua);
        model = Engine::GameObject::Create("Model");
        animator = model->AddComponent<Engine::Animator>();
        // Lua receives a raw pointer, so the animator member has to keep the component alive while
        // scripts run.
        lua.SetGlobal("animator", animator.get());
    }
    void Run(const std::string& code) { KivTest::RunLua(lua, code); }
    // Asks the manager for the controller again. While the asset stays cached this is the same
    // object, which is what the pointer comparisons below rely on; the cast gives null for an
    // asset of another kind.
    std::shared_ptr<Engine::RuntimeAnimatorController> Loaded() {
        return std::dynamic_pointer_cast<Engine::RuntimeAnimatorController>(
            rm().SpawnRawResources(kController));
    }
};

TEST_F(UtilResourceLua, ControllersAreSharedCopiedOrCleared) {
    Run(R"(Util.SetRuntimeAnimatorController(animator, "Assets/Anim/unit.controller"))");
    auto shared = Loaded();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(animator->runtimeAnimatorController(), shared);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).IsName("stand"), true);

    // The last argument asks for a copy, so changes made for one animator do not reach others
    // using the shared controller.
    Run(R"(Util.SetNewRuntimeAnimatorController(animator, "Assets/Anim/unit.controller", true))");
    const auto& copy = animator->runtimeAnimatorController();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shared) << "its own copy";
    EXPECT_EQ(copy->name(), shared->name() + "(Clone)");
    // The cast to the full type shows that the copy is a complete controller, with its states and
    // default state carried over.
    auto* full = dynamic_cast<Engine::AnimatorController*>(copy.get());
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->states.size(), 1u);
    EXPECT_EQ(full->defaultState, "stand");
    // The clips are not cloned along with the controller: both list the same ones.
    EXPECT_EQ(copy->animationClips, shared->animationClips);

    Run(R"(Util.SetNewRuntimeAnimatorController(animator, "Assets/Anim/unit.controller", false))");
    EXPECT_EQ(animator->runtimeAnimatorController(), shared);

    // An asset of another kind assigns none.
    Run(R"(Util.SetRuntimeAnimatorController(animator, "Assets/Anim/readme.txt"))");
    // The failed cast clears the controller set just before instead of leaving it in place.
    EXPECT_EQ(animator->runtimeAnimatorController(), nullptr);

    // The previous step left the animator without a controller, so one is assigned first to give
    // the unset call something to remove.
    Run(R"(
        Util.SetRuntimeAnimatorController(animator, "Assets/Anim/unit.controller")
        Util.UnsetRuntimeAnimatorController(animator)
    )");
    EXPECT_EQ(animator->runtimeAnimatorController(), nullptr);
    EXPECT_EQ(Loaded(), shared) << "the manager keeps the asset";

    // A nil animator is reported as a Lua error naming the animator, although the path "x" does
    // not exist either.
    EXPECT_NE(KivTest::LuaErrorOf(lua, R"(Util.SetRuntimeAnimatorController(nil, "x"))")
                  .find("null animator"),
              std::string::npos);
}

TEST_F(UtilResourceLua, VariantCollectionsWarmUpOnce) {
    // This must be the instance the script will warm up, which works because the manager hands out
    // the shared asset and not a copy.
    auto collection = std::dynamic_pointer_cast<Engine::ShaderVariantCollection>(
        rm().SpawnRawResources(kVariants));
    ASSERT_NE(collection, nullptr);
    // Loading alone must not warm the collection, or the check after the first call would prove
    // nothing.
    ASSERT_FALSE(collection->isWarmedUp());
    Run(R"(Util.WarmUpShaderByCollection("Assets/Fx/fx.variants"))");
    EXPECT_TRUE(collection->isWarmedUp());
    // A repeated call is accepted and leaves the collection warmed up.
    Run(R"(Util.WarmUpShaderByCollection("Assets/Fx/fx.variants"))");
    EXPECT_TRUE(collection->isWarmedUp());
    // A path that holds no collection warms nothing and raises nothing.
    Run(R"(Util.WarmUpShaderByCollection("Assets/Anim/readme.txt"))");
}

}  // namespace
