/*
 * Converts points between world, viewport and screen space, builds the camera's matrices and sends
 * out the callbacks of one rendering. Enabled cameras add themselves to a shared list that main()
 * and allCameras() read. World points pass through ToCamera into camera space and are then scaled
 * by the view's half height and width; the reverse conversions undo the same steps, ending in
 * FromCamera. Render() publishes the camera through current() while its callbacks and image
 * effects run.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"

namespace Engine {

namespace {

// The list is allocated once and not deleted, so a camera disabled during static destruction can
// still remove itself from it.
std::vector<Camera*>& Registry() {
    static auto* list = new std::vector<Camera*>();
    return *list;
}

// A point in the eye's plane has no projection; a tiny distance keeps the result finite.
float SafeDepth(float z) {
    // The sign is kept, so a point just behind the eye stays behind it; exactly zero counts as in
    // front.
    constexpr float kMin = 1e-6f;
    if (std::fabs(z) >= kMin) return z;
    return z < 0 ? -kMin : kMin;
}

// Runs during static initialization; the bool exists only so that the lambda has something to
// initialize. The registered name matches TypeName().
const bool kRegistered = [] {
    TypeRegistry::Get()
        .Register<Camera, Behaviour>("Engine.Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("backgroundColor", &Camera::backgroundColor);
    return true;
}();

}  // namespace

// Searches in enable order, so with two tagged cameras the one enabled earlier wins.
Camera* Camera::main() {
    for (Camera* c : Registry()) {
        if (c->gameObject() && c->gameObject()->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return Registry();
}

// No check for duplicates: each OnEnable is expected to be paired with an OnDisable before the
// next one.
void Camera::OnEnable() {
    Registry().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Registry(), this);
}

// A viewport reaching off the screen is cut, not shifted: x from -0.5 to 0.5 on an 800 pixel wide
// screen gives 0 to 400. One wholly outside ends up with zero width or height.
Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // The part of the viewport that lies on the screen.
    float x0 = std::clamp(_rect.xMin(), 0.0f, 1.0f), x1 = std::clamp(_rect.xMax(), 0.0f, 1.0f);
    float y0 = std::clamp(_rect.yMin(), 0.0f, 1.0f), y1 = std::clamp(_rect.yMax(), 0.0f, 1.0f);
    return Rect::MinMaxRect(x0 * w, y0 * h, x1 * w, y1 * h);
}

// Rounds to nearest, since float products can land just under a whole number and a plain cast
// would lose a pixel.
int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}

int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

// Zero in _aspect means not set. An empty viewport yields 1 rather than a division by zero.
float Camera::aspect() const {
    if (_aspect > 0) return _aspect;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

// With a 60 degree field of view at distance 10 this is 10 * tan(30°), about 5.77. An orthographic
// view has the same height everywhere, so the distance is ignored.
float Camera::HalfHeightAt(float distance) const {
    if (orthographic) return orthographicSize;
    constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
    return distance * std::tan(fieldOfView * 0.5f * kDegToRad);
}

// Exact inverse of FromCamera: the position is subtracted before the rotation is undone. Without a
// transform the camera sits at the origin, unrotated.
Vector3 Camera::ToCamera(const Vector3& world) const {
    Transform* t = transform();
    if (!t) return world;
    return Quaternion::Inverse(t->rotation()).Rotate(world - t->position());
}

Vector3 Camera::FromCamera(const Vector3& local) const {
    Transform* t = transform();
    if (!t) return local;
    return t->position() + t->rotation().Rotate(local);
}

// Scales the point to -1..1 across the view, then to 0..1. With orthographicSize 5 and aspect 2
// the half width is 10, so a camera-space x of 5 becomes 0.5 and then 0.75.
Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 c = ToCamera(world);
    float x, y;
    if (orthographic) {
        float hh = orthographicSize, hw = hh * aspect();
        x = c.x / hw;
        y = c.y / hh;
    } else {
        float z = SafeDepth(c.z);
        // The half size at distance 1, multiplied by z below, gives the half size at the point's
        // own depth.
        float hh = HalfHeightAt(1), hw = hh * aspect();
        x = c.x / (z * hw);
        y = c.y / (z * hh);
    }
    // Returns the true depth, not the one adjusted by SafeDepth, so callers can still tell when a
    // point is behind the camera.
    return {(x + 1) * 0.5f, (y + 1) * 0.5f, c.z};
}

// Here v.z is the distance in front of the camera. In perspective a z of 0 collapses every
// viewport position onto the eye.
Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    float x = v.x * 2 - 1, y = v.y * 2 - 1;
    float hh = HalfHeightAt(orthographic ? 0 : v.z);
    float hw = hh * aspect();
    return FromCamera({x * hw, y * hh, v.z});
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = pixelRect();
    // An empty viewport divides by 1 to keep the result finite.
    float w = r.width > 0 ? r.width : 1, h = r.height > 0 ? r.height : 1;
    return {(s.x - r.x) / w, (s.y - r.y) / h, s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// A perspective ray needs a nonzero nearClipPlane: at zero the near point coincides with the eye
// and no direction is left.
Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic) {
        Transform* t = transform();
        return Ray(onNear, t ? t->forward() : Vector3::forward());
    }
    Vector3 eye = transform() ? transform()->position() : Vector3::zero();
    return Ray(onNear, onNear - eye);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace Engine

namespace Engine {

namespace {
Camera*& Current() {
    static Camera* camera = nullptr;
    return camera;
}
std::vector<std::pair<int, std::function<void(Camera*)>>>& PreRender() {
    static std::vector<std::pair<int, std::function<void(Camera*)>>> handlers;
    return handlers;
}
}  // namespace

// The transform's scale is replaced by 1. The Z flip stands on the left so that it applies after
// the move into camera space: a point 10 units ahead gets z = -10.
Matrix4x4 Camera::worldToCameraMatrix() const {
    Transform* t = transform();
    Matrix4x4 world =
        t ? Matrix4x4::TRS(t->position(), t->rotation(), Vector3(1, 1, 1)) : Matrix4x4::identity();
    return Matrix4x4(Matrix4x4::Scale(Vector3(1, 1, -1)) * world.inverse());
}

// Shares the half sizes of WorldToViewportPoint, so the matrix and the point conversions cover the
// same view.
Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        float hh = orthographicSize, hw = hh * aspect();
        return Matrix4x4::Ortho(-hw, hw, -hh, hh, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Camera* Camera::current() {
    return Current();
}

// Tokens count up from 1 and are not reused, so a stale token can't remove a later handler.
int Camera::AddPreRender(std::function<void(Camera*)> handler) {
    static int next = 0;
    PreRender().emplace_back(++next, std::move(handler));
    return next;
}

void Camera::RemovePreRender(int token) {
    std::erase_if(PreRender(), [token](const auto& h) { return h.first == token; });
}

void Camera::Render() {
    Current() = this;
    // Evaluated just before each call, so a component that an earlier callback disabled or
    // destroyed is skipped.
    auto enabled = [](const Component& c) { return !c.IsDestroyed() && c.IsEnabledSelf(); };
    for (auto& r : FindObjectsOfType<Renderer>()) {
        if (!enabled(*r)) continue;
        for (auto& c : r->gameObject()->GetComponents<Component>())
            if (enabled(*c)) c->OnWillRenderObject();
    }
    // The list is taken once: components added to the camera by the callbacks below wait for the
    // next Render().
    auto own = gameObject()->GetComponents<Component>();
    for (auto& c : own)
        if (enabled(*c)) c->OnPreRender();
    // Because of the copy, a handler removed by an earlier one still runs this time.
    auto handlers = PreRender();  // a handler may remove itself
    for (auto& [token, handler] : handlers) handler(this);
    for (auto* go : Runtime::Current().ActiveObjects())
        for (auto& c : go->GetComponents<Component>())
            if (enabled(*c)) c->OnRenderObject();
    for (auto& c : own)
        if (enabled(*c)) c->OnPostRender();

    // Collected after OnPostRender, so effects switched on or off by the callbacks above are taken
    // into account. The shared pointers keep each effect alive while the chain runs.
    std::vector<std::shared_ptr<Component>> effects;
    for (auto& c : own)
        if (enabled(*c) && dynamic_cast<ImageEffect*>(c.get())) effects.push_back(c);
    if (!effects.empty()) {
        // A camera drawing into a texture renders at that texture's size, not the screen's.
        const int w = targetTexture ? targetTexture->width() : pixelWidth();
        const int h = targetTexture ? targetTexture->height() : pixelHeight();
        auto source = RenderTexture::GetTemporary(w, h, 24, RenderTextureFormat::ARGB32);
        // With two effects, the first goes from temporary A to temporary B and the second from B
        // to targetTexture, where null means the screen.
        for (size_t i = 0; i < effects.size(); ++i) {
            bool last = i + 1 == effects.size();
            auto destination =
                last ? targetTexture
                     : RenderTexture::GetTemporary(w, h, 24, RenderTextureFormat::ARGB32);
            dynamic_cast<ImageEffect*>(effects[i].get())->OnRenderImage(source, destination);
            // The source is a temporary in every pass. The final destination becomes source only
            // as the loop ends, so targetTexture is not released.
            RenderTexture::ReleaseTemporary(source);
            source = destination;
        }
    }
    Current() = nullptr;
}

}  // namespace Engine
