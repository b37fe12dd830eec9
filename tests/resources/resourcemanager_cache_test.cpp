// The asset cache: entries per path and type, the async key lock and slot gate, the unused pass
// on a fake clock, reloads, the sync/async race, failures, raw assets and shaders.
#include "ResourceFixture.h"

#include "engine/assets/Font.h"
#include "engine/assets/TextAsset.h"
#include "resources/ResourceAssert.h"

using namespace Kiv;
using KivTest::ResourceFixture;

namespace {

// Bound by reference, so the address taken from it further down stays valid for the whole run.
const auto& kText = Engine::AssetTypes::TextAsset();

std::string Text(const std::shared_ptr<Engine::Object>& o) {
    auto t = std::dynamic_pointer_cast<Engine::TextAsset>(o);
    return t ? t->text() : "<none>";
}

class ResourceManagerCacheTest : public ResourceFixture {
protected:
    // Thirty text assets in one bundle, a second bundle, and a scene bundle.
    void SetUpContent() {
        KivPack::BuildSet set;
        // Thirty is more than one unused pass removes, which is 21, so the limit can be seen.
        for (int i = 0; i < 30; ++i)
            set.AddAsset("Assets/Many/t" + std::to_string(i) + ".txt", "Engine.TextAsset",
                         "t" + std::to_string(i), "assets/many_assetbundle");
        set.AddAsset("Assets/Other/o.txt", "Engine.TextAsset", "o", "assets/other_assetbundle");
        // The same path a second time with another type: the path alone cannot tell these two
        // assets apart.
        set.AddAsset("Assets/Other/o.txt", "Engine.Font", "font bytes", "assets/other_assetbundle");
        set.AddAsset("Assets/Scenes/Main/level_2.engine", "Engine.SceneAsset", "[]",
                     "assets/scenes/main_assetbundle");
        // An ordinary asset in the scene's bundle, there to show that the whole bundle is
        // protected while its scene loads.
        set.AddAsset("Assets/Scenes/Main/note.txt", "Engine.TextAsset", "note",
                     "assets/scenes/main_assetbundle");
        Install(set);
        // The ASSERT macros only compile in a function that returns void, which fixes the return
        // type of this helper.
        ASSERT_TRUE(Initialize());
    }
    std::string Many(int i) { return "Assets/Many/t" + std::to_string(i) + ".txt"; }
    // The callback writes to the caller's vector through a reference, so the vector has to outlive
    // the coroutine. Results come in order of completion, and a failed load adds a null.
    Engine::Coroutine Async(const std::string& path,
                            std::vector<std::shared_ptr<Engine::Object>>& out,
                            const Engine::AssetType& type = kText) {
        return rm().StartCoroutine(rm().LoadAssetAsync(
            path, type, [&out](std::shared_ptr<Engine::Object> a) { out.push_back(a); }));
    }
};

TEST_F(ResourceManagerCacheTest, OneEntryPerLowerCasePathAndType) {
    SetUpContent();
    auto text = rm().LoadAsset("Assets/Other/o.txt", kText);
    auto font = rm().LoadAsset("assets/other/o.txt", Engine::AssetTypes::Font());
    ASSERT_TRUE(text && font);
    EXPECT_NE(text, font);
    EXPECT_EQ(rm().LoadAsset("ASSETS/OTHER/O.TXT", kText), text);
    // Keys consist of the lower-case path, an underscore and the type name, and are listed here in
    // the order of loading.
    EXPECT_EQ(rm().LoadedAssetKeys(),
              (std::vector<std::string>{"assets/other/o.txt_Engine.TextAsset",
                                        "assets/other/o.txt_Engine.Font"}));
    // The cache plus the text and the font entry. The upper-case request hit the first entry and
    // added no reference.
    EXPECT_EQ(Count("assets/other_assetbundle"), 3);
    EXPECT_EQ(Bundle("assets/other_assetbundle")->GetDirectRetainCount(), 2);

    try {
        rm().LoadAsset("Assets/None.txt", kText);
        FAIL();
    } catch (const ResourceAssertionError& e) {
        // A path that is not in the catalogue fails with only its lower-case form as the message.
        EXPECT_STREQ(e.what(), "assets/none.txt");
    }
    try {
        // Here the path is known but the bundle has no asset of that type, which gives a different
        // message from the unknown path above.
        rm().LoadAsset("Assets/Other/o.txt", Engine::AssetTypes::Texture2D());
        FAIL();
    } catch (const ResourceAssertionError& e) {
        EXPECT_STREQ(e.what(), "资源不存在 assets/other/o.txt");
    }
    ResourceManager::settings().useAssetBundle = [] { return false; };
    // With bundles switched off the load gives null, even though this asset is still in the cache.
    EXPECT_FALSE(rm().LoadAsset("Assets/Other/o.txt", kText));
}

TEST_F(ResourceManagerCacheTest, TenAsyncLoadsOfOneKeyLoadItOnce) {
    SetUpContent();
    std::vector<std::shared_ptr<Engine::Object>> got;
    std::vector<int64_t> frames;
    for (int i = 0; i < 10; ++i)
        rm().StartCoroutine(
            rm().LoadAssetAsync(Many(0), kText, [&](std::shared_ptr<Engine::Object> a) {
                got.push_back(a);
                frames.push_back(engine.frameCount());
            }));
    EXPECT_TRUE(got.empty());  // never in the frame of the request
    // Ten requests share one key, and this number counts keys.
    EXPECT_EQ(rm().GetLoadingAssetsCount(), 1);
    for (int i = 0; i < 20 && got.size() < 10; ++i) Step();
    ASSERT_EQ(got.size(), 10u);
    for (auto& a : got) EXPECT_EQ(a, got[0]);
    EXPECT_EQ(Text(got[0]), "t0");
    // The first request does the loading and calls back alone; the nine that waited on the key
    // follow in later frames.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_GT(frames[i], frames[0]);
    EXPECT_EQ(rm().LoadedAssetCount(), 1u);
    // The cache and one entry; the waiters add no references of their own.
    EXPECT_EQ(Count("assets/many_assetbundle"), 2);
    EXPECT_EQ(rm().GetLoadingAssetsCount(), 0);
    // The slot has to come back together with the key lock, otherwise later loads would run out of
    // slots.
    EXPECT_EQ(rm().curAsyncLoadAssetNum(), 0);
}

TEST_F(ResourceManagerCacheTest, LoadsPastTheLimitWaitForASlot) {
    SetUpContent();
    EXPECT_EQ(rm().maxAsyncLoadAssetNum(), 150);
    rm().SetMaxAsyncLoadAssetNum(0);
    EXPECT_EQ(rm().maxAsyncLoadAssetNum(), 1);  // 0 would block every load for good
    rm().SetMaxAsyncLoadAssetNum(2);
    std::vector<std::shared_ptr<Engine::Object>> got;
    for (int i = 0; i < 3; ++i) Async(Many(i), got);
    // The slots are taken within the request itself, before a frame has run.
    EXPECT_EQ(rm().curAsyncLoadAssetNum(), 2);
    EXPECT_EQ(rm().GetLoadingAssetsCount(), 3);  // the third holds its key and waits
    int maxSeen = 0;
    for (int i = 0; i < 20 && got.size() < 3; ++i) {
        Step();
        // Sampled after each frame, so a third load that started before a slot was free would show
        // as 3.
        maxSeen = std::max(maxSeen, rm().curAsyncLoadAssetNum());
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_LE(maxSeen, 2);
    EXPECT_EQ(Text(got[2]), "t2");
}

TEST_F(ResourceManagerCacheTest, UnusedPassRemovesAtMostTwentyOneEntries) {
    SetUpContent();
    for (int i = 0; i < 30; ++i) rm().LoadAsset(Many(i), kText);
    // The returned pointer is kept, unlike those of the thirty loads before it, which are dropped
    // at once.
    auto held = rm().LoadAsset("Assets/Other/o.txt", kText);  // referenced by the test
    EXPECT_EQ(Count("assets/many_assetbundle"), 31);
    now += 31;
    rm().CheckUnusedAssets(true);
    // There were 31 entries, 30 loose and one held. Removing 21 leaves 10.
    EXPECT_EQ(rm().LoadedAssetCount(), 10u);
    // Nine loose entries are left, plus the cache's reference.
    EXPECT_EQ(Count("assets/many_assetbundle"), 10);
    // The clock has not moved, so this pass only takes up the rest: the nine entries the first one
    // left.
    rm().CheckUnusedAssets(true);
    EXPECT_EQ(rm().LoadedAssetCount(), 1u);
    EXPECT_EQ(Count("assets/many_assetbundle"), 1);
    EXPECT_EQ(rm().LoadedAssetKeys()[0], "assets/other/o.txt_Engine.TextAsset");
    now += 100;
    rm().CheckUnusedAssets(false);
    // After 131 s without a use the entry still stays, because the test's pointer refers to the
    // asset.
    EXPECT_EQ(rm().LoadedAssetCount(), 1u);  // still held
    held.reset();
    // Once the pointer is gone no more time has to pass; the entry has been idle long enough
    // already.
    rm().CheckUnusedAssets(false);
    EXPECT_EQ(rm().LoadedAssetCount(), 0u);
}

TEST_F(ResourceManagerCacheTest, RecentlyUsedAndProtectedEntriesSurvive) {
    SetUpContent();
    rm().LoadAsset(Many(0), kText);
    rm().LoadAsset(Many(1), kText);
    rm().LoadAsset("Assets/Scenes/Main/note.txt", kText);
    now += 20;
    // The times are now 20 + 15 s for the other two entries but only 15 s for this one.
    rm().LoadAsset(Many(0), kText);  // a use refreshes the entry
    now += 15;
    // Listed under the lower-case path. Being on the preload list is what keeps this entry, idle
    // for 35 s.
    rm().needPreloadAssets()["assets/many/t1.txt"] = {&kText, 1};
    std::string loading = "Assets/Scenes/Main/level_2.engine";
    // The string is captured by reference, so clearing it later ends the scene load without
    // setting the function again.
    ResourceManager::settings().loadingScenePath = [&] { return loading; };
    EXPECT_EQ(rm().GetLoadSceneBundle(), "assets/scenes/main_assetbundle");
    rm().CheckUnusedAssets(false);
    // Three entries survive for three reasons: a recent use, the preload list, and the bundle of
    // the scene being loaded.
    EXPECT_EQ(rm().LoadedAssetCount(), 3u);

    now += 31;
    loading.clear();
    rm().needPreloadAssets().clear();
    // An empty scene path means that no scene bundle is protected.
    EXPECT_FALSE(rm().GetLoadSceneBundle());
    rm().CheckUnusedAssets(false);
    EXPECT_EQ(rm().LoadedAssetCount(), 0u);
}

TEST_F(ResourceManagerCacheTest, PeriodicPassRunsEveryThirtySecondsOfGameTime) {
    SetUpContent();
    rm().LoadAsset(Many(0), kText);
    Step(1, 0.5);  // Start runs, the loop begins waiting
    // Brings the game time to 28.5 s, just short of the first pass.
    Step(28, 1.0);
    EXPECT_EQ(rm().LoadedAssetCount(), 1u);
    Step(5, 1.0);  // 30 s after the start: the entry is unused (loaded 33 s ago)
    EXPECT_EQ(rm().LoadedAssetCount(), 0u);
    rm().SetCheckUnuseAssets(false);
    rm().LoadAsset(Many(1), kText);
    // Long enough for two more passes, had they not been switched off.
    Step(70, 1.0);
    EXPECT_EQ(rm().LoadedAssetCount(), 1u);
}

TEST_F(ResourceManagerCacheTest, CollectedAssetIsLoadedAgainThroughItsEntry) {
    SetUpContent();
    auto first = rm().LoadAsset(Many(3), kText);
    // Taken while the object is alive. Instance ids are compared later because a new object may
    // reuse the old address.
    auto id = first->GetInstanceID();
    auto entry = rm().FindLoadedAsset(ResourceManager::TypePathKey("assets/many/t3.txt", kText));
    first.reset();
    // Lets the entry count as unused, which it needs before it drops its strong reference.
    now += 31;
    EXPECT_TRUE(entry->CheckUnused());  // strong reference dropped, nothing else holds it
    auto again = rm().LoadAsset(Many(3), kText);
    ASSERT_TRUE(again);
    EXPECT_NE(again->GetInstanceID(), id);
    // The entry stayed in the table although its object was gone, and the new load filled it again
    // instead of adding another.
    EXPECT_EQ(rm().FindLoadedAsset(ResourceManager::TypePathKey("assets/many/t3.txt", kText)),
              entry);
    EXPECT_EQ(Count("assets/many_assetbundle"), 2);  // no second reference
}

TEST_F(ResourceManagerCacheTest, SyncLoadDuringAnAsyncLoadIsReplacedByIt) {
    SetUpContent();
    std::vector<std::shared_ptr<Engine::Object>> got;
    Async(Many(5), got);
    // Runs before any frame, so this load files its entry first and the async one finds the key
    // taken when it finishes.
    auto sync = rm().LoadAsset(Many(5), kText);
    for (int i = 0; i < 10 && got.empty(); ++i) Step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(log->Has("key已经存在; assets/many/t5.txt_Engine.TextAsset"));
    EXPECT_EQ(rm().LoadedAssetCount(), 1u);
    // The replaced entry gave its bundle reference back; otherwise there would be two for one
    // cached asset.
    EXPECT_EQ(Bundle("assets/many_assetbundle")->GetDirectRetainCount(), 1);
    EXPECT_EQ(Count("assets/many_assetbundle"), 2);
}

TEST_F(ResourceManagerCacheTest, FailedAsyncLoadsGiveBackTheirLockAndSlot) {
    SetUpContent();
    // With a single slot, one failed load that kept it would stop the good load below from ever
    // running.
    rm().SetMaxAsyncLoadAssetNum(1);
    std::vector<std::shared_ptr<Engine::Object>> got;
    Async("Assets/Missing.txt", got);
    Async("Assets/Missing.txt", got);                      // waits on the key
    Async(Many(0), got, Engine::AssetTypes::Texture2D());  // not in the bundle with that type
    std::vector<std::shared_ptr<Engine::Object>> ok;
    Async(Many(1), ok);
    for (int i = 0; i < 30 && (got.size() < 3 || ok.empty()); ++i) Step();
    ASSERT_EQ(got.size(), 3u);
    // Failed async loads call back with null, where the sync load throws.
    for (auto& a : got) EXPECT_FALSE(a);
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(Text(ok[0]), "t1");
    EXPECT_EQ(rm().GetLoadingAssetsCount(), 0);
    EXPECT_EQ(rm().curAsyncLoadAssetNum(), 0);
    // The texts the sync load would throw are logged here instead.
    EXPECT_TRUE(log->Has("assets/missing.txt"));
    EXPECT_TRUE(log->Has("资源不存在 assets/many/t0.txt"));
}

TEST_F(ResourceManagerCacheTest, LanguageAssetsAreFoundSyncAndAsync) {
    KivPack::BuildSet set;
    set.AddAsset("Assets/I18n/English/text.json", "Engine.TextAsset", "hello",
                 "assets/i18n/text_assetbundle", "english");
    set.AddAsset("Assets/I18n/Chinese/text.json", "Engine.TextAsset", "你好",
                 "assets/i18n/text_assetbundle", "chinesesimplified");
    Install(set);
    language = "ChineseSimplified";
    ASSERT_TRUE(Initialize());
    std::vector<std::shared_ptr<Engine::Object>> got;
    // Asked for by the English path while the language is Chinese, so the Chinese copy has to be
    // found by file name.
    Async("Assets/I18n/English/text.json", got);
    for (int i = 0; i < 10 && got.empty(); ++i) Step();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(Text(got[0]), "你好");
    EXPECT_EQ(Text(rm().LoadAsset("Assets/I18n/English/text.json", kText)), "你好");
}

TEST_F(ResourceManagerCacheTest, DumpListsKeysAndBundles) {
    SetUpContent();
    rm().LoadAsset(Many(0), kText);
    rm().DumpAsset();
    // One log message holds both lists, the keys first and the bundles after them.
    EXPECT_TRUE(
        log->Has("======_loadAssets============\nassets/many/t0.txt_Engine.TextAsset\n"
                 "=======_loadAssetBundle======\nassets/many_assetbundle"));
}

TEST_F(ResourceManagerCacheTest, RawResourcesAndShaders) {
    SetUpContent();
    try {
        // Refused because of the type alone; the path belongs to a text asset.
        rm().SpawnRawResources("Assets/Other/o.txt", Engine::AssetTypes::GameObject());
        FAIL();
    } catch (const ResourceAssertionError& e) {
        EXPECT_STREQ(e.what(), "object you want is a GameObject, please use SpawnGameObject");
    }
    // The preloaded table is keyed by the path as given; a mixed-case path misses it and loads
    // through the cache instead.
    auto marker = std::make_shared<Engine::TextAsset>("preloaded");
    rm().preloadAsset()[ResourceManager::TypePathKey("assets/other/o.txt", kText)] = marker;
    // The same pointer comes back, so the table was used and not the bundle, whose text is "o".
    EXPECT_EQ(rm().SpawnRawResources("assets/other/o.txt", kText), marker);
    EXPECT_EQ(Text(rm().SpawnRawResources("Assets/Other/o.txt", kText)), "o");
    // Without a type the call still finds the text asset.
    EXPECT_EQ(Text(rm().SpawnRawResources("Assets/Many/t7.txt")), "t7");

    EXPECT_FALSE(ResourceManager::FindShader("Kiv/Missing"));
    EXPECT_FALSE(ResourceManager::FindShader("Kiv/Missing"));
    // A miss is not remembered: the second search runs in full and logs again.
    EXPECT_EQ(log->Count("无法找到Shader:Kiv/Missing"), 2);
    auto live = std::make_shared<Engine::Shader>("Kiv/Live");
    // No bundle holds this shader. It is found because an object with that name exists in memory,
    // and it enters the shader cache on the way.
    EXPECT_EQ(ResourceManager::FindShader("Kiv/Live"), live);
    EXPECT_EQ(ResourceManager::shaderCache().count("Kiv/Live"), 1u);
}

}  // namespace
