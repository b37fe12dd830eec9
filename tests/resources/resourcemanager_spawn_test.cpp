// Spawning and the object pool: sync and async spawns, trackers, despawn, the pool's stack, idle
// trimming on a fake real-time clock, the template components.
#include "ResourceFixture.h"

#include "engine/assets/BundleWriter.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "resources/GameObjectTracker.h"
#include "resources/PrefabChildrenDelay.h"
#include "resources/PrefabLink.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceAssert.h"
#include "util/Util.h"

using namespace Kiv;
using KivTest::ResourceFixture;

namespace KivTest {

// Receives "SetQuality" the way ObjectQuality does.
class QualityProbe : public Engine::Behaviour {
public:
    // Counting the calls lets a test tell one message per spawn from a repeated or missing one.
    int calls = 0;
    bool high = false;
    void SetQuality(bool isHigh) {
        ++calls;
        high = isHigh;
    }
};

// A stand-in for the UI text component.
class Text : public Engine::Behaviour {
public:
    std::string text;
};

}  // namespace KivTest

namespace {

// The initializer runs before any test, because the templates below name these types and they must
// be registered by the time one is instantiated.
const bool g_types = [] {
    auto& r = Engine::TypeRegistry::Get();
    // The message is bound by name, so sending "SetQuality" reaches the method without the sender
    // knowing this class.
    r.Register<KivTest::QualityProbe, Engine::Behaviour>("KivTest.QualityProbe")
        .Message("SetQuality", &KivTest::QualityProbe::SetQuality);
    r.Register<KivTest::Text, Engine::Behaviour>("KivTest.UI.Text")
        .Field("text", &KivTest::Text::text);
    return true;
}();

// Position and scale differ from the defaults, so a pose taken from the template can be
// recognized. The probe sits on a child, which shows that the quality message reaches below the
// root.
const char* kTree = R"({"name":"Tree","transform":{"position":[1,2,3],"scale":[2,2,2]},
    "children":[{"name":"leaf","components":[{"type":"KivTest.QualityProbe"}]}]})";
// The padding around the texts tests trimming, and the inactive child tests that hidden texts are
// handled too.
const char* kPanel = R"({"name":"Panel","children":[
    {"name":"title","components":[{"type":"KivTest.UI.Text","fields":{"text":"  hello \n"}}]},
    {"name":"hidden","active":false,
     "components":[{"type":"KivTest.UI.Text","fields":{"text":" bye"}}]}]})";
// Children are referred to by their ids, each paired with a delay in seconds: 0, 0.5 and 1.
const char* kDelay = R"({"name":"Delay","children":[
    {"name":"a","id":"a"},{"name":"b","id":"b"},{"name":"c","id":"c"}],
    "components":[{"type":"Kiv.PrefabChildrenDelay",
        "fields":{"list":[[{"ref":"a"},0],[{"ref":"b"},0.5],[{"ref":"c"},1]]}}]})";
// The link stands at x = 10, so a child placed by its local pose ends up at a world position that
// differs from it.
const char* kLink = R"({"name":"Link","transform":{"position":[10,0,0]},
    "components":[{"type":"Kiv.PrefabLink","fields":{"prefabs":[
        {"asset":"Assets/Prefabs/Tree.prefab","type":"Engine.GameObject"}]}}]})";

class SpawnTest : public ResourceFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, since the lines below use its engine and manager.
        ResourceFixture::SetUp();
        (void)g_types;
        // Replaces the real-time clock with a field of this fixture. Pool ages then change only
        // when a test moves it, independent of the game time passed to Step.
        engine.SetRealtimeClock([this] { return realNow; });
        poolObject = Engine::GameObject::Create("PrefabPoolManager");
        // The pool has to exist before Initialize; the last check of this method confirms that the
        // manager picked it up.
        pool = poolObject->AddComponent<PrefabPoolManager>();
        KivPack::BuildSet set;
        set.AddAsset("Assets/Prefabs/Tree.prefab", "Engine.GameObject", kTree,
                     "assets/prefabs_assetbundle");
        set.AddAsset("Assets/Prefabs/Panel.prefab", "Engine.GameObject", kPanel,
                     "assets/prefabs_assetbundle");
        set.AddAsset("Assets/Prefabs/Delay.prefab", "Engine.GameObject", kDelay,
                     "assets/prefabs_assetbundle");
        set.AddAsset("Assets/Link/Link.prefab", "Engine.GameObject", kLink,
                     "assets/link_assetbundle");
        Install(set);
        ASSERT_TRUE(Initialize());
        ASSERT_EQ(rm().poolManager(), pool.get());
    }
    void TearDown() override {
        // The pool object goes before the base fixture takes down what it runs on, the reverse of
        // the order in SetUp.
        Engine::Runtime::Current().DestroyImmediate(poolObject.get());
        ResourceFixture::TearDown();
    }
    // Gives the cached template, which the pool uses as its key for spawning, counting and lookup.
    std::shared_ptr<Engine::Object> TreeTemplate() {
        return rm().LoadAsset("Assets/Prefabs/Tree.prefab", Engine::AssetTypes::GameObject());
    }
    // Moving the clock alone does nothing; the frame that follows lets the pool look at the new
    // time.
    void Real(double seconds) {
        realNow += seconds;
        Step();
    }

    double realNow = 1;
    std::shared_ptr<Engine::GameObject> poolObject;
    std::shared_ptr<PrefabPoolManager> pool;
};

TEST_F(SpawnTest, SpawnSendsQualityAndTracksItsTemplate) {
    ResourceManager::settings().highQuality = [] { return true; };
    auto tree = rm().SpawnGameObject("Assets/Prefabs/Tree.prefab", Engine::Vector3{5, 0, 0},
                                     Engine::Quaternion::Euler({0, 90, 0}));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->name(), "Tree(Clone)");
    // The position passed in wins over the template's x of 1.
    EXPECT_FLOAT_EQ(tree->transform()->position().x, 5);
    auto probe = tree->GetComponentInChildren<KivTest::QualityProbe>();
    ASSERT_TRUE(probe);
    // Exactly one message, and it arrived at a child of the spawned object.
    EXPECT_EQ(probe->calls, 1);
    EXPECT_TRUE(probe->high);
    auto tracker = tree->GetComponent<GameObjectTracker>();
    ASSERT_TRUE(tracker);
    // Loading the path again gives the cached template, so this compares the tracker's reference
    // with the entry itself.
    EXPECT_EQ(tracker->refAsset, TreeTemplate());

    // The tracker keeps the template's entry in use however long it sits.
    now += 100;
    rm().CheckUnusedAssets(false);
    EXPECT_EQ(rm().LoadedAssetCount(), 1u);
    // The tracker goes with its instance, and with it the last reference to the template.
    Engine::DestroyImmediate(tree);
    rm().CheckUnusedAssets(false);
    EXPECT_EQ(rm().LoadedAssetCount(), 0u);
    // Removing the entry gave back its bundle reference; the bundle itself stays open under the
    // cache's.
    EXPECT_EQ(Count("assets/prefabs_assetbundle"), 1);

    EXPECT_THROW(rm().SpawnGameObject("Assets/Prefabs/None.prefab"), ResourceAssertionError);
}

TEST_F(SpawnTest, AsyncSpawnCallsBackInALaterFrame) {
    std::shared_ptr<Engine::GameObject> plain, posed;
    std::vector<Engine::Value> lua;
    rm().SpawnGameObjectAsync("Assets/Prefabs/Tree.prefab",
                              [&](std::shared_ptr<Engine::GameObject> g) { plain = g; });
    // The flag before the callback asks for an instance from the pool; the first call does not
    // pass one.
    rm().SpawnGameObjectAsync("Assets/Prefabs/Tree.prefab", Engine::Vector3{0, 7, 0},
                              Engine::Quaternion::identity(), true,
                              [&](std::shared_ptr<Engine::GameObject> g) { posed = g; });
    rm().SpawnGameObjectAsyncLua("Assets/Prefabs/Tree.prefab",
                                 [&](const std::vector<Engine::Value>& a) { lua = a; });
    EXPECT_FALSE(plain || posed);
    EXPECT_TRUE(lua.empty());
    for (int i = 0; i < 10 && !(plain && posed && !lua.empty()); ++i) Step();
    ASSERT_TRUE(plain && posed);
    // The Lua form passes its result as a list of values, here just the spawned object.
    ASSERT_EQ(lua.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<Engine::GameObject>(lua[0].AsObject()));
    EXPECT_FLOAT_EQ(posed->transform()->position().y, 7);
    EXPECT_EQ(pool->HandedOutCount(), 1u);  // only the one asked for the pool
    EXPECT_EQ(plain->GetComponentInChildren<KivTest::QualityProbe>()->calls, 1);
}

TEST_F(SpawnTest, PoolHandsBackTheSameInstanceWithTheTemplatesPose) {
    auto first = rm().SpawnGameObject("Assets/Prefabs/Tree.prefab", true);
    // Moves the instance away from the template's pose, so the checks after the second spawn can
    // tell what is restored.
    first->transform()->set_localPosition({9, 9, 9});
    first->transform()->set_localRotation(Engine::Quaternion::Euler({0, 45, 0}));
    rm().DeSpawnGameObject(first, 5);  // pooled: parked at once, whatever the delay
    EXPECT_FALSE(first->activeSelf());
    // A parked instance is put under the pool's object.
    EXPECT_EQ(first->transform()->parent(), poolObject->transform());
    EXPECT_EQ(pool->ParkedCount(TreeTemplate()), 1u);
    const auto parkedRotation = first->transform()->localRotation();

    auto again = rm().SpawnGameObject("Assets/Prefabs/Tree.prefab", true);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform()->parent(), poolObject->transform());
    // Back from 9 to the template's 2.
    EXPECT_FLOAT_EQ(again->transform()->localPosition().y, 2);
    EXPECT_FLOAT_EQ(again->transform()->localScale().x, 2);
    // The rotation is compared with its value while parked, not with the template's: handing an
    // instance out again leaves it as it is.
    EXPECT_FLOAT_EQ(again->transform()->localRotation().y, parkedRotation.y);
    // Quality is sent on every spawn; the tracker is kept.
    EXPECT_EQ(again->GetComponentInChildren<KivTest::QualityProbe>()->calls, 2);
    // A reused instance already has its tracker, so a second one must not be added.
    EXPECT_EQ(again->GetComponents<GameObjectTracker>().size(), 1u);

    // A parked instance destroyed by someone else is never handed out.
    rm().DeSpawnGameObject(again);
    // The pool still lists this instance as parked, so the next spawn has to notice that it is
    // dead and pass over it.
    Engine::DestroyImmediate(again);
    auto fresh = rm().SpawnGameObject("Assets/Prefabs/Tree.prefab", true);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->IsDestroyed());
}

TEST_F(SpawnTest, DespawnOutsideThePoolHidesThenDestroysAfterTheDelay) {
    auto tree = rm().SpawnGameObject("Assets/Prefabs/Tree.prefab");
    // The weak reference turns false once the object is destroyed, even though the test still
    // holds a strong pointer to the C++ object.
    Engine::WeakRef<Engine::GameObject> weak(tree);
    rm().DeSpawnGameObject(tree);
    EXPECT_FALSE(tree->activeSelf());
    // The default delay lies between the two checks: still there after 0.2 s, gone after 0.4 s.
    Step(10, 0.02);  // 0.2 s
    EXPECT_TRUE(weak);
    Step(10, 0.02);
    EXPECT_FALSE(weak);
    rm().DeSpawnGameObject(nullptr);
    rm().DeSpawnGameObject(tree);  // already destroyed
    // Null and an already destroyed object take the same path: a log line and no exception.
    EXPECT_EQ(log->Count("DeSpawnGameObject null gameobject"), 2);
    // False tells the caller that the pool did not hand this object out and will not take care of
    // it.
    EXPECT_FALSE(pool->Despawn(Engine::GameObject::Create("stranger")));
}

TEST_F(SpawnTest, IdleTemplatesAreHalvedThenForgotten) {
    auto tree = TreeTemplate();
    std::vector<std::shared_ptr<Engine::GameObject>> out;
    // Nine are spawned and one is kept back, so eight get parked and can be halved evenly: 8, 4,
    // 2, 1.
    for (int i = 0; i < 9; ++i) out.push_back(pool->Spawn(tree));
    auto keep = out.back();  // handed out, never given back
    out.pop_back();
    for (auto& go : out) pool->Despawn(go);
    EXPECT_EQ(pool->ParkedCount(tree), 8u);

    Real(1);   // real time starts at 0 here; the first check only starts the clock
    Real(21);  // 22 s after the last spawn: halve
    EXPECT_EQ(pool->ParkedCount(tree), 4u);
    Real(10);  // less than an interval since the last check: nothing
    EXPECT_EQ(pool->ParkedCount(tree), 4u);
    // Together with the step before, 20 s have passed since the last check, which is enough for
    // the next one.
    Real(10);
    EXPECT_EQ(pool->ParkedCount(tree), 2u);
    Real(20);
    EXPECT_EQ(pool->ParkedCount(tree), 1u);
    Real(20);
    EXPECT_EQ(pool->ParkedCount(tree), 1u);  // one is never halved
    Real(20);                                // 101 s idle: forgotten
    // The template's record is dropped along with its last parked instance, not just emptied.
    EXPECT_FALSE(pool->Knows(tree));
    EXPECT_EQ(pool->ParkedCount(tree), 0u);
    Engine::WeakRef<Engine::GameObject> weak(keep);
    EXPECT_TRUE(pool->Despawn(keep));  // its template has no list any more: destroyed
    Step();
    // True from Despawn means the pool dealt with the object; the destruction itself has taken
    // effect after the frame.
    EXPECT_FALSE(weak);
}

TEST_F(SpawnTest, IdleTimeCountsFromTheLastSpawn) {
    auto tree = TreeTemplate();
    auto a = pool->Spawn(tree);
    auto b = pool->Spawn(tree);
    // Needed before the longer waits, because the first check only notes the time and trims
    // nothing.
    Real(1);  // starts the check clock
    Real(15);
    pool->Despawn(a);  // giving back does not refresh the time
    pool->Despawn(b);
    Real(6);  // 6 s after the give-back, 22 s after the spawn
    // Two parked instances became one. If giving back had renewed the time, only 6 s would have
    // counted and both would still be there.
    EXPECT_EQ(pool->ParkedCount(tree), 1u);
}

TEST_F(SpawnTest, CapResetAndSettings) {
    EXPECT_THROW(pool->SetMaxObjectCacheCount(-1), ResourceAssertionError);
    try {
        pool->SetCheckInterval(-2);
        FAIL();
    } catch (const ResourceAssertionError& e) {
        // The refused value is part of the message.
        EXPECT_STREQ(e.what(), "Invalid checkInterval value: -2");
    }
    EXPECT_THROW(pool->SetHalfCacheTime(-1), ResourceAssertionError);
    EXPECT_THROW(pool->SetMaxCacheTime(-1), ResourceAssertionError);
    pool->SetMaxObjectCacheCount(2);
    auto tree = TreeTemplate();
    std::vector<std::shared_ptr<Engine::GameObject>> out;
    // The cap limits what is parked, not what is spawned: three instances exist at once with a cap
    // of 2.
    for (int i = 0; i < 3; ++i) out.push_back(pool->Spawn(tree));
    // The third one is over the cap. Despawn still returns true, because the pool takes care of it
    // by destroying it.
    for (auto& go : out) EXPECT_TRUE(pool->Despawn(go));
    EXPECT_EQ(pool->ParkedCount(tree), 2u);
    Step();
    EXPECT_TRUE(out[2]->IsDestroyed());

    auto handed = pool->Spawn(tree);  // the last parked one
    // The parked instances form a stack. out[0] went in first and out[1] last, so out[1] comes out
    // first.
    EXPECT_EQ(handed, out[1]);
    // Destroys what is parked, here out[0], and forgets the rest. An instance in use must survive
    // this.
    pool->Reset();
    Step();
    EXPECT_TRUE(out[0]->IsDestroyed());
    EXPECT_FALSE(handed->IsDestroyed());
    EXPECT_FALSE(pool->Despawn(handed));  // forgotten: the caller destroys it
    // The pool no longer knows the object, so this takes the ordinary way and destroys it, with no
    // delay to wait for.
    rm().DeSpawnGameObject(handed, 0);
    Step();
    EXPECT_TRUE(handed->IsDestroyed());
}

TEST_F(SpawnTest, UiSpawnTranslatesEveryText) {
    // The brackets show what the translator was given. "[hello]" from "  hello \n" means the text
    // was trimmed before the call, not after it.
    Util::host().textWithoutLua = [](const std::string& s) { return "[" + s + "]"; };
    auto panel = rm().SpawnUIGameObject("Assets/Prefabs/Panel.prefab");
    // The hook is shared by the whole program, so it is cleared at once. The built-in panel
    // further down then shows the text trimmed but not translated.
    Util::host().textWithoutLua = nullptr;
    // The argument includes inactive objects; without it the hidden child's text would be missing.
    auto texts = panel->GetComponentsInChildren<KivTest::Text>(true);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "[hello]");
    EXPECT_EQ(texts[1]->text, "[bye]");

    Engine::BundleWriter w;
    w.Add("Prefabs/PnlCgVideo.prefab", "Engine.GameObject", kPanel);
    // Built-in templates come from this mounted file, outside the catalogue and the asset cache.
    ASSERT_TRUE(Engine::Resources::Mount(dir.Write("streaming/resources.bundle", w.Serialize())));
    auto builtIn = rm().SpawnGameObjectForNoBundle("Prefabs/PnlCgVideo");
    ASSERT_TRUE(builtIn);
    // The template did not come through the asset cache, so there is no entry for a tracker to
    // keep in use.
    EXPECT_FALSE(builtIn->GetComponent<GameObjectTracker>());
    EXPECT_EQ(builtIn->GetComponentsInChildren<KivTest::Text>(true)[0]->text, "hello");
    EXPECT_THROW(rm().SpawnGameObjectForNoBundle("Prefabs/None"), ResourceAssertionError);
    // The mount is global as well and has to be undone for the tests that follow.
    Engine::Resources::Unmount();
}

TEST_F(SpawnTest, CloneInsideAnInstanceSharesItsTemplateReference) {
    auto tree = rm().SpawnGameObject("Assets/Prefabs/Tree.prefab");
    auto leaf = std::static_pointer_cast<Engine::GameObject>(
        tree->transform()->Find("leaf")->gameObject()->shared());
    auto copy = rm().CloneInternalPrefab(tree, leaf, Engine::Vector3{0, 0, 4},
                                         Engine::Quaternion::identity());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "leaf(Clone)");
    EXPECT_FLOAT_EQ(copy->transform()->position().z, 4);
    // The copy is made from the leaf, but its tracker refers to the template of the whole tree,
    // taken from the instance passed first. The template therefore stays in use as long as the
    // copy lives.
    EXPECT_EQ(copy->GetComponent<GameObjectTracker>()->refAsset, TreeTemplate());
    // The leaf has no tracker of its own, so passing it as the instance leaves no template to
    // share and the call throws.
    EXPECT_THROW(rm().CloneInternalPrefab(leaf, leaf, {}, Engine::Quaternion::identity()),
                 ResourceAssertionError);
}

TEST_F(SpawnTest, ChildrenAppearAfterTheirDelays) {
    auto root = rm().SpawnGameObject("Assets/Prefabs/Delay.prefab");
    auto child = [&](const char* n) { return root->transform()->Find(n)->gameObject(); };
    // Even the child with a delay of 0 starts hidden and has to wait for the first frame.
    EXPECT_FALSE(child("a")->activeSelf());
    EXPECT_FALSE(child("c")->activeSelf());
    Step(1, 0.1);
    EXPECT_TRUE(child("a")->activeSelf());
    EXPECT_FALSE(child("b")->activeSelf());
    // With the frame before, this makes 0.5 s, exactly b's delay; reaching the delay is enough.
    Step(4, 0.1);  // 0.5 s
    EXPECT_TRUE(child("b")->activeSelf());
    EXPECT_FALSE(child("c")->activeSelf());
    // Brings the total to 1 s, the delay of the last child, after which the component reports that
    // it is done.
    Step(5, 0.1);
    EXPECT_TRUE(child("c")->activeSelf());
    EXPECT_TRUE(root->GetComponent<PrefabChildrenDelay>()->_isFinish);

    root->SetActive(false);
    root->SetActive(true);  // enabling again hides them all and starts over
    EXPECT_FALSE(child("a")->activeSelf());
    EXPECT_FALSE(root->GetComponent<PrefabChildrenDelay>()->_isFinish);
    Step(1, 0.1);
    EXPECT_TRUE(child("a")->activeSelf());
}

TEST_F(SpawnTest, LinkedTemplatesComeUnderTheLinkWithTheirPoseAsLocalPose) {
    // The installed set declares no dependency from the link's bundle to the one with the tree, so
    // the test loads the tree itself before a link refers to it.
    rm().LoadAsset("Assets/Prefabs/Tree.prefab", Engine::AssetTypes::GameObject());
    auto link = rm().SpawnGameObject("Assets/Link/Link.prefab");
    // One child for the one template in the link's list.
    ASSERT_EQ(link->transform()->childCount(), 1);
    auto* tree = link->transform()->GetChild(0);
    EXPECT_EQ(tree->gameObject()->name(), "Tree(Clone)");
    EXPECT_FLOAT_EQ(tree->localPosition().y, 2);
    // The link's x of 10 plus the template's 1: the template's pose is taken relative to the link
    // and not as a world pose.
    EXPECT_FLOAT_EQ(tree->position().x, 11);
    EXPECT_FLOAT_EQ(tree->localScale().x, 2);
}

}  // namespace
