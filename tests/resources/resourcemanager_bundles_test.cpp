// The bundle layer of the resource manager: search folders, the prefix offset, language bundles,
// the catalogue, dependency reference counts, the async locks and their failures.
#include "ResourceFixture.h"

#include <thread>

#include "engine/assets/TextAsset.h"
#include "engine/core/Files.h"
#include "resources/AssetList.h"
#include "resources/ResourceAssert.h"

using namespace Kiv;
using KivTest::ResourceFixture;

namespace {

// Most tests here install this chain, because it is the smallest set in which a direct and a
// transitive dependency differ: a reaches b directly and c only through b.
KivPack::BuildSet Chain() {
    // A depends on B, B on C.
    KivPack::BuildSet set;
    set.AddAsset("Assets/A/a.txt", "Engine.TextAsset", "a", "assets/a_assetbundle");
    set.AddAsset("Assets/B/b.txt", "Engine.TextAsset", "b", "assets/b_assetbundle");
    set.AddAsset("Assets/C/c.txt", "Engine.TextAsset", "c", "assets/c_assetbundle");
    // The dependent bundle comes first and the one it needs second. The link from a to c is left
    // undeclared on purpose of the counts below, which expect a to hold c as well.
    set.AddDependency("assets/a_assetbundle", "assets/b_assetbundle");
    set.AddDependency("assets/b_assetbundle", "assets/c_assetbundle");
    return set;
}

std::string Text(const std::shared_ptr<Engine::Object>& o) {
    auto t = std::dynamic_pointer_cast<Engine::TextAsset>(o);
    return t ? t->text() : "<none>";
}

using ResourceManagerBundleTest = ResourceFixture;

TEST_F(ResourceManagerBundleTest, OpensPastThePrefixForNamesOfEveryLength) {
    // Names of 4k, 4k+1, 4k+2 and 4k+3 bytes, each a bundle of its own.
    KivPack::BuildSet set;
    // The fixed parts are 7 and 12 bytes long, so one to four letters between them give lengths of
    // 20, 21, 22 and 23, with remainders 0, 1, 2 and 3 modulo 4.
    std::vector<std::string> names = {"assets/x_assetbundle", "assets/xy_assetbundle",
                                      "assets/xyz_assetbundle", "assets/wxyz_assetbundle"};
    // The index goes into both the path and the content, so opening the wrong bundle would give
    // the wrong text rather than pass unnoticed.
    for (size_t i = 0; i < names.size(); ++i)
        set.AddAsset("Assets/N" + std::to_string(i) + "/t.txt", "Engine.TextAsset",
                     "n" + std::to_string(i), names[i]);
    Install(set);
    ASSERT_TRUE(Initialize());
    std::set<size_t> mods;
    for (size_t i = 0; i < names.size(); ++i) {
        mods.insert(names[i].size() % 4);
        EXPECT_EQ(Text(rm().LoadAsset("Assets/N" + std::to_string(i) + "/t.txt",
                                      Engine::AssetTypes::TextAsset())),
                  "n" + std::to_string(i));
    }
    // Guards the test data itself: if a renamed bundle made two lengths share a remainder, the set
    // would hold fewer than four values and the test would fail instead of covering less.
    EXPECT_EQ(mods.size(), 4u);
}

// Both roots get the same bundle name and asset path with different contents, so the loaded text
// tells which copy was opened.
TEST_F(ResourceManagerBundleTest, DownloadRootWinsAndMissingBundlesFailWithTheirName) {
    KivPack::BuildSet builtIn;
    builtIn.AddAsset("Assets/Code/BundleLua/Main.lua.bytes", "Engine.TextAsset", "old",
                     "assets/code/bundlelua_assetbundle");
    Install(builtIn);
    KivPack::BuildSet downloaded;
    downloaded.AddAsset("Assets/Code/BundleLua/Main.lua.bytes", "Engine.TextAsset", "new",
                        "assets/code/bundlelua_assetbundle");
    // The second argument picks the root to install into; without it the set goes to the built-in
    // folder.
    Install(downloaded, Download());
    ASSERT_TRUE(Initialize());

    EXPECT_EQ(rm().GetBundleSearchPath("assets/code/bundlelua_assetbundle"),
              (Download() / "assets/code/bundlelua_assetbundle").string());
    // The asset was added with a mixed-case path and is asked for in lower case, so this also
    // covers the path lookup ignoring case.
    EXPECT_EQ(Text(rm().LoadAsset("assets/code/bundlelua/main.lua.bytes",
                                  Engine::AssetTypes::TextAsset())),
              "new");
    // A bundle found in neither root still resolves to a path, the built-in one. The search
    // reports no failure; that happens when the bundle is opened.
    EXPECT_EQ(rm().GetBundleSearchPath("assets/none_assetbundle"),
              (BuiltIn() / "assets/none_assetbundle").string());
    try {
        rm().GetOrLoadAssetBundle("assets/none_assetbundle");
        FAIL() << "no exception";
    } catch (const ResourceAssertionError& e) {
        // The message carries the bundle name as requested, not the resolved path.
        EXPECT_EQ(std::string(e.what()), "assetbundle资源不存在:assets/none_assetbundle");
    }
    // Names from the lists never leave the roots.
    dir.Write("outside_assetbundle", "x");
    // Two steps up from either root, streaming/asset_bundle or data/resources, lies the folder
    // that holds the file just written. The target exists, so the exception has to come from the
    // check on the name and not from a missing file.
    EXPECT_THROW(rm().GetOrLoadAssetBundle("../../outside_assetbundle"), ResourceAssertionError);
    EXPECT_TRUE(log->Has("bundle name is not a relative path: ../../outside_assetbundle"));
}

TEST_F(ResourceManagerBundleTest, LanguageBundlesOpenUnderTheLanguageName) {
    KivPack::BuildSet set;
    set.AddAsset("Assets/I18n/English/text.json", "Engine.TextAsset", "hello",
                 "assets/i18n/text_assetbundle", "english");
    set.AddAsset("Assets/I18n/Chinese/text.json", "Engine.TextAsset", "你好",
                 "assets/i18n/text_assetbundle", "chinesesimplified");
    Install(set);
    ASSERT_TRUE(Initialize());
    // The plain name gets the suffix of the current language, which is English until the test
    // changes it.
    EXPECT_EQ(rm().GetI18BundleName("assets/i18n/text_assetbundle"),
              "assets/i18n/text_assetbundle.english");
    // A suffix already on the name is replaced, not followed by a second one.
    EXPECT_EQ(rm().GetI18BundleName("assets/i18n/text_assetbundle.chinesesimplified"),
              "assets/i18n/text_assetbundle.english");
    // A bundle that was built without language variants keeps its name.
    EXPECT_EQ(rm().GetI18BundleName("assets/ui/res_assetbundle"), "assets/ui/res_assetbundle");
    // The Chinese copy is asked by file name, so the English catalogue path finds it too.
    language = "ChineseSimplified";
    // The language was switched after Initialize and nothing is initialized again, so this passes
    // only if the language is read when the load runs.
    EXPECT_EQ(
        Text(rm().LoadAsset("Assets/I18n/English/text.json", Engine::AssetTypes::TextAsset())),
        "你好");
    // The record is filed under the name without a suffix, so code that looks up loaded bundles
    // does not need to know the language.
    EXPECT_EQ(rm().loadedAssetBundles().count("assets/i18n/text_assetbundle"), 1u);
}

TEST_F(ResourceManagerBundleTest, CatalogueComesFromTheFirstSearchFolderElseTheBuiltInCopy) {
    KivPack::BuildSet set;
    set.AddAsset("Assets/A/a.txt", "Engine.TextAsset", "a", "assets/a_assetbundle");
    Install(set);
    AssetList other;
    // The bundle named here is never built. That is enough, because the test only asks which paths
    // the catalogue lists and opens nothing.
    other.files = {{"assets/other.txt", "assets/other_assetbundle"}};

    struct Case {
        const char* what;
        std::string downloadText;  // "-" for no file
        const char* expectPath;
    } cases[] = {
        {"no file in the search folder", "-", "assets/a/a.txt"},
        {"an empty file", "", "assets/a/a.txt"},
        {"a downloaded catalogue", other.Encode(), "assets/other.txt"},
    };
    for (const auto& c : cases) {
        // Clears what the previous case wrote; removing a file that does not exist is no error for
        // std::filesystem.
        std::filesystem::remove(Download() / "asset_list.json");
        // An empty string writes an empty file, which is a different case from "-", where no file
        // is written at all.
        if (c.downloadText != "-") dir.Write("data/resources/asset_list.json", c.downloadText);
        // Without a new manager, the catalogue read for the previous case could satisfy the checks
        // of this one.
        Recreate();
        ASSERT_TRUE(Initialize()) << c.what;
        EXPECT_TRUE(rm().HasAsset(c.expectPath)) << c.what;
        // One entry shows that the chosen catalogue is used alone. Had the downloaded one been
        // merged with the built-in one, the last case would count 2.
        EXPECT_EQ(rm().asset2Bundle().size(), 1u) << c.what;
    }
}

// The two texts fail at different stages: the first cannot be decoded at all, while the second
// decodes and unzips but holds a JSON array where the catalogue is expected.
TEST_F(ResourceManagerBundleTest, UndecodableCatalogueStopsInitialize) {
    Install(Chain());
    struct Case {
        std::string text;
        const char* logged;
    } cases[] = {
        {"@@not base64@@", "Decompress---->>>>@@not base64@@"},
        {AssetList::ToBase64(AssetList::Gzip("[1,2]")), "数据格式有误"},
    };
    for (const auto& c : cases) {
        // This overwrites the catalogue that Install wrote. The download folder has none in this
        // test, so the built-in copy is the one read.
        dir.Write("streaming/asset_bundle/asset_list.json", c.text);
        Recreate();
        EXPECT_FALSE(Initialize());
        EXPECT_TRUE(log->Has(c.logged)) << c.logged;
    }
    // A missing built-in copy fails with the request's error text.
    std::filesystem::remove(BuiltIn() / "asset_list.json");
    Recreate();
    Engine::Debug::SetConsoleEcho(false);
    EXPECT_FALSE(Initialize());
}

TEST_F(ResourceManagerBundleTest, DependencyCountsThroughLoadAndRelease) {
    Install(Chain());
    ASSERT_TRUE(Initialize());
    // The full list names the direct dependency before the one behind it.
    EXPECT_EQ(rm().GetAllDependBundles("assets/a_assetbundle"),
              (std::vector<std::string>{"assets/b_assetbundle", "assets/c_assetbundle"}));
    EXPECT_EQ(rm().GetDirectDependBundles("assets/a_assetbundle"),
              (std::vector<std::string>{"assets/b_assetbundle"}));

    // A holds a reference on every transitive dependency; B, loaded as one, holds none.
    auto a = rm().LoadAsset("Assets/A/a.txt", Engine::AssetTypes::TextAsset());
    EXPECT_EQ(Text(a), "a");
    EXPECT_EQ(Count("assets/a_assetbundle"), 2);  // cache + the cached asset
    // Of the two references only the cached asset's is a direct one; the cache's own is left out
    // of this count.
    EXPECT_EQ(Bundle("assets/a_assetbundle")->GetDirectRetainCount(), 1);
    EXPECT_EQ(Count("assets/b_assetbundle"), 2);  // cache + A
    EXPECT_EQ(Count("assets/c_assetbundle"), 2);  // cache + A
    // With no dependencies attached to b, the second reference on c can only be a's.
    EXPECT_TRUE(Bundle("assets/b_assetbundle")->GetDependBundles().empty());

    // Loading B later returns the cached record without attaching its dependencies.
    auto b = rm().LoadAsset("Assets/B/b.txt", Engine::AssetTypes::TextAsset());
    // The third reference comes from b's own cached asset, on top of the cache and a.
    EXPECT_EQ(Count("assets/b_assetbundle"), 3);
    // If this load had attached b's dependencies, c would now stand at 3.
    EXPECT_EQ(Count("assets/c_assetbundle"), 2);

    // Giving the asset back returns A to the cache's reference alone; the cache's release then
    // unloads A (and its objects) and gives back A's references on B and C.
    rm().DestroyAsset(rm().FindLoadedAsset(
        ResourceManager::TypePathKey("assets/a/a.txt", Engine::AssetTypes::TextAsset())));
    EXPECT_EQ(Count("assets/a_assetbundle"), 1);
    // The local pointer keeps the record object alive after it leaves use, so its state can still
    // be read below.
    auto recordA = Bundle("assets/a_assetbundle");
    // The first argument says whether the reference is a direct one, the second whether the cache
    // itself is releasing. Only with the second set may the count go from 1 to 0.
    recordA->Release(false, true);
    EXPECT_FALSE(recordA->bundle());
    // The test still holds this pointer, so the C++ object exists; being destroyed is a separate
    // state that unloading the bundle sets.
    EXPECT_TRUE(a->IsDestroyed());
    // From 3 to 2: the cache and b's own asset remain. c goes from 2 to 1 in the same step and
    // keeps only the cache.
    EXPECT_EQ(Count("assets/b_assetbundle"), 2);
    EXPECT_EQ(Count("assets/c_assetbundle"), 1);
    EXPECT_FALSE(b->IsDestroyed());
}

TEST_F(ResourceManagerBundleTest, OnlyTheCacheDropsTheLastReference) {
    KivPack::BuildSet set = Chain();
    set.AddAsset("Assets/Code/Shaders/s.shader", "Engine.Shader", R"({"name":"Kiv/Unlit"})",
                 "assets/code/shaders_assetbundle");
    Install(set);
    ASSERT_TRUE(Initialize());
    // Initialize warmed the shader cache and took its permanent reference.
    EXPECT_EQ(Count("assets/code/shaders_assetbundle"), 2);
    ASSERT_TRUE(ResourceManager::FindShader("Kiv/Unlit"));
    auto shaders = Bundle("assets/code/shaders_assetbundle");
    // Neither a direct release nor one by the cache lowers the count of this bundle, so it stays
    // at 2 after both calls.
    shaders->Release(true, false);
    shaders->Release(false, true);
    EXPECT_EQ(shaders->GetRetainCount(), 2);

    // Opening a bundle without loading an asset from it leaves the cache's reference as the only
    // one.
    auto c = rm().GetOrLoadAssetBundle("assets/c_assetbundle");
    ASSERT_EQ(c->GetRetainCount(), 1);
    // This would take the count from 1 to 0 without coming from the cache, so it is refused: the
    // count stays, the bundle stays open and an error is logged.
    c->Release(false, false);
    EXPECT_EQ(c->GetRetainCount(), 1);
    EXPECT_TRUE(c->bundle());
    EXPECT_TRUE(log->Has("BundleWrap retain count error: assets/c_assetbundle, isDirect: False"));
}

TEST_F(ResourceManagerBundleTest, AsyncRequestsOfOneBundleInOneFrameOpenItOnce) {
    Install(Chain());
    ASSERT_TRUE(Initialize());
    std::vector<std::shared_ptr<BundleWrap>> got;
    for (int i = 0; i < 2; ++i)
        rm().StartCoroutine(rm().GetOrLoadAssetBundleWithDependAsync(
            "assets/a_assetbundle", [&](std::shared_ptr<BundleWrap> r) { got.push_back(r); }));
    // No frame has run since the requests, so neither may have called back yet.
    EXPECT_TRUE(got.empty());
    // The number counts bundles, not requests: two requests for one bundle give 1.
    EXPECT_EQ(rm().GetLoadingBundlesCount(), 1);
    // The frame limit makes a lost callback fail at the assertion below instead of hanging the
    // run.
    for (int i = 0; i < 10 && got.size() < 2; ++i) Step();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], got[1]);
    // The second request gets the same record without adding a reference to it.
    EXPECT_EQ(got[0]->GetRetainCount(), 1);
    EXPECT_EQ(Count("assets/b_assetbundle"), 2);  // dependencies attached once
    EXPECT_EQ(Count("assets/c_assetbundle"), 2);
    EXPECT_EQ(rm().GetLoadingBundlesCount(), 0);
    // One open handle for each of a, b and c.
    EXPECT_EQ(Engine::AssetBundle::GetAllLoadedAssetBundles().size(), 3u);
}

TEST_F(ResourceManagerBundleTest, SyncOpenDuringAnAsyncOpenKeepsOneRecord) {
    Install(Chain());
    ASSERT_TRUE(Initialize());
    std::shared_ptr<BundleWrap> fromAsync;
    // A separate flag is needed because a failed open also calls back, with a null record.
    bool called = false;
    rm().StartCoroutine(
        rm().GetOrLoadAssetBundleAsync("assets/c_assetbundle", [&](std::shared_ptr<BundleWrap> r) {
            fromAsync = r;
            called = true;
        }));
    // No frame runs between the two opens, so the async one is still pending when this one files
    // its record.
    auto fromSync = rm().GetOrLoadAssetBundle("assets/c_assetbundle");
    for (int i = 0; i < 5 && !called; ++i) Step();
    ASSERT_TRUE(called);
    EXPECT_EQ(fromAsync, fromSync);
    EXPECT_EQ(fromSync->GetRetainCount(), 1);
    // The async open's own handle was closed, not leaked.
    EXPECT_EQ(Engine::AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
    // Closing the extra handle must not have harmed the record that was kept: its bundle can still
    // load.
    EXPECT_TRUE(fromSync->LoadAsset("assets/c/c.txt", Engine::AssetTypes::TextAsset()));
}

TEST_F(ResourceManagerBundleTest, FailedAsyncOpensEndTheirWaiters) {
    KivPack::BuildSet set = Chain();
    Install(set);
    ASSERT_TRUE(Initialize());
    // The file goes away after Initialize, so the catalogue still lists the bundle and the failure
    // comes from opening it.
    std::filesystem::remove(BuiltIn() / "assets/b_assetbundle");
    int calls = 0;
    std::vector<std::shared_ptr<BundleWrap>> got;
    // One request does the opening and the other two wait on it. Each of them must be called back
    // with null, or its caller would wait for good.
    for (int i = 0; i < 3; ++i)
        rm().StartCoroutine(rm().GetOrLoadAssetBundleAsync("assets/b_assetbundle",
                                                           [&](std::shared_ptr<BundleWrap> r) {
                                                               ++calls;
                                                               got.push_back(r);
                                                           }));
    for (int i = 0; i < 20 && calls < 3; ++i) Step();
    EXPECT_EQ(calls, 3);
    for (auto& r : got) EXPECT_FALSE(r);
    EXPECT_EQ(rm().GetLoadingBundlesCount(), 0);
    // A dependency that fails leaves its dependent loaded and unlocked.
    std::shared_ptr<BundleWrap> a;
    bool done = false;
    rm().StartCoroutine(rm().GetOrLoadAssetBundleWithDependAsync(
        "assets/a_assetbundle", [&](std::shared_ptr<BundleWrap> r) {
            a = r;
            done = true;
        }));
    for (int i = 0; i < 20 && !done; ++i) Step();
    ASSERT_TRUE(a);
    // a's dependencies are b and then c. Attaching goes on past the missing b, so c ends with the
    // cache's reference and a's.
    EXPECT_EQ(Count("assets/c_assetbundle"), 2);
    EXPECT_EQ(rm().GetLoadingBundlesCount(), 0);
}

TEST_F(ResourceManagerBundleTest, LocksCountAndNeverGoBelowZero) {
    // The lock works on the name alone, so no such bundle has to exist. The count goes 1, 2, 1,
    // and the name stays locked until the second unlock.
    rm().LockAsyncLoadBundle("x");
    rm().LockAsyncLoadBundle("x");
    rm().UnLockAsyncLoadBundle("x");
    EXPECT_TRUE(rm().IsAsyncBundleLock("x"));
    rm().UnLockAsyncLoadBundle("x");
    EXPECT_FALSE(rm().IsAsyncBundleLock("x"));
    rm().UnLockAsyncLoadBundle("x");  // absent: nothing
    EXPECT_EQ(rm().GetLoadingBundlesCount(), 0);
}

TEST_F(ResourceManagerBundleTest, PreloadListStopsBeforeItsNextBundle) {
    Install(Chain());
    ASSERT_TRUE(Initialize());
    rm().StartPreloadAssetBundleAsyncByList({"assets/c_assetbundle", "assets/b_assetbundle"});
    EXPECT_TRUE(rm().isPreload);
    // Called in the same frame as the start, when the first bundle of the list is already being
    // opened.
    rm().StopPreloadAssetBundleAsyncByList();
    Step(10);
    EXPECT_EQ(Count("assets/c_assetbundle"), 1);  // the one already loading finished
    // The fixture reports -1 for a bundle that has no record, which sets it apart from a count of
    // 0.
    EXPECT_EQ(Count("assets/b_assetbundle"), -1);

    // A stopped preload must not block the next one, so the list is started again.
    rm().StartPreloadAssetBundleAsyncByList({"assets/a_assetbundle"});
    Step(10);
    EXPECT_EQ(Count("assets/a_assetbundle"), 1);
    // Only a is on the list, but preloading brings in its dependencies too, each with the cache's
    // reference and a's. c was already loaded and just gains one.
    EXPECT_EQ(Count("assets/b_assetbundle"), 2);
    EXPECT_EQ(Count("assets/c_assetbundle"), 2);
}

TEST_F(ResourceManagerBundleTest, LostDependenciesAreReloaded) {
    Install(Chain());
    ASSERT_TRUE(Initialize());
    rm().GetOrLoadAssetBundleWithDepend("assets/a_assetbundle");
    // Holding the old record also keeps its address taken, so the comparison at the end cannot be
    // fooled by a new record placed at the same address.
    auto c = Bundle("assets/c_assetbundle");
    // Only the table entry is removed; a keeps its reference on the old record. This is the lost
    // state the check has to find.
    rm().loadedAssetBundles().erase("assets/c_assetbundle");
    EXPECT_EQ(rm().CheckAssetBundle("assets/a_assetbundle"),
              (std::vector<std::string>{"assets/c_assetbundle"}));
    rm().CheckLoadedAssetBundleDepencies();
    // The name is there twice because both loaded bundles that need c report it: a through its
    // full list and b directly.
    EXPECT_TRUE(log->Has("AssetBundle lost:\nassets/c_assetbundle\nassets/c_assetbundle"));
    // The reloaded record has the cache's reference alone; a is not attached to it again.
    EXPECT_EQ(Count("assets/c_assetbundle"), 1);
    EXPECT_NE(Bundle("assets/c_assetbundle"), c);
}

TEST_F(ResourceManagerBundleTest, BundleSizesComeFromTheLocalListInSplitMode) {
    Install(Chain());
    ResourceManager::settings().isSplitPackage = [] { return true; };
    ABList list;
    list.files["assets/a_assetbundle"] = {"00", 1234, "g"};
    dir.Write("data/resources/asset_bundle_list.json", list.ToJson());
    ASSERT_TRUE(Initialize());
    EXPECT_EQ(rm().GetAssetBundleSize("assets/a_assetbundle"), 0);  // not read yet
    // The list is read and parsed on worker threads: frames go on until they are done.
    for (int i = 0; i < 5000 && rm().GetAssetBundleSize("assets/a_assetbundle") == 0; ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(rm().GetAssetBundleSize("assets/a_assetbundle"), 1234);
    // An unknown bundle gives 0, the same answer as a list that has not been read yet.
    EXPECT_EQ(rm().GetAssetBundleSize("assets/none"), 0);
    EXPECT_TRUE(log->Has("ResourceManager LoadLocalVersionFile start"));
}

}  // namespace
