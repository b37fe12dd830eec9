/*
 * Turns stored gesture state into camera movement, mostly in the fixed step. Panning goes through
 * _MoveCamera, which only sets a destination that SmoothPanStep then approaches; drags and pan
 * inertia both use it. Zooming goes through ZoomCamera, which moves the camera at once and
 * refreshes the field of view, for the live pinch as well as for zoom inertia. BounceZoom pulls a
 * camera outside the height band back. The factors given to SetMainData drive every step and must
 * be set before InitCamera, which otherwise does nothing.
 */
#include "view/MainCamControl.h"

#include <cmath>

#include "engine/app/Screen.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "util/Debugger.h"

namespace Kiv {

using Engine::Mathf;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// Compares squared lengths, so the limit of 1e-10 means a distance of about 0.00001 units.
bool NearlyEqual(const Vector3& a, const Vector3& b) {
    return Vector3(a - b).sqrMagnitude() < 1e-10f;
}

}  // namespace

float MainCamControl::Blend(float y, float a, float b) const {
    const float band = _factors->maxY - _factors->minY;
    if (band == 0) return a;
    // Heights beyond the band extrapolate. With minY 10, maxY 30, a 60 and b 40, height 20 gives
    // 50 and height 35 gives 35.
    return a + (y - _factors->minY) * (b - a) / band;
}

float MainCamControl::Height() const {
    return cameraTrans()->position().y;
}

void MainCamControl::Update() {
    CamCtrlBase::Update();
}

void MainCamControl::FixedUpdate() {
    CamCtrlBase::FixedUpdate();
    if (!_factors || !cameraTrans()) return;
    if (_isCameraAutoZoom) CameraAutoZoom();
    if (_isCameraBounceZoom) BounceZoom();
    if (_isCameraAutoMove) PanInertiaStep();
    if (_isUpdateSmoothTransCam) SmoothPanStep();
    // Once a pinch has ended, this call checks the height in each fixed step, so a camera still
    // outside the band has its spring started again.
    _Zoom(_smoothZoomDelta, _zoomPhase);
}

void MainCamControl::InitCamera(const Vector3& position, const Vector3& eulerAngles) {
    Engine::Camera* cam = camera();
    if (!cam || !_factors) return;
    cam->orthographic = false;
    cameraTrans()->set_localPosition(position);
    cameraTrans()->set_localEulerAngles(eulerAngles);
    _bounceTargetY = _factors->minY;
}

void MainCamControl::OnFirstFingerDrag(const Vector2&, Engine::GameObject*, const Vector2& move,
                                       ContinuousGestureEventPhase phase) {
    if (phase == ContinuousGestureEventPhase::Updated)
        DragCamera({move.x, move.y, 0});
    else if (phase == ContinuousGestureEventPhase::Ended)
        SetCameraAutoMove(true);
}

void MainCamControl::Pinch(const Vector2&, Engine::GameObject*, float delta, float,
                           ContinuousGestureEventPhase phase) {
    if (!_isCamMoveEnabled) return;
    _smoothZoomDelta = delta;
    _zoomPhase = phase;
}

void MainCamControl::DragCamera(const Vector3& move) {
    if (!_isCamMoveEnabled) return;
    _deltaMove = {move.x, move.y};
    if (_debug) Debugger::Log("drag cam deltamove = {0}", _deltaMove.magnitude());
    ++_moveAddupCount;
    _MoveCamera(_deltaMove);
    _preDeltaMove = move;
}

void MainCamControl::_MoveCamera(const Vector2& delta) {
    if (!_movableCamera || !_factors || !cameraTrans()) return;
    // Runs before the new destination is computed, so a callback that reads the camera sees the
    // position before this pan step.
    if (moveCallback) moveCallback({});
    Engine::Transform* t = cameraTrans();
    const Vector3 position = t->position();
    const float s = Blend(position.y, _factors->dragMinSensitivity, _factors->dragMaxSensitivity);
    const Vector3 r = t->right();
    // The cross product with the up vector has no vertical part, so dragging along f keeps the
    // height even when the camera looks steeply down.
    const Vector3 f = Vector3::Cross(r, Vector3::up());
    const float dpi = Engine::Screen::dpi() > 0 ? Engine::Screen::dpi() : 96.0f;
    // Pixels become centimetres of finger travel: 96 pixels at 96 dpi are 2.54 cm. The same finger
    // movement therefore pans equally far on screens of different density.
    const float cx = delta.x / dpi * 2.54f;
    const float cy = delta.y / dpi * 2.54f;
    Vector3 target = position - (r * cx + f * cy) * s * _factors->moveFactor;
    if (_isBorderLock) {
        const MainCamFactor& k = *_factors;
        // The limits apply to axes turned by rotateY, so the target is turned back by that angle
        // about the world origin, clamped on x and z, and turned forward again. The limits
        // themselves depend on the height through Blend.
        Vector3 local = Engine::Quaternion::AngleAxis(-k.rotateY, Vector3::up()).Rotate(target);
        const float y = target.y;
        local.x = Mathf::Clamp(local.x, Blend(y, k.minXForMinY, k.minXForMaxY),
                               Blend(y, k.maxXForMinY, k.maxXForMaxY));
        local.z = Mathf::Clamp(local.z, Blend(y, k.minZForMinY, k.minZForMaxY),
                               Blend(y, k.maxZForMinY, k.maxZForMaxY));
        target = Engine::Quaternion::AngleAxis(k.rotateY, Vector3::up()).Rotate(local);
    }
    _smoothTransCamDest = target;
    _smoothTransCamStart = position;
    _isUpdateSmoothTransCam = true;
}

void MainCamControl::SmoothPanStep() {
    // This is the Lerp fraction, capped at 1. With a time step of 0.02 and dragSmooth 5 it grows
    // by 0.1, so a pan starting from zero takes about ten steps.
    _smoothUpdateTime =
        Mathf::Min(_smoothUpdateTime + Engine::Time::deltaTime() * _factors->dragSmooth, 1.0f);
    const Vector3 p = Vector3::Lerp(_smoothTransCamStart, _smoothTransCamDest, _smoothUpdateTime);
    cameraTrans()->set_position(p);
    if (NearlyEqual(p, _smoothTransCamDest)) {
        _isUpdateSmoothTransCam = false;
        _smoothUpdateTime = 0;
    }
}

void MainCamControl::SetCameraAutoMove(bool start) {
    if (start) {
        // With no drag counted since the last stop, the earlier strength is kept.
        if (_moveAddupCount > 0)
            _autoMoveInitDelta = (_preDeltaMove.magnitude() + _deltaMove.magnitude()) / 2;
        _isCameraAutoMove = true;
    } else {
        _moveAddupCount = 0;
        _preDeltaMove = Vector3::zero();
        _isCameraAutoMove = false;
    }
}

void MainCamControl::PanInertiaStep() {
    const Vector2 v = _deltaMove.normalized() * _autoMoveInitDelta;
    if (v.x == 0 && v.y == 0) {
        SetCameraAutoMove(false);
        return;
    }
    // v already holds this step's strength, so the decay affects the next one: from 20 with a
    // factor of 0.9 the steps are 20, 18 and 16.2.
    _autoMoveInitDelta *= _factors->autoMoveFactor2;
    _MoveCamera(v);
    if (v.magnitude() <= _factors->autoMoveThreshold) {
        // Clearing the direction makes v zero, so setting the flag again without a new drag stops
        // at once.
        _deltaMove = Vector2();
        SetCameraAutoMove(false);
    }
}

void MainCamControl::StartBounce(float targetY) {
    _bounceTargetY = targetY;
    _isCameraBounceZoom = true;
}

void MainCamControl::_Zoom(float delta, ContinuousGestureEventPhase phase) {
    if (!_movableCamera || !_isCameraZoomable || !_factors || !cameraTrans()) return;
    delta = Mathf::Clamp(delta, -kZoomDeltaLimit, kZoomDeltaLimit);
    if (phase == ContinuousGestureEventPhase::Ended) {
        const float y = Height();
        if (y < _factors->minY)
            StartBounce(_factors->minY);
        else if (y > _factors->maxY)
            StartBounce(_factors->maxY);
        else
            _isCameraAutoZoom = true;
    } else if (phase == ContinuousGestureEventPhase::Updated && delta != 0) {
        if (_debug) Debugger::Log("zoom delta = {0}", delta);
        ZoomCamera(delta);
        // A live pinch overrides the spring, and the next line stores the speed that zoom inertia
        // continues with after release.
        _isCameraBounceZoom = false;
        _deltaZoom = delta * _factors->autoZoomFactor1;
    }
}

void MainCamControl::ZoomCamera(float delta) {
    if (!_factors || !cameraTrans()) return;
    if (_debug) Debugger::Log("zoom camera delta = {0}", delta);
    const MainCamFactor& k = *_factors;
    const float low = k.minY - k.bounceZoomYForMinY;
    const float high = k.maxY + k.bounceZoomYForMaxY;
    Engine::Transform* t = cameraTrans();
    const Vector3 start = t->position();
    const float y = start.y;
    if ((delta > 0 && y == low) || (delta < 0 && y == high)) return;
    // Zooming in loses strength below minY and reaches zero at the lower limit. With minY 10 and a
    // margin of 2, low is 8, and at height 9 delta is multiplied by 0.5. The next line does the
    // same above maxY.
    if (delta > 0 && y < k.minY && k.minY != low) delta *= (y - low) / (k.minY - low);
    if (delta < 0 && y > k.maxY && high != k.maxY) delta *= (high - y) / (high - k.maxY);

    float step = Mathf::Clamp(delta, -kTunedZoomDeltaLimit, kTunedZoomDeltaLimit);
    const Vector3 along = t->forward() * (Engine::Time::deltaTime() * k.zoomFactor);
    Vector3 next = start + along * step;
    if (_isBorderLock && (next.y < low || next.y > high)) {
        if (along.y == 0) return;  // no step changes the height: stay
        const bool above = next.y > high;
        const float correction = above ? 0.1f : -0.1f;
        const float rise = correction * along.y;  // height change per correction
        // Corrections that lead away from the band would never end: stay.
        if (above ? rise >= 0 : rise <= 0) return;
        // The number of corrections that first lands in the band, taken at once instead of
        // one by one (a camera far outside needs very many); rounding may miss it by one.
        auto inside = [&](const Vector3& p) { return p.y >= low && p.y <= high; };
        auto corrected = [&](float n) { return start + along * (step + correction * n); };
        // For example, 1 unit above the limit with along.y at -0.5 gives a rise of -0.05 and n =
        // 20, so step grows by 2.
        float n = std::ceil((above ? next.y - high : low - next.y) / Mathf::Abs(rise));
        if (n > 1 && inside(corrected(n - 1)))
            n -= 1;
        else if (!inside(corrected(n)) && (corrected(n).y > high) == above)
            n += 1;
        next = corrected(n);
        // One correction wider than the band jumps over it: no number of them gets inside.
        if (!inside(next)) return;
    }
    t->set_position(next);
    _UpdateCamFieldOfView();
}

void MainCamControl::CameraAutoZoom() {
    const float y = Height();
    if (_deltaZoom == 0) return;
    ZoomCamera(_deltaZoom);
    _deltaZoom *= _factors->autoZoomFactor2;
    // The cut-off ends a decay that would otherwise only approach zero: from 1 with a factor of
    // 0.5, inertia lasts four steps.
    if (Mathf::Abs(_deltaZoom) <= 0.1f) {
        _deltaZoom = 0;
        _isCameraAutoZoom = false;
    }
    // y was read before this step's zoom, so leaving the band is noticed one step later.
    if (y < _factors->minY || y > _factors->maxY) {
        StartBounce(y < _factors->minY ? _factors->minY : _factors->maxY);
        _deltaZoom = 0;
        _isCameraAutoZoom = false;
    }
}

void MainCamControl::BounceZoom() {
    Engine::Transform* t = cameraTrans();
    const float y = t->position().y;
    const float sine = std::sin(_factors->rotateX * Mathf::Deg2Rad);
    if (sine == 0) {
        // A level camera cannot close a height difference along its view.
        _isCameraBounceZoom = false;
        return;
    }
    // The distance along the view that closes the height gap. With rotateX 30, height 8 and target
    // 10 it is -4; a bounceZoomFactor of 0.2 backs a camera with that pitch off by 0.8, raising it
    // to 8.4.
    const float dist = (y - _bounceTargetY) / sine;
    t->set_position(t->position() + t->forward() * (dist * _factors->bounceZoomFactor));
    if ((y >= _factors->minY && y <= _factors->maxY) || Mathf::Abs(dist) < 0.1f)
        _isCameraBounceZoom = false;
    _UpdateCamFieldOfView();
}

void MainCamControl::_UpdateCamFieldOfView() {
    Engine::Camera* cam = camera();
    if (!cam || !_factors) return;
    cam->fieldOfView = Blend(Height(), _factors->fieldOfViewForMinY, _factors->fieldOfViewForMaxY);
}

}  // namespace Kiv
