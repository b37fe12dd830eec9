#pragma once
// The base of the camera controllers Lua drives. A controller is a plain object around a camera,
// not a component: Lua creates it, ticks it once per frame and once per fixed step, and forwards
// the drags and pinches it receives. The base keeps an optional player that walks to tapped
// ground points and shows "state" 1 on its animator while it walks.
#include <any>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/GestureEvents.h"
#include "engine/math/Vector2.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "view/GestureEventPhase.h"

namespace Kiv {

class CamCtrlBase : public Engine::Object {
public:
    explicit CamCtrlBase(Engine::Camera* camera);
    std::string TypeName() const override { return "Kiv.CamCtrlBase"; }

    // Makes the object the player: "state" 0, placed at the origin, with a walking agent.
    virtual void SetPlayer(Engine::GameObject* player);
    virtual void SetHashtable(std::any table) { _hashtableData = std::move(table); }
    virtual void SetDataByHashtable(const std::any&) {}
    // The per-frame and fixed-step ticks; the base only updates the player's animation.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void Tap(const Engine::Vector2&, Engine::GameObject*) {}
    virtual void Pinch(const Engine::Vector2&, Engine::GameObject*, float /*delta*/, float /*gap*/,
                       ContinuousGestureEventPhase) {}
    virtual void OnFirstFingerDrag(const Engine::Vector2&, Engine::GameObject*,
                                   const Engine::Vector2& /*move*/, ContinuousGestureEventPhase) {}
    virtual void SetTargetAndStartMove(Engine::Transform*) {}
    virtual void EnableUpdataAutoCamera(bool enable) { _updateAutoCamera = enable; }

    // Straight from the gesture recognizers. A tap also walks the player to the ground under it.
    void TapEventHandler(const Engine::TapGesture& gesture);
    void PinchEventHandler(const Engine::PinchGesture& gesture);
    void FirstFingerDragEventHandler(const Engine::DragGesture& gesture);

    Engine::Camera* camera() const { return _mainCamera.get(); }
    Engine::GameObject* player() const { return _player.get(); }
    bool updateAutoCamera() const { return _updateAutoCamera; }

protected:
    // The camera's transform, or null once the camera is gone (every step then does nothing).
    Engine::Transform* cameraTrans() const { return _cameraTrans.get(); }
    void UpdatePlayerAnimation();

    std::any _hashtableData;
    Engine::WeakRef<Engine::Camera> _mainCamera;
    Engine::WeakRef<Engine::GameObject> _player;
    Engine::WeakRef<Engine::Animator> _animator;
    Engine::WeakRef<Engine::NavMeshAgent> _playerNavAgent;
    bool _updateAutoCamera = true;
    Engine::WeakRef<Engine::Transform> _cameraTrans;
};

}  // namespace Kiv
