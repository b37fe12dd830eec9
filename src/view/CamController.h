#pragma once
// An older, self-contained camera for a walking player; nothing in the client creates it. On the
// player's object it puts its own gesture recognizers and a walking agent, takes the main camera
// (or makes one), follows the player at a fixed offset each frame, lets a drag push the camera
// with inertia, and walks the player to the ground point under a tap.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/input/GestureEvents.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Animator;
class Camera;
class NavMeshAgent;
}  // namespace Engine

namespace Kiv {

class CamController : public Engine::Behaviour {
public:
    static constexpr float kDragSensitivity = 1.5f;
    static constexpr float kMoveFactor = 0.4f;
    static constexpr float kAutoMoveFactor = 0.85f;
    static constexpr float kFollowSmoothTime = 0.05f;

    std::string TypeName() const override { return "Kiv.CamController"; }

    Engine::Camera* camera() const { return _camera.get(); }
    bool isCameraAutoMove() const { return _isCameraAutoMove; }

protected:
    void Awake() override;
    void Update() override;

private:
    void OnDrag(const Engine::DragGesture& g);
    void OnTap(const Engine::TapGesture& g);
    void DragMove(const Engine::Vector2& d);

    Engine::WeakRef<Engine::Camera> _camera;
    Engine::WeakRef<Engine::Animator> _animator;
    Engine::WeakRef<Engine::NavMeshAgent> _agent;
    Engine::Vector3 _offset;
    Engine::Vector2 _deltaMove;
    bool _isCameraAutoMove = false;
};

}  // namespace Kiv
