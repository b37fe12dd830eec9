// Bulk and deep unloads, the low-memory hook, the dependency walk, Reset and the bundle
// references of scenes: reference counts stay exact and nothing is left over after repeated
// load and unload cycles.
#include "ResourceFixture.h"

#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceAssert.h"

using namespace Kiv;
using KivTest::ResourceFixture;

namespace {

// Both are references to the library's own type descriptors, passed as the requested type in the
// loads below.
const auto& kText = Engine::AssetTypes::TextAsset();
const auto& kTemplate = Engine::AssetTypes::GameObject();

// Builds a small web of bundles whose reference counts can be worked out by hand, then drives the
// manager's release calls and compares three views: the count on one bundle, the names in the
// manager's cache, and the bundles open in the whole process. In the counts below, the cache
// contributes one, every loaded asset entry one to its own bundle, every bundle loaded with its
// dependencies one to each of them, and a loaded scene one direct reference.
class UnloadTest : public ResourceFixture {
protected:
    // The base SetUp has to run first, since Install and Initialize belong to the fixture it
    // prepares. A fatal failure here makes gtest skip the test body.
    void SetUp() override {
        ResourceFixture::SetUp();
        // ui depends on atlas, atlas on font; scene bundle main depends on atlas; x and y need
        // each other; p (protected candidates) depends on q.
        KivPack::BuildSet set;
        set.AddAsset("Assets/UI/panel.txt", "Engine.TextAsset", "panel", "assets/ui_assetbundle");
        set.AddAsset("Assets/UI/other.txt", "Engine.TextAsset", "other", "assets/ui_assetbundle");
        set.AddAsset("Assets/Atlas/a.txt", "Engine.TextAsset", "a", "assets/atlas_assetbundle");
        set.AddAsset("Assets/Font/f.txt", "Engine.TextAsset", "f", "assets/font_assetbundle");
        set.AddAsset("Assets/Scenes/Main/main.engine", "Engine.SceneAsset", "[]",
                     "assets/scenes/main_assetbundle");
        set.AddAsset("Assets/Scenes/Main/note.txt", "Engine.TextAsset", "note",
                     "assets/scenes/main_assetbundle");
        set.AddAsset("Assets/X/x.txt", "Engine.TextAsset", "x", "assets/x_assetbundle");
        set.AddAsset("Assets/Y/y.txt", "Engine.TextAsset", "y", "assets/y_assetbundle");
        set.AddAsset("Assets/P/p.txt", "Engine.TextAsset", "p", "assets/p_assetbundle");
        set.AddAsset("Assets/Q/q.txt", "Engine.TextAsset", "q", "assets/q_assetbundle");
        set.AddAsset("Assets/Prefabs/Tree.prefab", "Engine.GameObject", R"({"name":"Tree"})",
                     "assets/prefabs_assetbundle");
        // Dependencies are declared one step at a time, but a load takes the whole chain: ui names
        // only atlas, yet loading ui also opens and holds font.
        set.AddDependency("assets/ui_assetbundle", "assets/atlas_assetbundle");
        set.AddDependency("assets/atlas_assetbundle", "assets/font_assetbundle");
        set.AddDependency("assets/scenes/main_assetbundle", "assets/atlas_assetbundle");
        set.AddDependency("assets/x_assetbundle", "assets/y_assetbundle");
        set.AddDependency("assets/y_assetbundle", "assets/x_assetbundle");
        set.AddDependency("assets/p_assetbundle", "assets/q_assetbundle");
        Install(set);
        ASSERT_TRUE(Initialize());
        // Measured after Initialize, so bundles that initialization itself leaves open are not
        // mistaken for leftovers of a test.
        baseOpen = OpenBundles();
    }
    // Counts what is open in the process, whoever opened it. Comparing it with baseOpen catches a
    // bundle that left the manager's cache without being closed, which Cached() alone would miss.
    static int OpenBundles() { return int(Engine::AssetBundle::GetAllLoadedAssetBundles().size()); }
    // Returns the names in the iteration order of the manager's map. The comparisons below are
    // sensitive to order and list their expected names alphabetically.
    std::vector<std::string> Cached() {
        std::vector<std::string> names;
        for (const auto& [name, record] : rm().loadedAssetBundles()) names.push_back(name);
        return names;
    }
    int baseOpen = 0;
};

TEST_F(UnloadTest, BulkBundleUnloadFreesDependentsThenWhatTheyHeld) {
    rm().GetOrLoadAssetBundleWithDepend("assets/ui_assetbundle");
    // ui is held by the cache alone. atlas and font have two holders each, the cache and ui; atlas
    // adds nothing to font, because ui holds its transitive dependencies itself.
    EXPECT_EQ(Count("assets/ui_assetbundle"), 1);
    EXPECT_EQ(Count("assets/atlas_assetbundle"), 2);
    EXPECT_EQ(Count("assets/font_assetbundle"), 2);
    // Freeing ui takes atlas and font from 2 to 1, so only the cache still holds them and the same
    // call can free them too. A pass that looked at the starting counts alone would leave both
    // behind.
    rm().UnLoadAllBundleExcPreLoad();
    EXPECT_TRUE(Cached().empty());
    EXPECT_EQ(OpenBundles(), baseOpen);
}

TEST_F(UnloadTest, EachPreloadSetProtectsItsBundlesAndTheirDependencies) {
    struct Case {
        std::function<void(ResourceManager&)> protect;
        size_t entriesKept;  // the permanent set alone does not guard cache entries
    };
    // All three cases protect the same path, so only the set it is put in differs. The first two
    // keep both entry and bundles, the third keeps the bundles but lets the entry go.
    const std::vector<Case> cases = {
        {[](ResourceManager& r) { r.AddPreloadAsset("Assets/P/p.txt", kText); }, 1},
        {[](ResourceManager& r) { r.AddBattlePreloadAsset("Assets/P/p.txt", kText); }, 1},
        {[](ResourceManager& r) { r.AddPermanentPreloadAsset("Assets/P/p.txt"); }, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        rm().LoadAsset("Assets/P/p.txt", kText);
        // x is the unprotected control: its entry must go, and x and y with it, although the two
        // refer to each other.
        rm().LoadAsset("Assets/X/x.txt", kText);
        cases[i].protect(rm());
        // Moves the fixture's clock on before the sweep. The tests here that expect a sweep to
        // drop an idle entry do this first.
        now += 31;
        rm().UnloadAllAssets();
        EXPECT_EQ(Cached(),
                  (std::vector<std::string>{"assets/p_assetbundle", "assets/q_assetbundle"}));
        EXPECT_EQ(rm().LoadedAssetCount(), cases[i].entriesKept);
        // One for the cache plus one for the entry if it was kept: 1 + 1 = 2 for the first two
        // sets, 1 + 0 = 1 for the permanent set.
        EXPECT_EQ(Count("assets/p_assetbundle"), 1 + int(cases[i].entriesKept));
        EXPECT_EQ(Count("assets/q_assetbundle"), 2);  // the cache and p
        // Protection must not carry over between cases: with the first case's preload still in
        // force, the third would find one entry kept where it expects none. The new manager has to
        // be initialized before it can load.
        Recreate();
        ASSERT_TRUE(Initialize());
    }
}

TEST_F(UnloadTest, LoadingSceneBundleIsSpared) {
    std::string loading = "Assets/Scenes/Main/main.engine";
    // The lambda captures the string by reference, so clearing it later changes the manager's
    // answer without installing a new callback.
    ResourceManager::settings().loadingScenePath = [&] { return loading; };
    rm().LoadSceneAsset(loading);
    // Gives the scene bundle an ordinary asset entry besides the scene's own reference. This entry
    // is what the sweep would drop if the scene were not being loaded.
    rm().LoadAsset("Assets/Scenes/Main/note.txt", kText);
    now += 31;
    rm().UnloadAllAssets();
    EXPECT_EQ(Cached(),
              (std::vector<std::string>{"assets/atlas_assetbundle", "assets/font_assetbundle",
                                        "assets/scenes/main_assetbundle"}));
    EXPECT_EQ(rm().LoadedAssetCount(), 1u);
    loading.clear();
    // The clock is not moved again, so the only difference from the first sweep is that no scene
    // is loading any more. The note's entry goes, and the count drops from 3 (cache, scene, note)
    // to 2.
    rm().UnloadAllAssets();
    // Only the scene's own reference is left on its bundle.
    EXPECT_EQ(Count("assets/scenes/main_assetbundle"), 2);
    EXPECT_EQ(rm().LoadedAssetCount(), 0u);
}

TEST_F(UnloadTest, TenLoadUnloadCyclesLeaveNothingBehind) {
    for (int cycle = 0; cycle < 10; ++cycle) {
        SCOPED_TRACE(cycle);
        // Only this result is kept. The other two are discarded at once, which leaves their
        // entries idle while panel counts as in use.
        auto panel = rm().LoadAsset("Assets/UI/panel.txt", kText);
        rm().LoadAsset("Assets/UI/other.txt", kText);
        rm().LoadAsset("Assets/Atlas/a.txt", kText);
        // The cache, the entry of panel and the entry of other.
        EXPECT_EQ(Count("assets/ui_assetbundle"), 3);
        EXPECT_EQ(Count("assets/atlas_assetbundle"), 3);  // cache, ui, its own entry
        EXPECT_EQ(Count("assets/font_assetbundle"), 2);   // cache, ui
        now += 31;
        // An asset still in use keeps its entry and its bundles, with exact counts.
        rm().UnloadAllAssets();
        EXPECT_EQ(rm().LoadedAssetCount(), 1u);
        // The entries of other and a.txt are gone, so ui falls from 3 to 2 (cache, panel) and
        // atlas from 3 to 2 (cache, ui). font had no entry of its own and stays at 2.
        EXPECT_EQ(Count("assets/ui_assetbundle"), 2);
        EXPECT_EQ(Count("assets/atlas_assetbundle"), 2);
        EXPECT_EQ(Count("assets/font_assetbundle"), 2);
        // Drops the last use outside the manager, so the next sweep may take the entry, then ui,
        // then the atlas and font bundles that ui held.
        panel.reset();
        rm().UnloadAllAssets();
        EXPECT_EQ(rm().LoadedAssetCount(), 0u);
        EXPECT_TRUE(Cached().empty());
        EXPECT_EQ(OpenBundles(), baseOpen);
    }
}

TEST_F(UnloadTest, ReleaseAllEmptiesTheCacheEvenOfProtectedBundles) {
    rm().AddPermanentPreloadAsset("Assets/P/p.txt");
    rm().LoadAsset("Assets/P/p.txt", kText);
    rm().GetOrLoadAssetBundleWithDepend("assets/ui_assetbundle");
    // Has to be set before the call, which otherwise consults the protected paths. With it, even p
    // goes, which is both protected and still has an asset entry.
    rm().isReleaseAllBunlde = true;
    rm().UnLoadAllBundleExcPreLoad();
    EXPECT_TRUE(Cached().empty());
    EXPECT_EQ(OpenBundles(), baseOpen);
}

TEST_F(UnloadTest, ProtectedPathMissingFromTheCatalogueAbortsTheBundleUnload) {
    rm().GetOrLoadAssetBundleWithDepend("assets/ui_assetbundle");
    // Adding a path that no bundle contains is accepted silently. The error appears only when the
    // unload looks up the bundle of each protected path, and it carries the path in lower case.
    rm().AddPermanentPreloadAsset("Assets/None/none.txt");
    try {
        rm().UnLoadAllBundleExcPreLoad();
        // Reached only if nothing was thrown; FAIL also returns from the test.
        FAIL();
    } catch (const ResourceAssertionError& e) {
        EXPECT_STREQ(e.what(), "assets/none/none.txt");
    }
    // ui, atlas and font are all still cached, so the lookup fails before the first bundle is
    // released and the abort leaves no half-finished unload.
    EXPECT_EQ(Cached().size(), 3u);
}

TEST_F(UnloadTest, SceneBundleHeldFromItsLoadToItsUnload) {
    const std::string scene = "Assets/Scenes/Main/main.engine";
    rm().LoadSceneAsset(scene);
    // One reference from the cache and one from the scene. The direct count on the next line
    // singles out the scene's share.
    EXPECT_EQ(Count("assets/scenes/main_assetbundle"), 2);
    EXPECT_EQ(Bundle("assets/scenes/main_assetbundle")->GetDirectRetainCount(), 1);
    // Every transitive dependency is held by the scene bundle (not by each other).
    EXPECT_EQ(Count("assets/atlas_assetbundle"), 2);
    EXPECT_EQ(Count("assets/font_assetbundle"), 2);
    // Unlike dropping an asset, this frees the scene bundle at once, with no bulk unload. Its
    // dependencies only lose its reference, going from 2 to 1, and wait in the cache.
    rm().UnloadSceneAsset(scene);
    EXPECT_FALSE(Bundle("assets/scenes/main_assetbundle"));
    EXPECT_EQ(Count("assets/atlas_assetbundle"), 1);
    EXPECT_EQ(Count("assets/font_assetbundle"), 1);
    // Three means main, atlas and font, so the line was logged while the scene bundle was still
    // cached.
    EXPECT_TRUE(log->Has("LoadedAssetBundles count:3"));

    // With a cached asset of that bundle it stays until the asset is gone and a bulk unload runs.
    auto routine = rm().StartCoroutine(rm().LoadSceneAssetAsync(scene));
    // The routine advances only through Step. The limit of ten turns a load that never finishes
    // into a failed assertion instead of an endless loop.
    for (int i = 0; i < 10 && !routine.isDone(); ++i) Step();
    ASSERT_TRUE(routine.isDone());
    EXPECT_EQ(Count("assets/scenes/main_assetbundle"), 2);
    rm().LoadAsset("Assets/Scenes/Main/note.txt", kText);
    rm().UnloadSceneAsset(scene);
    // The note had raised the count to 3. Giving back the scene's reference leaves 2, so the
    // bundle is not freed here as it was the first time.
    EXPECT_EQ(Count("assets/scenes/main_assetbundle"), 2);  // cache and the note's entry
    now += 31;
    rm().UnloadAllAssets();
    EXPECT_TRUE(Cached().empty());

    struct Bad {
        std::function<void()> call;
        std::string message;
    };
    // The second case relies on the state reached above: the scene was unloaded and its bundle is
    // no longer cached, so unloading it again is an error. The messages carry the paths in lower
    // case although the calls use mixed case.
    const std::vector<Bad> bad = {
        {[&] { rm().LoadSceneAsset("Assets/Scenes/None/none.engine"); },
         "asset not exist: assets/scenes/none/none.engine"},
        {[&] { rm().UnloadSceneAsset(scene); },
         "bundle name is not exist:assets/scenes/main_assetbundle"},
        {[&] { rm().UnloadSceneAsset("Assets/Scenes/None/none.engine"); },
         "assets/scenes/none/none.engine"},
    };
    for (const auto& b : bad) {
        try {
            b.call();
            // Not fatal, so the remaining cases still run when one call fails to throw.
            ADD_FAILURE() << b.message;
        } catch (const ResourceAssertionError& e) {
            EXPECT_EQ(e.what(), b.message);
        }
    }
}

TEST_F(UnloadTest, DependencyWalkKeepsWhatDirectHoldersReachThroughCycles) {
    rm().LoadAsset("Assets/X/x.txt", kText);                       // x <-> y, held by an entry
    rm().GetOrLoadAssetBundleWithDepend("assets/ui_assetbundle");  // not held directly
    rm().GetOrLoadAssetBundleWithDepend("assets/p_assetbundle");
    // The walk starts from bundles with a direct holder and keeps whatever they reach. x has one
    // through its entry, so x and y stay. ui and p have none, so they go with atlas, font and q,
    // even though those dependencies are still counted by ui and p.
    rm().ReleaseCacheBundlesByCircleDetect({});
    EXPECT_EQ(Cached(), (std::vector<std::string>{"assets/x_assetbundle", "assets/y_assetbundle"}));

    rm().GetOrLoadAssetBundleWithDepend("assets/p_assetbundle");
    // A bundle passed in serves as an extra starting point. p again has no direct holder, yet it
    // now stays and q stays with it.
    rm().ReleaseCacheBundlesByCircleDetect({Bundle("assets/p_assetbundle")});
    EXPECT_EQ(Cached(), (std::vector<std::string>{"assets/p_assetbundle", "assets/q_assetbundle",
                                                  "assets/x_assetbundle", "assets/y_assetbundle"}));
}

TEST_F(UnloadTest, DeepUnloadCleansTheCachesOnlyWhenAsked) {
    auto poolObject = Engine::GameObject::Create("PrefabPoolManager");
    auto pool = poolObject->AddComponent<PrefabPoolManager>();
    rm().SetPoolManager(pool);
    rm().LoadAsset("Assets/UI/panel.txt", kText);
    now += 31;
    // The clock has already moved, so the entry is ready to go; it survives only because the
    // argument leaves the caches alone.
    rm().DeepUnload(false);
    EXPECT_EQ(rm().LoadedAssetCount(), 1u);
    rm().DeepUnload(true);
    EXPECT_EQ(rm().LoadedAssetCount(), 0u);
    EXPECT_TRUE(Cached().empty());
    engine.DestroyImmediate(poolObject.get());
}

TEST_F(UnloadTest, LowMemoryEmptiesThePoolAtMostOnceAMinute) {
    auto poolObject = Engine::GameObject::Create("PrefabPoolManager");
    auto pool = poolObject->AddComponent<PrefabPoolManager>();
    rm().SetPoolManager(pool);
    auto tree = rm().LoadAsset("Assets/Prefabs/Tree.prefab", kTemplate);
    Step();  // the manager's Start registers the hook
    // Spawning and then despawning leaves an instance parked in the pool, which makes Knows(tree)
    // true before each notification.
    auto park = [&] {
        rm().DeSpawnGameObject(rm().SpawnGameObject("Assets/Prefabs/Tree.prefab", true));
    };
    // Game time of each notification, and whether the pool was emptied.
    const std::vector<std::pair<double, bool>> cases = {
        {30, false}, {70, true}, {100, false}, {131, true}};
    for (const auto& [at, empties] : cases) {
        SCOPED_TRACE(at);
        park();
        ASSERT_TRUE(pool->Knows(tree));
        // Takes one step whose length is the gap to the wanted time, for example 70 - 30 = 40 in
        // the second case.
        Step(1, at - Engine::Time::time());
        engine.SendLowMemory();
        EXPECT_EQ(!pool->Knows(tree), empties);
    }
    // Ignored notifications log nothing, so only those at 70 and 131 are counted.
    EXPECT_EQ(log->Count("OnLowMemory"), 2);
    EXPECT_EQ(Count("assets/prefabs_assetbundle"), 2);  // the caches are not touched
    engine.DestroyImmediate(poolObject.get());
}

TEST_F(UnloadTest, ResetForgetsEverythingUntilInitializedAgain) {
    rm().LoadAsset("Assets/UI/panel.txt", kText);
    // One different path goes into each set, so a set that Reset forgets to clear shows up in its
    // own check.
    rm().AddPreloadAsset("Assets/P/p.txt", kText);
    rm().AddBattlePreloadAsset("Assets/Q/q.txt", kText);
    rm().AddPermanentPreloadAsset("Assets/X/x.txt");
    rm().Reset();
    EXPECT_TRUE(rm().asset2Bundle().empty());
    EXPECT_TRUE(Cached().empty());
    EXPECT_EQ(rm().LoadedAssetCount(), 0u);
    EXPECT_EQ(rm().GetTotalPreloadAssetCnt() + rm().GetTotalBattlePreloadAssetCount(), 0);
    EXPECT_TRUE(rm().permanentPreloadAssets().empty());
    EXPECT_TRUE(rm().searchPaths().empty());
    EXPECT_FALSE(rm().manifest());
    // With the catalogue empty, the path belongs to no bundle and the load asserts instead of
    // returning null.
    EXPECT_THROW(rm().LoadAsset("Assets/UI/panel.txt", kText), ResourceAssertionError);

    // Reset also dropped the search paths, so the folder with the bundles must be added again
    // before Initialize can find them.
    rm().AddSearchPath(Download().string());
    ASSERT_TRUE(Initialize());
    EXPECT_TRUE(rm().LoadAsset("Assets/UI/panel.txt", kText));
}

// The shader bundle: its shaders fill the process-wide cache (the first of a name stays), its
// variant collections are appended on every call, and each call takes a direct reference that no
// release gives back.
class ShaderCacheTest : public ResourceFixture {};

TEST_F(ShaderCacheTest, PreloadingTwiceAppendsVariantsAndKeepsTheFirstShaders) {
    KivPack::BuildSet set;
    const std::string shaders = "assets/code/shaders_assetbundle";
    // This shader and the next declare the same name in different files, so the cache has to
    // choose between them.
    set.AddAsset("Assets/Code/Shaders/a.shader", "Engine.Shader", R"({"name":"Kiv/Unlit"})",
                 shaders);
    set.AddAsset("Assets/Code/Shaders/b.shader", "Engine.Shader", R"({"name":"Kiv/Unlit"})",
                 shaders);
    set.AddAsset("Assets/Code/Shaders/v.variants", "Engine.ShaderVariantCollection",
                 R"({"shaderCount":1,"variantCount":4})", shaders);
    set.AddAsset("Assets/UI/panel.txt", "Engine.TextAsset", "panel", "assets/ui_assetbundle");
    Install(set);
    ASSERT_TRUE(Initialize());  // preloads the shaders once
    auto first = ResourceManager::shaderCache().at("Kiv/Unlit");
    EXPECT_EQ(rm().shaderVariants.size(), 1u);
    EXPECT_EQ(Bundle(shaders)->GetDirectRetainCount(), 1);
    rm().PreLoadAllShaders("", false);
    // The bundle holds a single collection; the second entry is that collection appended again.
    EXPECT_EQ(rm().shaderVariants.size(), 2u);
    EXPECT_EQ(ResourceManager::shaderCache().at("Kiv/Unlit"), first);
    // The cache plus one direct reference from each of the two preload calls.
    EXPECT_EQ(Count(shaders), 3);
    EXPECT_EQ(Bundle(shaders)->GetDirectRetainCount(), 2);
    rm().UnloadAllAssets();
    EXPECT_EQ(Count(shaders), 3);  // no ordinary release frees it
    EXPECT_EQ(ResourceManager::FindShader("Kiv/Unlit"), first);
}

}  // namespace
