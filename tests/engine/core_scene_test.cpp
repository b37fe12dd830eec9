// Scenes from data: loading by name, single and additive modes, async loads with progress,
// the scene-loaded event and objects kept with DontDestroyOnLoad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/SceneAsset.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

using namespace Engine;

namespace KivTestTypes {

// Records what it could see in Awake: the other roots of its scene must already exist.
struct Viewer : Behaviour {
    // Filled from the "ref" in the scene data, and it must be set before Awake runs.
    std::shared_ptr<GameObject> camera;
    std::string sawInAwake;
    int starts = 0;
    void Awake() override {
        auto found = GameObject::Find("Main Camera");
        // Joins two separate findings: "field" when the reference was already linked, and "+find"
        // when a lookup by name also worked. Only "field+find" means that the whole scene stood
        // before the first Awake.
        sawInAwake = std::string(camera ? "field" : "nofield") + (found ? "+find" : "");
    }
    void Start() override { ++starts; }
};

}  // namespace KivTestTypes

using KivTestTypes::Viewer;

namespace {

// The Viewer comes before the camera it refers to, so its reference points forward and can be
// linked only once the later root exists. Hidden is there to tell roots that exist from objects
// that are active.
const char* kLogin = R"({"roots": [
  {"name": "login_canvas", "children": [
     {"name": "PnlLogin", "components": [{"type": "KivTest.Viewer", "fields": {"camera": {"ref": "cam"}}}]}]},
  {"name": "Main Camera", "id": "cam"},
  {"name": "Hidden", "active": false}
]})";

class SceneTest : public ::testing::Test {
protected:
    // The registry is reached through a static Get(), so registering once serves every test of the
    // suite. Without it the name "KivTest.Viewer" in the data could not be turned into a
    // component.
    static void SetUpTestSuite() {
        TypeRegistry::Get()
            .Register<Viewer, Behaviour>("KivTest.Viewer")
            .Field("camera", &Viewer::camera);
    }
    void SetUp() override {
        ASSERT_TRUE(SceneManager::RegisterScene("login", kLogin));
        // A bare list is accepted as well as an object with "roots"; this one gives a valid scene
        // with no objects.
        ASSERT_TRUE(SceneManager::RegisterScene("empty", "[]"));
    }
    Runtime engine;
};

}  // namespace

TEST_F(SceneTest, SingleLoadReplacesEverythingButKeptObjects) {
    auto kept = GameObject::Create("GameManager");
    auto keptChild = GameObject::Create("child");
    keptChild->transform()->SetParent(kept->transform());
    // Only the root is marked. The child was attached before and survives the loads as part of its
    // tree.
    DontDestroyOnLoad(kept);
    auto doomed = GameObject::Create("old");

    std::vector<std::string> loaded;
    // The handler captures loaded by reference, so the id is kept to remove it while that vector
    // still exists.
    int id = SceneManager::AddSceneLoaded([&](Scene s, LoadSceneMode) {
        // The scene is built and awake when the event comes.
        loaded.push_back(s.name() + ":" + (GameObject::Find("PnlLogin") ? "ready" : "missing"));
    });
    ASSERT_TRUE(SceneManager::LoadScene("login"));
    EXPECT_TRUE(doomed->IsDestroyed());
    EXPECT_FALSE(kept->IsDestroyed());
    EXPECT_FALSE(keptChild->IsDestroyed());
    EXPECT_EQ(loaded, std::vector<std::string>{"login:ready"});

    Scene active = SceneManager::GetActiveScene();
    EXPECT_EQ(active.name(), "login");
    // Counts login_canvas, Main Camera and the inactive Hidden; PnlLogin is a child and not a
    // root.
    EXPECT_EQ(active.rootCount(), 3);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    auto view = GameObject::Find("login_canvas/PnlLogin")->GetComponent<Viewer>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->sawInAwake, "field+find");
    EXPECT_EQ(view->camera, GameObject::Find("Main Camera"));
    EXPECT_EQ(view->gameObject()->name(), "PnlLogin");  // no "(Clone)" in scenes
    // Find passes over inactive objects, even though Hidden was just counted as a root.
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    // The three scene objects are login_canvas, PnlLogin and Main Camera; Hidden is left out
    // because it is inactive.
    EXPECT_EQ(engine.ActiveObjects().size(), 5u);  // 3 scene objects + 2 kept

    // Awake already ran during the load, whereas Start needs a frame.
    engine.Step(0.0);
    EXPECT_EQ(view->starts, 1);
    SceneManager::RemoveSceneLoaded(id);
    ASSERT_TRUE(SceneManager::LoadScene("empty"));
    // The shared_ptr from the first scene keeps the component's memory alive, so its destroyed
    // state can still be asked for.
    EXPECT_TRUE(view->IsDestroyed());
    EXPECT_FALSE(kept->IsDestroyed());
    // Still 1, because the handler was removed before the second load.
    EXPECT_EQ(loaded.size(), 1u);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "empty");
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveScene) {
    ASSERT_TRUE(SceneManager::LoadScene("empty"));
    auto mine = GameObject::Create("mine");
    ASSERT_TRUE(SceneManager::LoadScene("login", LoadSceneMode::Additive));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "empty");
    EXPECT_FALSE(mine->IsDestroyed());
    Scene login = SceneManager::GetSceneByName("login");
    ASSERT_TRUE(login.IsValid());
    // Objects remember the scene they were loaded into, which is how unloading login can remove
    // them and leave the rest.
    EXPECT_EQ(GameObject::Find("Main Camera")->scene(), login);
    SceneManager::UnloadScene(login);
    EXPECT_FALSE(login.IsValid());
    EXPECT_EQ(GameObject::Find("Main Camera"), nullptr);
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndCompletesInALaterFrame) {
    // With two load frames each step adds one half: 1/2 gives 0.5 after the first.
    engine.set_asyncLoadFrames(2);
    auto op = SceneManager::LoadSceneAsync("login");
    ASSERT_TRUE(op);
    bool completed = false;
    op->AddCompleted([&](AsyncOperation&) { completed = true; });
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    EXPECT_EQ(GameObject::Find("PnlLogin"), nullptr);
    // Has to be set before the steps that finish loading, or the scene would be activated as soon
    // as it was ready.
    op->set_allowSceneActivation(false);
    engine.Step(0.0);
    EXPECT_FLOAT_EQ(op->progress(), 0.5f);
    engine.Step(0.0);
    engine.Step(0.0);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);  // waits for activation
    EXPECT_FALSE(op->isDone());
    // Only permits activation; the scene appears, and the completed callback runs, by the end of
    // the next step.
    op->set_allowSceneActivation(true);
    engine.Step(0.0);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(op->scene().name(), "login");
    EXPECT_NE(GameObject::Find("PnlLogin"), nullptr);
}

TEST_F(SceneTest, RoutineWaitsForAnAsyncLoad) {
    struct Loader : Behaviour {
        std::vector<std::string> log;
        Routine Run() {
            auto op = SceneManager::LoadSceneAsync("login");
            log.push_back("requested");
            co_await op;
            log.push_back(GameObject::Find("PnlLogin") ? "loaded" : "missing");
        }
    };
    auto host = GameObject::Create("loader");
    // The load uses the default mode, which replaces the current scene. Without this line the host
    // would be destroyed with it and its routine would end before logging "loaded".
    DontDestroyOnLoad(host);
    auto l = host->AddComponent<Loader>();
    l->StartCoroutine(l->Run());
    engine.Step(0.0);
    engine.Step(0.0);
    EXPECT_EQ(l->log, (std::vector<std::string>{"requested", "loaded"}));
}

TEST_F(SceneTest, UnknownScenesAndBadDataFailWithoutTouchingTheWorld) {
    auto stay = GameObject::Create("stay");
    Debug::SetConsoleEcho(false);
    EXPECT_FALSE(SceneManager::LoadScene("nowhere"));
    // An unknown name gives a null operation, so callers have to check the result before using it.
    EXPECT_EQ(SceneManager::LoadSceneAsync("nowhere"), nullptr);
    // The data is checked at registration, so a wrong "roots" type is refused here and not at the
    // first load.
    EXPECT_FALSE(SceneManager::RegisterScene("bad", "{\"roots\": 3}"));
    // A provider that hands out broken data: the load fails and nothing is destroyed.
    int id =
        SceneManager::AddSceneProvider([](std::string_view name) -> std::shared_ptr<SceneAsset> {
            if (name != "broken") return nullptr;
            return std::make_shared<SceneAsset>("broken", "assets/scenes/broken.engine", "{");
        });
    // CanLoad answers whether a provider offers the name, not whether its data is good: here it is
    // true and the load still fails.
    EXPECT_TRUE(SceneManager::CanLoad("broken"));
    EXPECT_FALSE(SceneManager::LoadScene("broken"));
    Debug::SetConsoleEcho(true);
    SceneManager::RemoveSceneProvider(id);
    EXPECT_FALSE(SceneManager::CanLoad("broken"));
    // A single load would have destroyed this object, so its survival shows that bad data is found
    // before the old scene is torn down.
    EXPECT_FALSE(stay->IsDestroyed());
}

TEST_F(SceneTest, ProvidersServeScenesFromBundles) {
    int asked = 0;
    SceneManager::AddSceneProvider([&](std::string_view name) -> std::shared_ptr<SceneAsset> {
        ++asked;
        // Null means that this provider does not have the scene.
        if (name != "level_2") return nullptr;
        return std::make_shared<SceneAsset>("level_2", "assets/scenes/war/level_2.engine",
                                            R"([{"name": "Ground"}])");
    });
    ASSERT_TRUE(SceneManager::LoadScene("level_2"));
    // One load asks the provider exactly once, so a costly lookup is not repeated.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().path(), "assets/scenes/war/level_2.engine");
    EXPECT_NE(GameObject::Find("Ground"), nullptr);
}
