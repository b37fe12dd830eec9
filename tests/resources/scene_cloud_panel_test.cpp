// The cloud loading panel: the switch waits for the enter animation, the panel goes after the
// quit animation, the clip events are rebuilt at the clips' ends, and the two sounds play.
#include "SceneSwitchFixture.h"

#include "engine/anim/Animator.h"
#include "kivpack/ContentPacker.h"
#include "resources/scene/LoadingCloudAnimatorHelper.h"
#include "resources/scene/SceneBarProcess.h"
#include "resources/scene/SceneCloudProcess.h"

using namespace Kiv;
using KivTest::SceneSwitchFixture;

namespace {

class CloudPanelTest : public SceneSwitchFixture {
protected:
    void SetUp() override {
        SceneSwitchFixture::SetUp();
        LoadSceneMgr::settings().playSound = [this](const std::string& sound,
                                                    Engine::GameObject* on) {
            sounds.push_back(sound + " on " + (on ? on->name() : "none"));
        };
    }
    std::vector<std::string> sounds;
};

TEST_F(CloudPanelTest, SwitchWaitsForTheEnterAnimationAndThePanelForTheQuit) {
    Lua(R"(Switch("base", true))");
    auto panel = std::dynamic_pointer_cast<SceneCloudProcess>(loader->LoadProcess());
    ASSERT_TRUE(panel);
    Engine::Animator* animator = panel->loadingCloud();
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->speed(), 2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Nego_Cloud_enter"));
    // The enter and quit clips end with their one event; other clips are left alone.
    const auto& controller = animator->runtimeAnimatorController();
    for (const auto& clip : controller->animationClips) {
        if (clip->name() == "Nego_Cloud_idle") {
            EXPECT_TRUE(clip->events().empty());
            continue;
        }
        ASSERT_EQ(clip->events().size(), 1u) << clip->name();
        EXPECT_FLOAT_EQ(clip->events()[0].time, clip->length);
        EXPECT_EQ(clip->events()[0].functionName,
                  clip->name() == "Nego_Cloud_enter" ? "OnEnterFinish" : "OnQuitFinish");
    }
    EXPECT_EQ(sounds,
              std::vector<std::string>{"Assets/Prefabs/Music/ui/ty/ui_ty108 on Nego_Cloud"});

    // Loading is done long before the 25 frames of the enter animation.
    Run([&] { return loader->isProcessBarIdle(); });
    EXPECT_EQ(frame, 25);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Nego_Cloud_idle"));
    EXPECT_EQ(LoadSceneMgr::GetActiveSceneName(), "base");
    EXPECT_EQ(FrameOf("OnLoadSceneFinish"), -1);

    RunUntilCall("OnProcessFinish");
    EXPECT_EQ(Names(), (std::vector<std::string>{"OnLoadSceneBegin", "OnLoadSceneFinish",
                                                 "OnProcessFinish"}));
    EXPECT_EQ(FrameOf("OnLoadSceneBegin"), 1);
    const int finish = FrameOf("OnLoadSceneFinish");
    EXPECT_LE(finish, 26);
    // Ten frames of quit animation, then the two end-of-frame waits.
    EXPECT_EQ(FrameOf("OnProcessFinish"), finish + 11);
    EXPECT_EQ(sounds.back(), "Assets/Prefabs/Music/ui/ty/ui_ty107 on Nego_Cloud");
    EXPECT_FALSE(loader->isLoading());
    EXPECT_FALSE(loader->LoadProcess());
    EXPECT_TRUE(Bars().empty());  // the cloud shows no bar
    EXPECT_EQ(Count("assets/scenes/base_assetbundle"), 2);
}

TEST_F(CloudPanelTest, ShownAndHiddenByLuaOutsideASwitch) {
    Lua("LoadSceneMgr.Instance:ShowCloudProcess()");
    auto first = loader->LoadProcess();
    ASSERT_TRUE(std::dynamic_pointer_cast<SceneCloudProcess>(first));
    Run([&] { return loader->isProcessBarIdle(); });
    // A second call makes a new panel; the first one is no longer referenced.
    Lua("LoadSceneMgr.Instance:ShowCloudProcess()");
    EXPECT_NE(loader->LoadProcess(), first);
    Lua("LoadSceneMgr.Instance:HideCloudProcess()");
    RunUntilCall("OnProcessFinish");
    EXPECT_FALSE(loader->LoadProcess());
    EXPECT_FALSE(loader->isLoading());
}

TEST_F(CloudPanelTest, PanelWithoutItsAnimatedPartEndsAtOnce) {
    auto go = Engine::GameObject::Create("Bare");
    auto cloud = go->AddComponent<SceneCloudProcess>();
    int ends = 0;
    cloud->Begin([&] { ++ends; });
    cloud->Finish([&] { ++ends; });
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(log->Has("SceneCloudProcess: no Nego_Cloud animator"));
    engine.DestroyImmediate(go.get());
}

}  // namespace

namespace {

// The sample package's panel template gives both panels all their parts.
class SamplePanelTest : public KivTest::ResourceFixture {};

TEST_F(SamplePanelTest, SampleTemplateServesBothPanels) {
    Install(KivPack::ContentPacker(std::string(KIV_SOURCE_DIR) + "/content").Load());
    ASSERT_TRUE(Initialize());
    auto barGo = rm().SpawnGameObject(LoadSceneMgr::BAR_ASSET);
    auto bar = barGo->AddComponent<SceneBarProcess>();
    EXPECT_TRUE(bar->processBar() && bar->processText() && bar->tipsText() && bar->imgBg());
    EXPECT_TRUE(bar->GuideRoot);
    auto cloudGo = rm().SpawnGameObject(LoadSceneMgr::BAR_ASSET);
    auto cloud = cloudGo->AddComponent<SceneCloudProcess>();
    ASSERT_TRUE(cloud->loadingCloud());
    ASSERT_TRUE(cloud->loadingCloud()->runtimeAnimatorController());
    bool ended = false;
    cloud->Begin([&] { ended = true; });
    for (int i = 0; i < 30 && !ended; ++i) Step();
    EXPECT_TRUE(ended);
    engine.DestroyImmediate(barGo.get());
    engine.DestroyImmediate(cloudGo.get());
}

}  // namespace
