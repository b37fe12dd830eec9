/*
 * Keeps a pending camera position and zoom distance that input changes and FixedUpdate applies.
 * InitCamera reads the map and size limits from _factors and derives the zoom and move ranges.
 * DragCamera turns finger positions into a world-space step for the base class, _MoveCamera adds a
 * step to the pending position, and ZoomCamera changes the distance. FixedUpdate handles a screen
 * change first, then zoom, then position, because each stage can alter the limits or raise the
 * flags used by the next.
 */
#include "view/LegionCamControl.h"

#include "engine/app/Screen.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace Kiv {

using Engine::Mathf;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// A map narrower than the view leaves no range: the camera stays on the map's centre line.
float ClampToRange(float v, float lo, float hi) {
    return lo > hi ? (lo + hi) / 2 : Mathf::Clamp(v, lo, hi);
}

}  // namespace

void LegionCamControl::InitCamera(const Vector3& position, const Vector3& eulerAngles) {
    MainCamControl::InitCamera(position, eulerAngles);
    Engine::Camera* cam = camera();
    if (!cam || !_factors) return;
    cam->orthographic = true;
    cam->orthographicSize = _factors->orthographicSize;
    _mapWidth = _factors->orthographicMapWidth;
    _mapHeight = _factors->orthographicMapHeight;
    _lastScreenWith = Engine::Screen::width();
    _lastScreenHeight = Engine::Screen::height();
    _adjustCameraPos = cameraTrans()->position();
    _curZoomDistance = _defaultZoomDistance;
    // The order matters: ComputeMaxZoom caps its result with the limit stored by ComputeZoomRange,
    // and ComputeMoveRange reads the orthographic size set above.
    ComputeZoomRange();
    ComputeMaxZoom();
    ComputeMoveRange();
}

void LegionCamControl::ComputeZoomRange() {
    // k is the orthographic size per unit of zoom distance. With a base size of 5 at distance 100,
    // k is 0.05, so a minimum size of 3 becomes distance 60.
    const float k = _factors->orthographicSize / _defaultZoomDistance;
    _minZoomDisatance = k != 0 ? _factors->minOrthographicSize / k : 0;
    _maxZoomDisatance = _factorMaxZoomDistance = k != 0 ? _factors->maxOrthographicSize / k : 0;
}

void LegionCamControl::ComputeMaxZoom() {
    const float w = static_cast<float>(Engine::Screen::width());
    const float h = static_cast<float>(Engine::Screen::height());
    // Half the map's height in world units, the largest size that shows nothing above or below the
    // map: 2000 pixels give 10.
    float fit = _mapHeight * 0.5f / _pixels2Units;
    // On a screen wider in proportion than the map, the width is the limit. A 1000 x 1000 map on a
    // 2000 x 1000 screen gives 1000 * 0.5 * 0.5 / 100 = 2.5, a view exactly 10 units wide.
    if (_mapHeight > 0 && w > 0 && h > 0 && _mapWidth / _mapHeight * h < w)
        fit = _mapWidth * (h / w) * 0.5f / _pixels2Units;
    const float fitZoom = _factors->orthographicSize != 0
                              ? fit * _defaultZoomDistance / _factors->orthographicSize
                              : 0;
    _maxZoomDisatance = Mathf::Min(fitZoom, _factorMaxZoomDistance);
}

void LegionCamControl::ComputeMoveRange() {
    const float w = static_cast<float>(Engine::Screen::width());
    const float h = static_cast<float>(Engine::Screen::height());
    const float aspect = h > 0 ? w / h : 0;
    // View height in map pixels: size 5 gives 1000. With aspect 2 and a map 3000 wide, x may run
    // from -5 to 5, the map being centred on the world origin. A map smaller than the view makes
    // the maximum negative, which ClampToRange handles.
    const float visible = 2 * camera()->orthographicSize * _pixels2Units;
    _maxCameraX = (_mapWidth * 0.5f - aspect * visible * 0.5f) / _pixels2Units;
    _minCameraX = -_maxCameraX;
    _maxCameraY = (_mapHeight * 0.5f - visible * 0.5f) / _pixels2Units;
    _minCameraY = -_maxCameraY;
}

Vector3 LegionCamControl::PendingPosition() const {
    // Moves not yet applied build on each other, so that every drag of a frame counts.
    return _updateOrthographicCameraMove ? _adjustCameraPos : cameraTrans()->position();
}

Vector3 LegionCamControl::ClampedPosition() const {
    Vector3 p = PendingPosition();
    p.x = ClampToRange(p.x, _minCameraX, _maxCameraX);
    p.y = ClampToRange(p.y, _minCameraY, _maxCameraY);
    return p;
}

void LegionCamControl::FixedUpdate() {
    MainCamControl::FixedUpdate();
    Engine::Camera* cam = camera();
    if (!_factors || !cam) return;
    const int w = Engine::Screen::width(), h = Engine::Screen::height();
    // A new screen shape changes both how far the view may zoom out and how far it may move, so
    // the pending position and zoom are brought back inside the new limits.
    if (w != _lastScreenWith || h != _lastScreenHeight) {
        ComputeMaxZoom();
        ComputeMoveRange();
        _adjustCameraPos = ClampedPosition();
        if (_curZoomDistance > _maxZoomDisatance) {
            _curZoomDistance = _maxZoomDisatance;
            _updateOrthographicCameraZoom = true;
        }
        _lastScreenWith = w;
        _lastScreenHeight = h;
        _updateCamreaScreenChange = true;
    }
    if (_updateOrthographicCameraZoom) {
        const float size = _factors->orthographicSize / _defaultZoomDistance * _curZoomDistance;
        if (size != cam->orthographicSize) {
            cam->orthographicSize =
                Mathf::Clamp(size, _factors->minOrthographicSize, _factors->maxOrthographicSize);
            // The move range depends on the size just set; after zooming out near an edge, the old
            // position could show space beyond the map.
            ComputeMoveRange();
            _adjustCameraPos = ClampedPosition();
            _updateOrthographicCameraMove = true;
        }
        _updateOrthographicCameraZoom = false;
    }
    if (_updateOrthographicCameraMove || _updateCamreaScreenChange) {
        // During a smooth transition the position is not written, yet the flags are still cleared,
        // so moves collected meanwhile are dropped, not applied afterwards.
        if (!_isUpdateSmoothTransCam) cameraTrans()->set_position(_adjustCameraPos);
        _updateOrthographicCameraMove = false;
        _updateCamreaScreenChange = false;
    }
}

void LegionCamControl::OnFirstFingerDrag(const Vector2& position, Engine::GameObject*,
                                         const Vector2& move, ContinuousGestureEventPhase phase) {
    if (phase == ContinuousGestureEventPhase::Started)
        DragCameraBegin(position, move);
    else if (phase == ContinuousGestureEventPhase::Updated)
        DragCamera(position, move);
    else if (phase == ContinuousGestureEventPhase::Ended)
        DragCameraEnd(position, move);
}

void LegionCamControl::DragCameraBegin(const Vector2& touchPosition, const Vector2&) {
    _lastSingleTouchPosition = {touchPosition.x, touchPosition.y, 0};
}

void LegionCamControl::DragCamera(const Vector2& touchPosition, const Vector2&) {
    Engine::Camera* cam = camera();
    if (!cam) return;
    _curSingleTouchPosition = {touchPosition.x, touchPosition.y, 0};
    const Vector3 last = cam->ScreenToWorldPoint(_lastSingleTouchPosition);
    const Vector3 cur = cam->ScreenToWorldPoint(_curSingleTouchPosition);
    // Last minus current, because the camera moves against the finger: a finger going from world x
    // 3 to 5 moves the camera by -2, and the map appears to follow it.
    const Vector3 move{last.x - cur.x, last.y - cur.y, 0};
    if (last == cur) {
        _deltaMove = {move.x, move.y};
        return;
    }
    MainCamControl::DragCamera(move);
}

void LegionCamControl::DragCameraEnd(const Vector2&, const Vector2&) {
    SetCameraAutoMove(true);
}

void LegionCamControl::_MoveCamera(const Vector2& delta) {
    if (!_movableCamera || !cameraTrans()) return;
    if (moveCallback) moveCallback({});
    Vector3 p = PendingPosition() + Vector3(delta.x, delta.y, 0);
    p.x = ClampToRange(p.x, _minCameraX, _maxCameraX);
    p.y = ClampToRange(p.y, _minCameraY, _maxCameraY);
    _adjustCameraPos = p;
    _updateOrthographicCameraMove = true;
    // The drag's reference point advances only when a step is accepted. While _movableCamera is
    // false it stays put, so the next accepted drag covers the whole distance since then.
    _lastSingleTouchPosition = _curSingleTouchPosition;
}

void LegionCamControl::ZoomCamera(float delta) {
    if (!_factors) return;
    // A positive delta shortens the distance and so zooms in. With zoomFactor 10, delta 5 and a
    // frame of 0.02 s, the distance drops by 1.
    _curZoomDistance =
        Mathf::Clamp(_curZoomDistance - _factors->zoomFactor * delta * Engine::Time::deltaTime(),
                     _minZoomDisatance, _maxZoomDisatance);
    _updateOrthographicCameraZoom = true;
}

}  // namespace Kiv
