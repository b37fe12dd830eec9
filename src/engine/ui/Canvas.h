#pragma once
// The root of a UI tree. A root canvas in a screen-space mode covers the screen: its rectangle
// is the screen size divided by the scale factor (from a CanvasScaler when it has one), its
// pivot at the screen centre, so world units below it are screen pixels in overlay mode.
// Nested canvases only keep their own sorting when overrideSorting is set.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace Engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.Canvas"; }

    RenderMode renderMode() const { return _renderMode; }
    void set_renderMode(RenderMode m) {
        _renderMode = m;
        UpdateRootRect();
    }
    int sortingOrder() const { return _sortingOrder; }
    void set_sortingOrder(int v) { _sortingOrder = v; }
    bool overrideSorting() const { return _overrideSorting; }
    void set_overrideSorting(bool v) { _overrideSorting = v; }
    float scaleFactor() const { return _scaleFactor; }
    // Ignored (kept at 1) for a canvas in world space; a non-positive value is refused.
    void set_scaleFactor(float v);
    float referencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void set_referencePixelsPerUnit(float v) { _referencePixelsPerUnit = v; }
    float planeDistance() const { return _planeDistance; }
    void set_planeDistance(float v) {
        _planeDistance = v;
        UpdateRootRect();
    }
    // The camera a ScreenSpaceCamera canvas is shown by (and a world-space canvas is seen
    // through); a camera-space canvas without one is laid out and hit as an overlay.
    Camera* worldCamera() const;
    void set_worldCamera(Camera* camera);
    // The camera pointer positions on this canvas go through: null for an overlay.
    Camera* eventCamera() const;

    bool isRootCanvas() const;
    // The outermost enabled canvas above (this one when it is the root).
    Canvas* rootCanvas() const;
    // The order the canvas draws and receives pointers in: its own sortingOrder when it is a
    // root or overrides sorting, else that of the canvas it draws with.
    int renderOrder() const;
    // The canvas that decides this one's sorting (itself or the nearest sorting one above).
    const Canvas* sortingCanvas() const;

    // Enabled canvases in the order they were enabled.
    static const std::vector<Canvas*>& activeCanvases();
    // Re-reads the screen and the scalers and lays out every root canvas.
    static void ForceUpdateCanvases();
    // The nearest enabled canvas on the object or above it.
    static Canvas* Nearest(const GameObject* go);

    // Places the root rectangle on the screen (no effect on nested or world-space canvases).
    void UpdateRootRect();

protected:
    void OnEnable() override;
    void OnDisable() override;
    // A camera-space canvas follows its camera.
    void LateUpdate() override;

private:
    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    float _scaleFactor = 1;
    float _referencePixelsPerUnit = 100;
    float _planeDistance = 100;
    WeakRef<Camera> _worldCamera;
};

}  // namespace Engine
