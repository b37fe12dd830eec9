#pragma once
// One timed flight of a camera: from the start camera's pose to the target camera's pose (or to
// a pose given by values). The flying camera is the target camera, or the start camera itself
// when there is none; it replaces the start camera for the flight.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace Kiv {

class CameraMove : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.CameraMove"; }

    Engine::WeakRef<Engine::Camera> fromCamera;
    Engine::WeakRef<Engine::Camera> toCamera;
    float duation = 1;
    std::function<void()> finished;
    bool isReset = false;  // the start camera takes over again at the end

    Engine::Vector3 targetPos;
    Engine::Quaternion targetRot;
    float targetFiledView = -1;  // -1: no target
    Engine::Vector3 fromPos;
    Engine::Quaternion fromRot;
    float fromFiledView = 0;
    bool isStart = false;
    float nowTime = 0;
    float speed = 1;

    // No flight, no target camera, no target.
    void Init();
    // The camera's pose becomes the target (asserts "targetCamera为空" for none).
    void SetTargetCamera(Engine::Camera* camera);
    void SetTargetCamera(const Engine::Vector3& position, const Engine::Quaternion& rotation,
                         float fieldOfView);
    void StartMove();

protected:
    void Update() override;

private:
    void End();
};

}  // namespace Kiv
