/*
 * Plays a video clip into the texture of the raw image on the same object. PlayVideo sets up a
 * player if the object has none and then starts it; StopVideo rewinds that player. Awake has to
 * find the image first, since its texture becomes the player's target.
 */
#include "resources/video/PlayVideoManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"

namespace Kiv {

void PlayVideoManager::RegisterType() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::VideoPlayer::RegisterType();
    Engine::TypeRegistry::Get().Register<PlayVideoManager, Engine::Behaviour>(
        "Kiv.PlayVideoManager");
}

void PlayVideoManager::Awake() {
    _renderImage = GetComponent<Engine::RawImage>();
}

std::shared_ptr<Engine::VideoClip> PlayVideoManager::LoadClip(const std::string& path) {
    auto clip = Engine::Resources::Load<Engine::VideoClip>(path);
    if (!clip) Debugger::Log("Video File:" + path + "  is null");
    return clip;
}

void PlayVideoManager::SetUp(const std::string& path, bool isLoop) {
    // A player already on the object is taken as it is, so path and isLoop have an effect only on
    // the call that creates one.
    if (auto existing = GetComponent<Engine::VideoPlayer>()) {
        _vPlayer = existing;
        return;
    }
    auto player = gameObject()->AddComponent<Engine::VideoPlayer>();
    player->playOnAwake = false;
    player->source = Engine::VideoSource::VideoClip;
    player->renderMode = Engine::VideoRenderMode::RenderTexture;
    if (auto image = _renderImage.lock()) player->targetTexture = image->texture;
    // A clip that cannot be found is logged and leaves the player with a null clip.
    player->clip = LoadClip(path);
    player->isLooping = isLoop;
    _vPlayer = player;
}

void PlayVideoManager::PlayVideo(const std::string& path, bool isLoop) {
    SetUp(path, isLoop);
    if (auto player = _vPlayer.lock()) player->Play();
}

void PlayVideoManager::StopVideo() {
    auto player = _vPlayer.lock();
    if (!player) return;
    // Pausing and then setting the time to 0 keeps the player set up, so the next PlayVideo starts
    // from the beginning.
    player->Pause();
    player->set_time(0);
}

}  // namespace Kiv
