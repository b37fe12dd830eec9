// The preload sets: how entries add up, the batches of asynchronous loads per frame and their
// progress, the wait for the battle set, failed entries, and templates warmed without leftovers.
#include "ResourceFixture.h"

#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "resources/ResourceAssert.h"

using namespace Kiv;
using KivTest::ResourceFixture;

namespace {

// These are references, not copies, because the preload sets store type pointers and the tests
// compare addresses such as &kText.
const auto& kText = Engine::AssetTypes::TextAsset();
const auto& kTemplate = Engine::AssetTypes::GameObject();
const auto& kFont = Engine::AssetTypes::Font();

std::string Many(int i) {
    return "Assets/Many/t" + std::to_string(i) + ".txt";
}

// Looks at every object of the running engine rather than stopping at the first match, so hidden
// clones are counted too. Each comparison adds 0 or 1.
int CountNamed(const std::string& name) {
    int n = 0;
    for (auto* go : Engine::Runtime::Current().AllObjects()) n += go->name() == name;
    return n;
}

// The catalogue holds thirty small texts, two battle texts and one template. Each group has its
// own bundle, so a bundle's reference count shows what that group alone holds.
class PreloadTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        KivPack::BuildSet set;
        // Thirty texts are more than one batch of either set, which starts ten or twenty loads per
        // frame.
        for (int i = 0; i < 30; ++i)
            set.AddAsset(Many(i), "Engine.TextAsset", "t" + std::to_string(i),
                         "assets/many_assetbundle");
        set.AddAsset("Assets/Battle/b.txt", "Engine.TextAsset", "b", "assets/battle_assetbundle");
        set.AddAsset("Assets/Battle/b2.txt", "Engine.TextAsset", "b2", "assets/battle_assetbundle");
        set.AddAsset("Assets/Prefabs/Tree.prefab", "Engine.GameObject", R"({"name":"Tree"})",
                     "assets/prefabs_assetbundle");
        Install(set);
        ASSERT_TRUE(Initialize());
    }
    // Steps until the routine ends; the number of frames it took.
    int RunToEnd(const Engine::Coroutine& routine, int maxFrames = 50) {
        // The limit keeps a routine that never ends from hanging the test, so callers still have
        // to check isDone() afterwards. A routine that is already done takes 0 frames.
        int frames = 0;
        while (!routine.isDone() && frames < maxFrames) {
            Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(PreloadTest, EntriesAddUpForTemplatesOnlyAndTheFirstBattleTypeWins) {
    struct Case {
        std::string path;
        const Engine::AssetType* type;
        int count;
    };
    // The six adds fall on three keys, since paths are compared in lower case. Tree gives 2 + 3 =
    // 5. For t1 the counts 4 and 2 are dropped and 1 is kept. For t2 the template entry with 3
    // becomes a text entry with 1.
    const std::vector<Case> adds = {
        {"Assets/Prefabs/Tree.prefab", &kTemplate, 2},
        {"assets/prefabs/tree.prefab", &kTemplate, 3},
        {"Assets/Many/t1.txt", &kText, 4},
        {"Assets/Many/t1.txt", &kText, 2},
        {"Assets/Many/t2.txt", &kTemplate, 3},
        {"Assets/Many/t2.txt", &kText, 5},
    };
    for (const auto& a : adds) rm().AddPreloadAsset(a.path, *a.type, a.count);
    auto& set = rm().needPreloadAssets();
    ASSERT_EQ(rm().GetTotalPreloadAssetCnt(), 3);
    EXPECT_EQ(set["assets/prefabs/tree.prefab"], std::make_pair(&kTemplate, 5));
    EXPECT_EQ(set["assets/many/t1.txt"], std::make_pair(&kText, 1));
    // A later non-template type replaces the entry with a count of 1.
    EXPECT_EQ(set["assets/many/t2.txt"], std::make_pair(&kText, 1));

    // The same path in another case and with another type changes nothing here, unlike in the
    // scene set, where the later type replaced the earlier one.
    rm().AddBattlePreloadAsset("Assets/Battle/B.txt", kText);
    rm().AddBattlePreloadAsset("assets/battle/b.txt", kFont);
    EXPECT_EQ(rm().GetTotalBattlePreloadAssetCount(), 1);
    EXPECT_EQ(rm().battlePreloadAssets().at("assets/battle/b.txt"), &kText);
    rm().AddPermanentPreloadAsset("Assets/Many/T9.txt");
    rm().AddPermanentPreloadAsset("assets/many/t9.txt");
    EXPECT_EQ(rm().permanentPreloadAssets(), std::set<std::string>{"assets/many/t9.txt"});
}

TEST_F(PreloadTest, SceneSetStartsTenLoadsPerFrameAndReportsProgress) {
    // Loads take long enough that none finishes while the batches start.
    Engine::AssetBundle::SetAsyncDelayFrames(6);
    for (int i = 0; i < 25; ++i) rm().AddPreloadAsset(Many(i), kText);
    // StartCoroutine runs the routine up to its first wait, so the first batch is already loading
    // before any Step. That is why the first sample is taken outside the loop.
    auto routine = rm().StartCoroutine(rm().PreloadAsync());
    std::vector<int> started{rm().GetLoadingAssetsCount()};
    for (int i = 0; i < 3; ++i) {
        Step();
        started.push_back(rm().GetLoadingAssetsCount());
    }
    // Of 25 entries, 10 start at once, 10 in the next frame and the last 5 in the one after. The
    // fourth sample stays at 25 because nothing is left to start and nothing has finished yet.
    EXPECT_EQ(started, (std::vector<int>{10, 20, 25, 25}));
    // Progress counts finished loads, not started ones.
    EXPECT_EQ(rm().GetLoadPreloadAssetCnt(), 0);
    EXPECT_FALSE(routine.isDone());

    RunToEnd(routine);
    ASSERT_TRUE(routine.isDone());
    EXPECT_EQ(rm().GetLoadPreloadAssetCnt(), 25);
    EXPECT_EQ(rm().GetTotalPreloadAssetCnt(), 25);  // the set keeps protecting its entries
    EXPECT_EQ(rm().preloadAsset().size(), 25u);
    auto t7 = rm().preloadAsset().at(ResourceManager::TypePathKey("assets/many/t7.txt", kText));
    // Spawning the raw asset returns the very object the preload holds, so no second copy is
    // loaded.
    EXPECT_EQ(rm().SpawnRawResources("assets/many/t7.txt", kText), t7);

    // A second run without ClearPreload still ends.
    auto again = rm().StartCoroutine(rm().PreloadAsync());
    // The entries are still in the set and already loaded, so this run must reach its end without
    // new loads to wait for.
    RunToEnd(again);
    EXPECT_TRUE(again.isDone());

    // Clearing drops the entries, the progress counter and the strong references together.
    rm().ClearPreload();
    EXPECT_EQ(rm().GetTotalPreloadAssetCnt(), 0);
    EXPECT_EQ(rm().GetLoadPreloadAssetCnt(), 0);
    EXPECT_TRUE(rm().preloadAsset().empty());
}

TEST_F(PreloadTest, EmptySetsEndAtOnce) {
    auto routine = rm().StartCoroutine(rm().PreloadAsync());
    // No Step is needed: with nothing to load the routine ends inside StartCoroutine.
    EXPECT_TRUE(routine.isDone());
    EXPECT_EQ(rm().GetLoadPreloadAssetCnt(), 0);
    EXPECT_EQ(rm().GetTotalPreloadAssetCnt(), 0);
    // An empty battle set must count as done, or each scene preload without battle assets would
    // wait forever.
    EXPECT_TRUE(rm().IsBattlePreloadDone());
}

TEST_F(PreloadTest, SceneSetWaitsForTheBattleSet) {
    rm().AddBattlePreloadAsset("Assets/Battle/b.txt", kText);
    rm().AddBattlePreloadAsset("Assets/Battle/b2.txt", kText);
    rm().AddPreloadAsset(Many(0), kText);
    auto scene = rm().StartCoroutine(rm().PreloadAsync());
    // Five frames are enough to show that the scene entry is held back, not merely slow to start.
    Step(5);
    EXPECT_EQ(rm().GetLoadingAssetsCount(), 0);  // filled but not started: the scene set waits
    EXPECT_FALSE(rm().IsBattlePreloadDone());

    rm().StartBattlePreload();
    // Both loads belong to the battle set. The scene entry starts only after they have finished.
    EXPECT_EQ(rm().GetLoadingAssetsCount(), 2);
    RunToEnd(scene);
    ASSERT_TRUE(scene.isDone());
    EXPECT_EQ(rm().GetLoadBattlePreloadAssetCount(), 2);
    EXPECT_EQ(rm().battleLoadedAssets().size(), 2u);
    EXPECT_EQ(rm().GetLoadPreloadAssetCnt(), 1);

    // The strong list holds the battle assets; once cleared, the unused pass can take them.
    now += 31;
    rm().CheckUnusedAssets(false);
    // The count of 3 is the cache's own reference plus one for each of the two loaded battle
    // assets. The pass leaves them alone although the clock has moved on by 31.
    EXPECT_EQ(Count("assets/battle_assetbundle"), 3);
    rm().ClearBattlePreload();
    EXPECT_EQ(rm().GetLoadBattlePreloadAssetCount(), 0);
    EXPECT_TRUE(rm().battleLoadedAssets().empty());
    // The clock is not moved again: the assets were already old enough, and only the strong list
    // kept them. With both gone the bundle drops from 3 references to 1.
    rm().CheckUnusedAssets(false);
    EXPECT_EQ(Count("assets/battle_assetbundle"), 1);
}

TEST_F(PreloadTest, BattleSetStartsTwentyLoadsPerFrame) {
    Engine::AssetBundle::SetAsyncDelayFrames(6);
    for (int i = 0; i < 30; ++i) rm().AddBattlePreloadAsset(Many(i), kText);
    auto routine = rm().StartCoroutine(rm().PreloadBattleAsync());
    // The first batch is 20 and starts before any frame has passed. The next frame adds the
    // remaining 10.
    EXPECT_EQ(rm().GetLoadingAssetsCount(), 20);
    Step();
    EXPECT_EQ(rm().GetLoadingAssetsCount(), 30);
    RunToEnd(routine);
    EXPECT_TRUE(routine.isDone());
    EXPECT_EQ(rm().GetLoadBattlePreloadAssetCount(), 30);
}

// One of the three entries loads, one has no file and one has the wrong type. All three must
// count, because progress that skipped failures would never reach the total.
TEST_F(PreloadTest, FailedEntriesCountAsFinished) {
    rm().AddPreloadAsset(Many(0), kText);
    rm().AddPreloadAsset("Assets/Missing/none.txt", kText);
    rm().AddPreloadAsset(Many(1), kFont);  // in the catalogue, not of that type
    auto routine = rm().StartCoroutine(rm().PreloadAsync());
    RunToEnd(routine);
    EXPECT_TRUE(routine.isDone());
    EXPECT_EQ(rm().GetLoadPreloadAssetCnt(), 3);
    // Only t0 is stored; failed entries raise the counter but leave nothing in the list.
    EXPECT_EQ(rm().preloadAsset().size(), 1u);
    EXPECT_TRUE(log->Has("preload failed: assets/missing/none.txt"));

    rm().AddBattlePreloadAsset("Assets/Missing/none.txt", kText);
    auto battle = rm().StartCoroutine(rm().PreloadBattleAsync());
    RunToEnd(battle);
    EXPECT_TRUE(battle.isDone());
    // A failed battle entry must not leave the set open, since the scene set waits for it.
    EXPECT_TRUE(rm().IsBattlePreloadDone());
    EXPECT_TRUE(rm().battleLoadedAssets().empty());
}

TEST_F(PreloadTest, OneByOneRemovesEntriesAndLeavesNoInstanceBehind) {
    // For a template the count is the number of instances to warm, so a single PreloadOne call
    // makes four clones.
    rm().AddPreloadAsset("Assets/Prefabs/Tree.prefab", kTemplate, 4);
    rm().PreloadOne();
    rm().AddPreloadAsset(Many(3), kText);
    rm().AddPreloadAsset(Many(4), kText);
    // PreloadOne took the tree out of the set, so only the two texts added after it remain. The
    // four clones count as one finished entry.
    EXPECT_EQ(rm().GetTotalPreloadAssetCnt(), 2);
    EXPECT_EQ(rm().GetLoadPreloadAssetCnt(), 1);
    // The key of a loaded asset is the lower-case path, an underscore and the full type name.
    EXPECT_TRUE(rm().FindLoadedAsset("assets/prefabs/tree.prefab_Engine.GameObject"));
    EXPECT_EQ(CountNamed("Tree(Clone)"), 4);  // hidden, destroyed at the end of the frame
    // Stepping reaches the end of the frame, where the pending clones are destroyed.
    Step();
    EXPECT_EQ(CountNamed("Tree(Clone)"), 0);
    EXPECT_TRUE(rm().preloadAsset().empty());  // templates are warmed, not stored

    auto one = rm().StartCoroutine(rm().PreloadOneAsync());
    RunToEnd(one);
    // The asynchronous form also takes one entry per call: t3 is loaded and removed while t4
    // stays.
    EXPECT_EQ(rm().GetTotalPreloadAssetCnt(), 1);
    EXPECT_EQ(rm().GetLoadPreloadAssetCnt(), 2);
    EXPECT_EQ(rm().preloadAsset().count(ResourceManager::TypePathKey("assets/many/t3.txt", kText)),
              1u);

    // This drops the waiting t4, so the missing file is the only entry PreloadOne can take.
    rm().ClearPreload();
    rm().AddPreloadAsset("Assets/Missing/none.txt", kText);
    try {
        // The synchronous form throws on a missing file, while PreloadAsync logs it and goes on.
        // The message is just the lower-case path.
        rm().PreloadOne();
        FAIL();
    } catch (const ResourceAssertionError& e) {
        EXPECT_STREQ(e.what(), "assets/missing/none.txt");
    }
}

}  // namespace
