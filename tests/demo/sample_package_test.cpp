// The sample package as the start-up meets it: the login scene from the built-in resources with
// its login view wired, and the start-up templates from the bundles with their components.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/login/LoginView.h"
#include "frame/login/PnlQuitGameCs.h"
#include "frame/login/ProcessBarView.h"
#include "kivpack/ContentPacker.h"
#include "net/NetWorkDelay.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"
#include "support/TempDir.h"
#include "ui/UIButton.h"

namespace {

// Two routes into the content are covered: the scenes come through Engine::Resources from
// resources.bundle, while the prefabs come through ResourceManager from the package directory.
// Packing, the roots and the mount must all precede the runtime, since scene loading and the
// manager's start-up read what they set up.
TEST(SamplePackage, LoginSceneAndStartupTemplatesCarryTheirViews) {
    KivTest::TempDir dir;
    KivPack::ContentPacker packer(std::string(KIV_SOURCE_DIR) + "/content");
    packer.Load().Write(dir / "package/asset_bundle");
    ASSERT_TRUE(packer.WriteResources(dir / "package/resources.bundle"));
    Engine::Application::Roots roots;
    roots.streamingAssets = roots.data = (dir / "package").string();
    roots.persistentData = (dir / "data").string();
    roots.temporaryCache = (dir / "data/cache").string();
    Engine::Application::SetRoots(roots);
    ASSERT_TRUE(Engine::Resources::Mount(dir / "package/resources.bundle"));
    {
        Engine::Runtime runtime;
        // Turns a scene name into a resource path, so "login" is loaded as "Scenes/login" from the
        // bundle mounted above.
        Engine::SceneManager::AddSceneProvider([](std::string_view name) {
            return Engine::Resources::Load<Engine::SceneAsset>("Scenes/" + std::string(name));
        });
        // The login scene goes last because LoginView::Find below looks for the view that this
        // scene brings in.
        for (const char* scene : {"logo", "empty", "login"})
            ASSERT_TRUE(Engine::SceneManager::LoadScene(scene)) << scene;
        auto view = Kiv::LoginView::Find();
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->LoginProcess && view->Version && view->Warning && view->Editions);
        EXPECT_TRUE(view->BtnRepair && view->BtnElectronicTag && view->Logo && view->Bg);
        view->SetLoginProcess("001");
        view->IsBtnRepairShow(true);
        EXPECT_TRUE(view->BtnRepair->activeSelf());

        auto pool = Engine::GameObject::Create("PrefabPoolManager");
        pool->AddComponent<Kiv::PrefabPoolManager>();
        auto rm =
            Engine::GameObject::Create("ResourceManager")->AddComponent<Kiv::ResourceManager>();
        // The coroutine advances only as the runtime steps, so the loop drives it by hand. It
        // allows at most 100 steps of 0.02 s, which is 2 s of game time, and stops early once the
        // coroutine is done. isFinish is then asserted separately, so running out of steps fails
        // here rather than at the first spawn.
        auto init = rm->StartCoroutine(rm->Initialize());
        for (int i = 0; i < 100 && !init.isDone(); ++i) runtime.Step(0.02);
        ASSERT_TRUE(rm->isFinish());

        auto bg = rm->SpawnGameObject("Assets/UI/res/prefab/PnlLoginBg.prefab");
        ASSERT_TRUE(bg);
        auto* processBar = bg->transform()->Find("Nego_ProcessBar");
        ASSERT_TRUE(processBar);
        auto* delay = bg->transform()->Find("Nego_NetworkDelay");
        ASSERT_TRUE(delay);
        auto delayTip = delay->gameObject()->GetComponent<Kiv::NetWorkDelay>();
        ASSERT_TRUE(delayTip);
        // InitUi comes before the tip is checked, because the hidden tip is the state expected
        // after it and before any ShowDelayTip.
        delayTip->InitUi();
        auto* tips = delay->Find("TxtC_NetworkDelayTips");
        ASSERT_TRUE(tips);
        EXPECT_FALSE(tips->gameObject()->activeSelf());
        delayTip->ShowDelayTip("tip");
        // activeInHierarchy also requires every parent to be active, so this proves the tip can
        // really appear under the spawned panel, which activeSelf alone would not.
        EXPECT_TRUE(tips->gameObject()->activeInHierarchy());

        auto bar = rm->SpawnGameObject("Assets/UI/res/prefab/CelProcessBar.prefab");
        ASSERT_TRUE(bar);
        auto barView = bar->GetComponent<Kiv::ProcessBarView>();
        ASSERT_TRUE(barView);
        EXPECT_TRUE(barView->Bar && barView->NeedTo && barView->Total && barView->Ratio &&
                    barView->Tips && barView->Win64Tips && barView->Nego_TipsValue &&
                    barView->Nego_TipsRatio);

        auto quit = rm->SpawnGameObject("Assets/UI/res/prefab/quitgame_root.prefab");
        ASSERT_TRUE(quit);
        auto quitView = quit->GetComponent<Kiv::PnlQuitGameCs>();
        ASSERT_TRUE(quitView);
        EXPECT_TRUE(quitView->btnCancel && quitView->btnSure && quitView->btnClose &&
                    quitView->title && quitView->content && quitView->sure && quitView->cancel);
    }
    // Comes after the inner block, so the runtime and the objects held there are gone before their
    // bundle is unmounted and the roots are reset.
    Engine::Resources::Unmount();
    Engine::Application::Reset();
}

}  // namespace
