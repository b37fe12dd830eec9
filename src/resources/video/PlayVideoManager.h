#pragma once
// Plays a clip from the built-in resources into the raw image on its object. The first player
// it sets up is kept for good: later plays replay that clip with its loop flag.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoPlayer.h"

namespace Kiv {

class PlayVideoManager : public Engine::Behaviour {
public:
    void PlayVideo(const std::string& path, bool isLoop);
    // Pauses and goes back to the start.
    void StopVideo();

    std::shared_ptr<Engine::VideoPlayer> vPlayer() const { return _vPlayer.lock(); }
    std::shared_ptr<Engine::RawImage> renderImage() const { return _renderImage.lock(); }

    // From the built-in resources; none (logged) when missing.
    static std::shared_ptr<Engine::VideoClip> LoadClip(const std::string& path);
    static void RegisterType();

protected:
    void Awake() override;

private:
    void SetUp(const std::string& path, bool isLoop);

    Engine::WeakRef<Engine::VideoPlayer> _vPlayer;
    Engine::WeakRef<Engine::RawImage> _renderImage;
};

}  // namespace Kiv
