#pragma once
// A view of the world: perspective (vertical field of view) or orthographic (half height), over
// a viewport rectangle of the screen. The camera looks along its transform's +Z with +Y up;
// its scale is ignored. Viewport coordinates run 0..1 from the lower left of the viewport;
// screen coordinates are pixels from the lower left of the screen. The z of a converted point
// is its distance in front of the camera along the view axis (negative behind it).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace Engine {

class RenderTexture;

// Bits of Camera::depthTextureMode.
enum DepthTextureMode { DepthTextureNone = 0, DepthTextureDepth = 1, DepthTextureDepthNormals = 2 };

class Camera : public Behaviour {
public:
    std::string TypeName() const override { return "Engine.Camera"; }

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    float depth = 0;
    int cullingMask = -1;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
    // Null: the camera renders to the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    int depthTextureMode = DepthTextureNone;

    // Width over height: the viewport's pixels unless set explicitly (ResetAspect returns to
    // that).
    float aspect() const;
    void set_aspect(float a) { _aspect = a; }
    void ResetAspect() { _aspect = 0; }

    // The viewport as a part of the screen (0..1) and in pixels.
    const Rect& rect() const { return _rect; }
    void set_rect(const Rect& r) { _rect = r; }
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point: away from the eye (perspective) or along the view
    // axis (orthographic).
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    // Camera looking down -Z (the engine's camera looks along +Z), for the projection below.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    // One rendering: renderers that take part hear OnWillRenderObject, the camera's own
    // components hear OnPreRender, the pre-render handlers run, every behaviour hears
    // OnRenderObject, the camera's components hear OnPostRender, and then its enabled image
    // effects (ImageEffect) run in component order, each from the previous one's output (the
    // first from a temporary texture of the camera's pixel size, the last into targetTexture).
    // Nothing is drawn here, and there is no culling: every enabled renderer on an active
    // object takes part.
    void Render();
    // The camera rendering now, or null.
    static Camera* current();
    // Called before each camera renders; the token removes it.
    static int AddPreRender(std::function<void(Camera*)> handler);
    static void RemovePreRender(int token);

    // Half the view's width and height at a distance in front of the camera.
    float HalfHeightAt(float distance) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 ToCamera(const Vector3& world) const;
    Vector3 FromCamera(const Vector3& local) const;

    float _aspect = 0;
    Rect _rect{0, 0, 1, 1};
};

}  // namespace Engine
