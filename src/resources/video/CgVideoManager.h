#pragma once
// The opening-video panel: switches the scene cameras off while the video plays, shows the skip
// button a moment after playback starts, and reads isDone once the video is over or skipped.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/video/VideoPlayer.h"
#include "resources/video/UIVideoEvent.h"

namespace Kiv {

class CgVideoManager : public Engine::Behaviour {
public:
    std::shared_ptr<Engine::VideoPlayer> player;
    std::shared_ptr<UIVideoEvent> e;
    std::shared_ptr<Engine::GameObject> Btn_JumpOver;
    float showJumpOver = 1;  // seconds from the start of playback to the skip button
    std::vector<Engine::WeakRef<Engine::Camera>> cameraControls;

    bool isDone() const { return _isDone; }

    void Play();
    void Stop();
    // The end event of the panel's mask animation.
    void OnMaskAnimationFinish() { Play(); }

    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::GameObject* CameraChild() const;
    void SetCamerasEnabled(bool enabled);

    bool _isDone = false;
};

}  // namespace Kiv
