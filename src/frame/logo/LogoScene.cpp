/*
 * Carries the application from the logo scene into the login scene. The end of the logo animation
 * leads to InvokeEvent, which calls the listeners named in the scene and then those added in code.
 * StartGame subscribes to the scene-loaded event and loads the login scene, and OnSceneWasLoaded
 * enters the game from there. That last step is static because this component does not outlive the
 * scene change.
 */
#include "frame/logo/LogoScene.h"

#include "engine/app/PlayerPrefs.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "frame/RuntimeInitialize.h"
#include "frame/StreamingPicture.h"
#include "platform/KSDKManager.h"
#include "resources/video/CgVideoManager.h"
#include "util/CoroutineTask.h"
#include "util/Debugger.h"

// Nested routines are made into a named local before they are awaited (see ResourceManager.cpp).

namespace Kiv {

namespace {
// Handle of the scene-loaded subscription; 0 means none is held.
int g_sceneLoaded = 0;

const bool kRegistered = [] {
    LogoScene::RegisterType();
    return true;
}();
}  // namespace

void LogoScene::RegisterType() {
    static const bool done = [] {
        // Listeners are called by name through SendMessage, so the methods a scene may name are
        // registered as messages. The scene's "m_Event" field fills the list of names, not the
        // event object.
        Engine::TypeRegistry::Get()
            .Register<LogoScene, Engine::Behaviour>("Kiv.LogoScene")
            .Field("m_Event", &LogoScene::m_EventListeners)
            .Field("logo", &LogoScene::logo)
            .Field("bg", &LogoScene::bg)
            .Message("OnLogoAnimationFinish", &LogoScene::OnLogoAnimationFinish)
            .Message("StartGame", &LogoScene::StartGame)
            .Message("LoadPictures", &LogoScene::LoadPictures);
        return true;
    }();
    (void)done;
    (void)kRegistered;
}

void LogoScene::Awake() {
    if (Engine::Transform* full = transform()->Find(kBgFull))
        full->gameObject()->SetActive(!needPlayCg);
}

void LogoScene::OnLogoAnimationFinish() {
    if (!needPlayCg) {
        InvokeEvent();
        return;
    }
    CoroutineTask::Create(PlayCgVideo());
}

void LogoScene::InvokeEvent() {
    // Listeners may load the next scene, which destroys this component: keep it alive here.
    auto self = shared_from_this();
    // The loop runs over a copy, so a listener that changes the list does not disturb it.
    const auto listeners = m_EventListeners;
    for (const auto& method : listeners) {
        // Once a listener has destroyed this component, the remaining names and the code listeners
        // are skipped. A name without a receiver is treated as an error rather than passed over.
        if (IsDestroyed()) return;
        gameObject()->SendMessage(method, {}, Engine::SendMessageOptions::RequireReceiver);
    }
    if (!IsDestroyed()) m_Event.Invoke();
}

void LogoScene::StartGame() {
    // A second call before the scene has loaded keeps the existing subscription, so the game is
    // not entered twice. Subscribing comes before loading so that the event cannot be missed.
    if (g_sceneLoaded == 0)
        g_sceneLoaded = Engine::SceneManager::AddSceneLoaded(&LogoScene::OnSceneWasLoaded);
    // Replaces the logo scene, this object included: nothing of it is used afterwards.
    Engine::SceneManager::LoadScene(kLoginScene);
}

void LogoScene::OnSceneWasLoaded(Engine::Scene, Engine::LoadSceneMode) {
    // Once only: later scene loads must not enter the game again.
    Engine::SceneManager::RemoveSceneLoaded(g_sceneLoaded);
    // Back to 0, so that a later StartGame can subscribe again.
    g_sceneLoaded = 0;
    KSDKManager::LogEventAfterLaunchScreen();
    RuntimeInitialize::EnterGame();
}

Engine::Routine LogoScene::PlayCgVideo() {
    Engine::WeakRef<LogoScene> self(this);
    std::shared_ptr<Engine::GameObject> panel;
    if (auto tmpl = Engine::Resources::Load<Engine::Template>(kCgVideoPanel))
        panel = tmpl->Instantiate();
    auto video = panel ? panel->GetComponent<CgVideoManager>() : nullptr;
    while (video && !video->IsDestroyed() && !video->isDone()) co_await Engine::NextFrame{};
    Engine::PlayerPrefs::SetInt("HasPlayCgVideo", 1);
    if (panel) Engine::Destroy(panel);
    LogoScene* logo = self.get();
    if (!logo) co_return;
    if (Engine::Transform* full = logo->transform()->Find(kBgFull))
        full->gameObject()->SetActive(true);
    logo->InvokeEvent();
}

void LogoScene::LoadPictures() {
    auto fail = [](std::string prefix) {
        // The prefix is captured by value because the handler is used after this method has
        // returned. An empty error is reported as "not a picture", for example "LoadPictures
        // error: not a picture".
        return [prefix](const std::string& error) {
            Debugger::LogError(prefix + (error.empty() ? "not a picture" : error));
        };
    };
    // The two pictures load in separate coroutines, so a failure of one does not stop the other,
    // and the prefix tells which one failed.
    StartCoroutine(LoadStreamingPicture("tesk_splash.png", logo, fail("LoadPictures error: ")));
    StartCoroutine(LoadStreamingPicture("tesk_login.png", bg, fail("LoadBgImages error: ")));
}

}  // namespace Kiv
