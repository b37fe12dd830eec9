/*
 * Turns recognizer gestures into calls to virtual hooks that a derived controller overrides, and
 * moves the optional player itself. SetPlayer fills the weak references that the tap handler and
 * the animation update read. These are checked at each use, so a destroyed player, agent or camera
 * turns the step into a no-op.
 */
#include "view/CamCtrlBase.h"

#include "engine/physics/Physics.h"

namespace Kiv {

CamCtrlBase::CamCtrlBase(Engine::Camera* camera)
    : _mainCamera(camera), _cameraTrans(camera ? camera->transform() : nullptr) {}

void CamCtrlBase::SetPlayer(Engine::GameObject* player) {
    _player = Engine::WeakRef<Engine::GameObject>(player);
    // Cleared before the null check, so removing the player, or choosing one without an animator,
    // leaves no reference to the previous player's components.
    _animator = nullptr;
    _playerNavAgent = nullptr;
    if (!player) return;
    auto animator = player->GetComponent<Engine::Animator>();
    _animator = animator;
    if (animator) animator->SetInteger("state", 0);
    player->transform()->set_position(Engine::Vector3::zero());
    // Reuse an agent from an earlier call: two agents would both drive the one transform.
    auto agent = player->GetComponent<Engine::NavMeshAgent>();
    if (!agent) agent = player->AddComponent<Engine::NavMeshAgent>();
    agent->updatePosition = true;
    agent->updateRotation = true;
    agent->speed = 8;
    agent->acceleration = 500;
    agent->angularSpeed = 3600;
    agent->avoidancePriority = 0;
    _playerNavAgent = agent;
}

// Derives "state" from the remaining distance alone, so calling it from both ticks in one frame
// gives the same result as calling it once.
void CamCtrlBase::UpdatePlayerAnimation() {
    Engine::NavMeshAgent* agent = _playerNavAgent.get();
    Engine::Animator* animator = _animator.get();
    if (!_player || !agent || !animator) return;
    animator->SetInteger("state", agent->remainingDistance() != 0 ? 1 : 0);
}

void CamCtrlBase::Update() {
    UpdatePlayerAnimation();
}

void CamCtrlBase::FixedUpdate() {
    UpdatePlayerAnimation();
}

void CamCtrlBase::TapEventHandler(const Engine::TapGesture& gesture) {
    // The hook runs first and needs neither player nor camera. The references are read after it,
    // so a player changed inside the hook is the one that walks.
    Tap(gesture.position, gesture.selection);
    Engine::Camera* cam = _mainCamera.get();
    Engine::NavMeshAgent* agent = _playerNavAgent.get();
    if (!cam || !_player || !agent) return;
    Engine::RaycastHit hit;
    if (Engine::Physics::Raycast(cam->ScreenPointToRay({gesture.position.x, gesture.position.y}),
                                 hit))
        agent->SetDestination(hit.point);
}

// The engine's phase is converted here, so derived controllers only deal with the view's own phase
// type.
void CamCtrlBase::PinchEventHandler(const Engine::PinchGesture& gesture) {
    Pinch(gesture.position, gesture.selection, gesture.delta, gesture.gap,
          ToContinuousGestureEventPhase(gesture.phase));
}

void CamCtrlBase::FirstFingerDragEventHandler(const Engine::DragGesture& gesture) {
    OnFirstFingerDrag(gesture.position, gesture.selection, gesture.deltaMove,
                      ToContinuousGestureEventPhase(gesture.phase));
}

}  // namespace Kiv
