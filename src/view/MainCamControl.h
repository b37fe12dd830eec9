#pragma once
// The perspective camera of the base and the battle. A drag becomes a smoothed pan with inertia,
// clamped to a region that is aligned with a frame turned by `rotateY` and widens or narrows with
// the height; a pinch moves the camera along its view with soft limits below `minY` and above
// `maxY`, zoom inertia and a spring back into the height band; the field of view follows the
// height. The pinch's zoom happens in the fixed step, which re-applies the latest pinch values
// until the next pinch event arrives.
#include <memory>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "util/Util.h"
#include "view/CamCtrlBase.h"
#include "view/MainCamFactor.h"

namespace Kiv {

class MainCamControl : public CamCtrlBase {
public:
    static constexpr float kZoomDeltaLimit = 100;
    static constexpr float kTunedZoomDeltaLimit = 10;

    explicit MainCamControl(Engine::Camera* camera) : CamCtrlBase(camera) {}
    std::string TypeName() const override { return "Kiv.MainCamControl"; }

    void Update() override;
    void FixedUpdate() override;
    void Pinch(const Engine::Vector2& position, Engine::GameObject* selection, float delta,
               float gap, ContinuousGestureEventPhase phase) override;
    void OnFirstFingerDrag(const Engine::Vector2& position, Engine::GameObject* selection,
                           const Engine::Vector2& move, ContinuousGestureEventPhase phase) override;

    // Perspective, the given local pose, and the spring back aiming at `minY`.
    virtual void InitCamera(const Engine::Vector3& position, const Engine::Vector3& eulerAngles);
    virtual void _Zoom(float delta, ContinuousGestureEventPhase phase);
    virtual void CameraAutoZoom();
    virtual void ZoomCamera(float delta);
    virtual void _UpdateCamFieldOfView();
    virtual void BounceZoom();
    virtual void _MoveCamera(const Engine::Vector2& delta);

    // The table is shared with Lua, not copied. Every step does nothing until one is set.
    void SetMainData(std::shared_ptr<MainCamFactor> factors) { _factors = std::move(factors); }
    const std::shared_ptr<MainCamFactor>& GetFactors() const { return _factors; }

    // One pan step by a move in screen pixels.
    void DragCamera(const Engine::Vector3& move);
    void UpdateCamera() { _UpdateCamFieldOfView(); }
    void SetOnMoveCallback(Util::VoidDelegateXArgs callback) { moveCallback = std::move(callback); }
    void ClearMoveCallback() { moveCallback = nullptr; }
    void SetDebugDrag(bool debug) { _debug = debug; }
    // Starts (from the last drag steps) or stops the pan inertia.
    void SetCameraAutoMove(bool start);
    void SetIsCameraAutoMove(bool v) { _isCameraAutoMove = v; }
    bool GetIsCameraAutoMove() const { return _isCameraAutoMove; }
    void SetIsCameraZoomable(bool v) { _isCameraZoomable = v; }
    void SetMovableCamera(bool v) { _movableCamera = v; }
    void EnableCamMovement(bool v) { _isCamMoveEnabled = v; }

    bool isCameraAutoZoom() const { return _isCameraAutoZoom; }
    bool isCameraBounceZoom() const { return _isCameraBounceZoom; }
    bool isUpdateSmoothTransCam() const { return _isUpdateSmoothTransCam; }
    float deltaZoom() const { return _deltaZoom; }
    float autoMoveInitDelta() const { return _autoMoveInitDelta; }
    float bounceTargetY() const { return _bounceTargetY; }

    // Called with an empty argument array on every pan step.
    Util::VoidDelegateXArgs moveCallback;

protected:
    // a at `minY`, b at `maxY`, linear in the height y and not clamped (a when the band is empty).
    float Blend(float y, float a, float b) const;
    float Height() const;
    void StartBounce(float targetY);
    void PanInertiaStep();
    void SmoothPanStep();

    bool _isCameraAutoZoom = false;
    bool _isCameraBounceZoom = false;
    bool _isCameraAutoMove = false;
    bool _isBorderLock = true;
    bool _isUpdateSmoothTransCam = false;
    Engine::Vector3 _smoothTransCamDest;
    float _smoothUpdateTime = 0;
    Engine::Vector3 _smoothTransCamStart;
    Engine::Vector3 _preDeltaMove;
    bool _debug = false;
    float _deltaZoom = 0;
    Engine::Vector2 _deltaMove;
    int _moveAddupCount = 0;
    float _autoMoveInitDelta = 0;
    bool _movableCamera = true;
    float _bounceTargetY = 0;
    bool _isCameraZoomable = true;
    bool _isUpdateSmoothZoomCam = true;
    float _smoothZoomDelta = 0;
    ContinuousGestureEventPhase _zoomPhase = ContinuousGestureEventPhase::None;
    bool _isCamMoveEnabled = true;
    std::shared_ptr<MainCamFactor> _factors;
};

}  // namespace Kiv
