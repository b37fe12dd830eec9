/*
 * Moves the main camera around a walking player, fed by gesture callbacks and the per-frame tick.
 * Awake builds everything the other methods rely on and measures the camera's offset from the
 * player. Drags and Update share _deltaMove and _isCameraAutoMove: a moving drag shifts the camera
 * and stores its last step, and the drag's end lets Update play that step out as inertia. Update
 * then eases the camera back towards the player plus the offset, so a drag is only a temporary
 * displacement.
 */
#include "view/CamController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/DragRecognizer.h"
#include "engine/input/GestureManager.h"
#include "engine/input/PinchRecognizer.h"
#include "engine/input/TapRecognizer.h"
#include "engine/math/Mathf.h"
#include "engine/physics/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace Kiv {

using Engine::Vector2;
using Engine::Vector3;

namespace {
// The lambda runs during static initialization, which registers the type by name without a call
// from elsewhere.
const bool kRegistered = [] {
    Engine::TypeRegistry::Get().Register<CamController, Engine::Behaviour>("Kiv.CamController");
    return true;
}();
}  // namespace

void CamController::Awake() {
    Engine::GameObject* go = gameObject();
    if (!go->GetComponent<Engine::GestureManager>()) go->AddComponent<Engine::GestureManager>();
    // The callbacks hold a weak reference because a recognizer could still fire after this
    // component is gone; get() then yields null and the gesture is dropped.
    Engine::WeakRef<CamController> self(this);
    auto drag = go->AddComponent<Engine::DragRecognizer>();
    drag->isExclusive = true;
    drag->moveTolerance = 0;
    drag->OnGesture = [self](const Engine::DragGesture& g) {
        if (CamController* c = self.get()) c->OnDrag(g);
    };
    auto pinch = go->AddComponent<Engine::PinchRecognizer>();
    pinch->minDistance = 0;
    pinch->minDOT = 0;
    auto tap = go->AddComponent<Engine::TapRecognizer>();
    tap->OnGesture = [self](const Engine::TapGesture& g) {
        if (CamController* c = self.get()) c->OnTap(g);
    };

    auto agent = go->AddComponent<Engine::NavMeshAgent>();
    agent->updatePosition = true;
    agent->updateRotation = true;
    // With these values the agent reaches full speed after 8 / 500 = 0.016 time units, so walking
    // starts and stops almost at once.
    agent->speed = 8;
    agent->acceleration = 500;
    agent->angularSpeed = 3600;
    agent->avoidancePriority = 0;
    _agent = agent;
    if (auto animator = go->GetComponent<Engine::Animator>()) {
        animator->SetInteger("state", 0);
        _animator = animator;
    }

    Engine::Camera* cam = Engine::Camera::main();
    if (!cam) {
        auto camGo = Engine::GameObject::Create("MainCamera");
        camGo->set_tag("MainCamera");
        cam = camGo->AddComponent<Engine::Camera>().get();
    }
    _camera = Engine::WeakRef<Engine::Camera>(cam);
    Engine::Transform* t = cam->transform();
    const Vector3 target = transform()->position();
    t->set_localPosition(target + Vector3{0, 20.075176f, -28.670322f});
    // Measured from the resulting world position, so the offset stays right even if the camera has
    // a parent and its local position differs from its world one.
    _offset = t->position() - target;
    cam->fieldOfView = 40;
    t->set_localEulerAngles({35, 0, 0});
    t->LookAt(target);
}

void CamController::Update() {
    Engine::Camera* cam = _camera.get();
    if (!cam) return;
    if (_isCameraAutoMove) {
        // Inertia shrinks by 0.85 a frame and stops once the squared length is 0.5 or less. A last
        // drag step of 10 is stored as 8.5, moves the camera by 7.225 in the first frame, and ends
        // in the 16th at about 0.63.
        _deltaMove = _deltaMove * kAutoMoveFactor;
        DragMove(_deltaMove);
        if (_deltaMove.x * _deltaMove.x + _deltaMove.y * _deltaMove.y <= 0.5f) {
            _deltaMove = Vector2();
            _isCameraAutoMove = false;
        }
    }
    Engine::NavMeshAgent* agent = _agent.get();
    if (Engine::Animator* animator = _animator.get(); animator && agent)
        animator->SetInteger("state", agent->remainingDistance() != 0 ? 1 : 0);
    // The approach starts from rest in every frame.
    Vector3 velocity;
    Engine::Transform* t = cam->transform();
    // Runs after the inertia step, so the pull towards the player acts on the already shifted
    // position.
    t->set_position(Vector3::SmoothDamp(t->position(), transform()->position() + _offset, velocity,
                                        kFollowSmoothTime, Engine::Mathf::Infinity,
                                        Engine::Time::deltaTime()));
}

void CamController::OnDrag(const Engine::DragGesture& g) {
    if (g.phase == Engine::ContinuousGesturePhase::Updated) {
        _deltaMove = g.deltaMove * kAutoMoveFactor;
        DragMove(g.deltaMove);
    } else if (g.phase == Engine::ContinuousGesturePhase::Ended) {
        _isCameraAutoMove = true;
    }
}

void CamController::DragMove(const Vector2& d) {
    Engine::Camera* cam = _camera.get();
    if (!cam) return;
    Engine::Transform* t = cam->transform();
    const Vector3 r = t->right();
    // The cross product with up gives (-r.z, 0, r.x), a direction with no height, so a vertical
    // drag slides the camera over the ground plane however steeply it looks down.
    const Vector3 f = Vector3::Cross(r, Vector3::up());
    const float scale = Engine::Time::deltaTime() * kDragSensitivity * kMoveFactor;
    // Subtracting moves the camera against the finger, so the scene appears to follow it. At a
    // frame time of 0.02 the scale is 0.02 * 1.5 * 0.4 = 0.012, and a step of 10 to the right
    // moves the camera 0.12 to the left.
    t->set_position(t->position() - (r * d.x + f * d.y) * scale);
}

void CamController::OnTap(const Engine::TapGesture& g) {
    Engine::Camera* cam = _camera.get();
    Engine::NavMeshAgent* agent = _agent.get();
    if (!cam || !agent) return;
    Engine::RaycastHit hit;
    if (Engine::Physics::Raycast(cam->ScreenPointToRay({g.position.x, g.position.y}), hit))
        agent->SetDestination(hit.point);
}

}  // namespace Kiv
