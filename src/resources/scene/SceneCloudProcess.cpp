/*
 * Plays the cloud's enter and quit clips and reports their ends through events placed on the clips
 * themselves. Awake adds a helper component beside the animator and writes the events. Begin and
 * Finish store their callback in that helper and start a coroutine, which waits until the animator
 * can play, then starts the clip and its sound. The event at the clip's end calls the helper,
 * which runs the stored callback.
 */
#include "resources/scene/SceneCloudProcess.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "resources/audio/AudioManager.h"
#include "resources/scene/LoadSceneMgr.h"
#include "resources/scene/LoadingCloudAnimatorHelper.h"
#include "util/Debugger.h"

// Nested routines are made into a named local before they are awaited (see ResourceManager.cpp).

namespace Kiv {

// Each early return leaves the later references empty. Begin and Finish test the helper and call
// back at once if it is missing, so loading is not held up by an incomplete template.
void SceneCloudProcess::Awake() {
    Engine::Transform* cloud = transform()->Find("Nego_Cloud");
    _nego_Cloud = Engine::WeakRef<Engine::Transform>(cloud);
    if (!cloud) return;
    auto animator = cloud->gameObject()->GetComponent<Engine::Animator>();
    _loadingCloud = animator;
    if (!animator) return;
    animator->set_speed(2);
    _helper = cloud->gameObject()->AddComponent<LoadingCloudAnimatorHelper>();
    const auto& controller = animator->runtimeAnimatorController();
    if (!controller) return;
    auto& clips = controller->animationClips;
    for (auto it = clips.rbegin(); it != clips.rend(); ++it) {
        const auto& clip = *it;
        if (!clip) continue;
        const char* event = clip->name() == kQuitClip    ? LoadingCloudAnimatorHelper::kQuitFinish
                            : clip->name() == kEnterClip ? LoadingCloudAnimatorHelper::kEnterFinish
                                                         : nullptr;
        if (!event) continue;
        Engine::AnimationEvent end;
        end.time = clip->length;
        // The name must match a method of the helper, which sits on the same object as the
        // animator. A quit clip 1.5 long gets OnQuitFinish at 1.5, while clips with other names
        // are left untouched.
        end.functionName = event;
        clip->SetEvents({end});
    }
}

Engine::Animator* SceneCloudProcess::loadingCloud() const {
    return _loadingCloud.get();
}

LoadingCloudAnimatorHelper* SceneCloudProcess::helper() const {
    return _helper.get();
}

void SceneCloudProcess::Begin(Action AnimEndCb) {
    auto* helper = this->helper();
    auto* cloud = _nego_Cloud.get();
    if (!helper || !cloud) {
        // Without the animated part there is no animation to wait for.
        Debugger::LogWarning("SceneCloudProcess: no Nego_Cloud animator");
        if (AnimEndCb) AnimEndCb();
        return;
    }
    // The object must be active before the coroutine starts, because Toggle keeps waiting for as
    // long as the animator is inactive.
    cloud->gameObject()->SetActive(true);
    Engine::WeakRef<Engine::Animator> animator = _loadingCloud;
    // The animator is captured weakly, as it may be gone by the time the event fires. The idle
    // state is started before the callback, so the cloud is already idling while the caller goes
    // on with its work.
    helper->onEnterFinish = [animator, AnimEndCb] {
        if (auto* a = animator.get()) a->Play(kIdleState, -1, 0);
        if (AnimEndCb) AnimEndCb();
    };
    StartCoroutine(Toggle(false));
}

void SceneCloudProcess::Finish(Action AnimEndCb) {
    auto* helper = this->helper();
    if (!helper) {
        if (AnimEndCb) AnimEndCb();
        return;
    }
    // Stored before the clip starts, so the event cannot fire without it. Finish does not activate
    // the cloud object and relies on Begin having done so.
    helper->onQuitFinish = std::move(AnimEndCb);
    StartCoroutine(Toggle(true));
}

void SceneCloudProcess::PlayCloudAnimation(bool isExit) {
    StartCoroutine(Toggle(isExit));
}

Engine::Routine SceneCloudProcess::Toggle(bool isExit) {
    for (;;) {
        // Fetched again on each pass because the animator can be destroyed between frames; in that
        // case the routine ends without playing, and no clip event follows.
        auto* animator = loadingCloud();
        if (!animator) co_return;
        // Initialised once it runs with a controller.
        if (animator->isActiveAndEnabled() && animator->runtimeAnimatorController()) break;
        co_await Engine::NextFrame{};
    }
    // Nothing suspends between the check in the loop and this line, so the animator is still
    // there.
    loadingCloud()->Play(isExit ? kQuitClip : kEnterClip, -1, 0);
    Engine::Transform* cloud = _nego_Cloud.get();
    Engine::GameObject* on = cloud ? cloud->gameObject() : nullptr;
    const char* sound = isExit ? LoadSceneMgr::kCloudQuitSound : LoadSceneMgr::kCloudEnterSound;
    // A playSound hook in the settings takes the place of the audio manager; only one of the two
    // gets the sound.
    if (auto& play = LoadSceneMgr::settings().playSound)
        play(sound, on);
    else if (AudioManager* audio = AudioManager::Instance())
        audio->Play(sound, on, false, true, false);
}

}  // namespace Kiv
