#pragma once
// The camera of the exploration view. It follows an object (or a fixed point) with critical
// damping at a fixed offset and turns back to a default rotation, can be dragged away with
// inertia inside a rectangle (following pauses while dragging and resumes at the release), and
// can glide over a set time to a pose and field of view. All of it runs in the per-frame tick.
#include <memory>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "view/CamCtrlBase.h"
#include "view/ExploreCamFactor.h"

namespace Kiv {

class ExploreCamControl : public CamCtrlBase {
public:
    static constexpr float kAutoRotFactor = 10;

    explicit ExploreCamControl(Engine::Camera* camera) : CamCtrlBase(camera) {}
    std::string TypeName() const override { return "Kiv.ExploreCamControl"; }

    void Update() override;
    void OnFirstFingerDrag(const Engine::Vector2& position, Engine::GameObject* selection,
                           const Engine::Vector2& move, ContinuousGestureEventPhase phase) override;
    // Follows the object; point mode off.
    void SetTargetAndStartMove(Engine::Transform* target) override;

    void InitCamera(const Engine::Vector3& position, const Engine::Vector3& eulerAngles,
                    const Engine::Vector3& playerPosition);
    // Keeps the table, remembers its smoothTime and applies its field of view.
    void SetExploreData(std::shared_ptr<ExploreCamFactor> factors);
    const std::shared_ptr<ExploreCamFactor>& GetFactors() const { return _factors; }
    void SetFactorSmoothTime(float time);
    void RestoreFactorSmoothTime();
    void UpdateDisCamToTarget(const Engine::Vector3& position);
    // Follows the point until the camera has arrived at it (plus the offset).
    void SetTargetPosAndStartMove(const Engine::Vector3& point);
    void CameraJumpToObject(Engine::Transform* target);
    void SetPlayerDefaultRot(const Engine::Vector3& eulerAngles) {
        _playerDefaultRot = eulerAngles;
    }
    void SetCameraTransTarget(const Engine::Vector3& position, const Engine::Vector3& eulerAngles,
                              float duration, float fieldOfView);
    void SetIsTransCamToTarget(bool glide);
    bool GetIsTransCamToTarget() const { return _isTransCamToTarget; }
    void SetTransCamPosStart(const Engine::Vector3& position) { _transCamPosStart = position; }
    void EnableCamFollowTarget(bool v) { _isCamFollowTarget = v; }
    void EnableDrag(bool v) { _isDrag = v; }
    void SetCameraFollow(bool v);
    void EnableDragCam(bool v);

    // The tick's steps, callable on their own. The move returns the camera's new position.
    Engine::Vector3 CameraMoveToTargetPos(const Engine::Vector3& point);
    void CameraFollowTarget();
    void UpdateCameraTransToTarget();
    void DragCamera(const Engine::Vector3& move);

    bool isCameraAutoMove() const { return _isCameraAutoMove; }
    bool isCamFollowTarget() const { return _isCamFollowTarget; }
    bool isDrag() const { return _isDrag; }
    bool isMoveToTargetPos() const { return _isMoveToTargetPos; }
    const Engine::Vector2& deltaMove() const { return _deltaMove; }

private:
    void DragMove(const Engine::Vector2& d);
    Engine::Vector3 Clamped(Engine::Vector3 p) const;

    Engine::Vector3 _velocity;
    std::shared_ptr<ExploreCamFactor> _factors;
    float _factorSmoothTime = 0;
    Engine::Vector2 _deltaMove;
    bool _isCameraAutoMove = false;
    bool _isTransCamToTarget = false;
    bool _isCamFollowTarget = true;
    bool _isDrag = false;
    bool _isDragEnabled = true;
    Engine::WeakRef<Engine::Transform> _moveToTarget;
    Engine::Vector3 _moveToTargetPos;
    bool _isMoveToTargetPos = false;
    Engine::Vector3 _transCamTargetPos;
    Engine::Quaternion _transCamTargetRot;
    float _transCamTargetDuration = 0;
    Engine::Vector3 _transCamPosStart;
    Engine::Quaternion _transCamRotStart;
    float _transCamTargetTime = 0;
    Engine::Vector3 _disCamToTarget;
    bool _isBorderLock = true;
    Engine::Vector3 _playerDefaultRot;

public:
    float transTargetFidldOfView = 0;
    float transStartFieldOfView = 0;
    Engine::WeakRef<Engine::Camera> cameraCom;
};

}  // namespace Kiv
