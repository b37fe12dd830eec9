#pragma once
// The camera of the flat legion map drawn in the XY plane and seen through an orthographic
// camera. A drag moves the map under the finger one to one, a pinch changes the zoom distance
// (which sets the orthographic size), and the camera stays inside the map for every screen size
// and zoom. Moves and zooms are collected during the frame and applied in the fixed step.
#include <string>

#include "view/MainCamControl.h"

namespace Kiv {

class LegionCamControl : public MainCamControl {
public:
    explicit LegionCamControl(Engine::Camera* camera) : MainCamControl(camera) {}
    std::string TypeName() const override { return "Kiv.LegionCamControl"; }

    void FixedUpdate() override;
    void OnFirstFingerDrag(const Engine::Vector2& position, Engine::GameObject* selection,
                           const Engine::Vector2& move, ContinuousGestureEventPhase phase) override;
    // As the main camera, then orthographic over the table's map.
    void InitCamera(const Engine::Vector3& position, const Engine::Vector3& eulerAngles) override;
    void CameraAutoZoom() override {}
    void ZoomCamera(float delta) override;
    void _UpdateCamFieldOfView() override {}
    void BounceZoom() override {}
    // d in world units.
    void _MoveCamera(const Engine::Vector2& delta) override;

    void DragCameraBegin(const Engine::Vector2& touchPosition, const Engine::Vector2& move);
    using MainCamControl::DragCamera;
    void DragCamera(const Engine::Vector2& touchPosition, const Engine::Vector2& move);
    void DragCameraEnd(const Engine::Vector2& touchPosition, const Engine::Vector2& move);

    float curZoomDistance() const { return _curZoomDistance; }
    float minZoomDistance() const { return _minZoomDisatance; }
    float maxZoomDistance() const { return _maxZoomDisatance; }
    float minCameraX() const { return _minCameraX; }
    float maxCameraX() const { return _maxCameraX; }
    float minCameraY() const { return _minCameraY; }
    float maxCameraY() const { return _maxCameraY; }

private:
    void ComputeZoomRange();
    void ComputeMaxZoom();
    void ComputeMoveRange();
    // The pending position (or the camera's) with x and y inside the move range.
    Engine::Vector3 ClampedPosition() const;
    Engine::Vector3 PendingPosition() const;

    float _pixels2Units = 100;
    float _minCameraX = 0, _maxCameraX = 0;
    float _minCameraY = 0, _maxCameraY = 0;
    float _mapWidth = 0, _mapHeight = 0;
    int _lastScreenWith = 0, _lastScreenHeight = 0;
    float _defaultZoomDistance = 100;
    float _curZoomDistance = 0;
    float _minZoomDisatance = 0, _maxZoomDisatance = 0;
    float _factorMaxZoomDistance = 0;
    bool _updateCamreaScreenChange = false;
    bool _updateOrthographicCameraMove = false;
    bool _updateOrthographicCameraZoom = false;
    Engine::Vector3 _adjustCameraPos;
    Engine::Vector3 _lastSingleTouchPosition, _curSingleTouchPosition;
};

}  // namespace Kiv
