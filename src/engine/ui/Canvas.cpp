/*
 * Keeps the list of enabled canvases, finds which canvas governs an object, and lays out root
 * canvases over the screen or in front of a camera. Enabling a canvas, changing its scale factor
 * or camera, and ForceUpdateCanvases all lead to UpdateRootRect, which leaves nested and
 * world-space canvases alone. Lookups climb the transform parents through Nearest and skip
 * disabled canvases, so disabling one can make a canvas nested in it a root.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
std::vector<Canvas*>& Registry() {
    // Allocated once and never freed, so a canvas disabled during static destruction still finds a
    // live list.
    static auto* list = new std::vector<Canvas*>();
    return *list;
}
}  // namespace

const std::vector<Canvas*>& Canvas::activeCanvases() {
    return Registry();
}

void Canvas::OnEnable() {
    Registry().push_back(this);
    UpdateRootRect();
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}

void Canvas::set_scaleFactor(float v) {
    // Written as a negation so that NaN is refused too.
    if (!(v > 0)) {
        Debug::LogWarning("Canvas.scaleFactor must be positive");
        return;
    }
    _scaleFactor = v;
    UpdateRootRect();
}

Canvas* Canvas::Nearest(const GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject()->components()) {
            if (auto* cv = dynamic_cast<Canvas*>(c.get());
                cv && !cv->IsDestroyed() && cv->isActiveAndEnabled()) {
                return cv;
            }
        }
    }
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    Transform* p = transform() ? transform()->parent() : nullptr;
    return !p || !Nearest(p->gameObject());
}

Canvas* Canvas::rootCanvas() const {
    // Nearest can't return null in this loop, since isRootCanvas has just found an enabled canvas
    // above.
    const Canvas* c = this;
    while (!c->isRootCanvas()) c = Nearest(c->transform()->parent()->gameObject());
    return const_cast<Canvas*>(c);
}

const Canvas* Canvas::sortingCanvas() const {
    const Canvas* c = this;
    // Climbs past canvases without their own sorting: a nested canvas with order 5 and no
    // override, under a root with order 2, gets order 2.
    while (!c->_overrideSorting && !c->isRootCanvas()) {
        c = Nearest(c->transform()->parent()->gameObject());
    }
    return c;
}

int Canvas::renderOrder() const {
    return sortingCanvas()->_sortingOrder;
}

Camera* Canvas::worldCamera() const {
    return _worldCamera.get();
}

void Canvas::set_worldCamera(Camera* camera) {
    _worldCamera = WeakRef<Camera>(camera);
    UpdateRootRect();
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->_renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return root->_worldCamera.get();
        case RenderMode::WorldSpace:
            return root->_worldCamera ? root->_worldCamera.get() : Camera::main();
    }
    return nullptr;
}

void Canvas::LateUpdate() {
    if (_renderMode == RenderMode::ScreenSpaceCamera && _worldCamera) UpdateRootRect();
}

void Canvas::UpdateRootRect() {
    if (!gameObject() || !isActiveAndEnabled() || !isRootCanvas()) return;
    if (_renderMode == RenderMode::WorldSpace) return;
    auto* rt = RectTransform::Of(gameObject());
    if (!rt) return;
    Camera* cam = _renderMode == RenderMode::ScreenSpaceCamera ? _worldCamera.get() : nullptr;
    // A camera without a transform can't place the canvas, so the layout falls back to the overlay
    // one.
    if (cam && !cam->transform()) cam = nullptr;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (cam) {
        Rect px = cam->pixelRect();
        w = px.width;
        h = px.height;
    }
    if (auto scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) {
        _scaleFactor = scaler->ComputeScale(w, h);
    }
    if (cam && h > 0) {
        // The canvas fills the camera's view at planeDistance, facing the camera.
        float worldHeight = 2 * cam->HalfHeightAt(_planeDistance);
        // World units per canvas unit: a view 72 units high over 720 pixels at scale 2 spans 360
        // canvas units, so each is 0.2.
        float unit = worldHeight / (h / _scaleFactor);
        Transform* ct = cam->transform();
        rt->set_anchorMin(Vector2::zero());
        rt->set_anchorMax(Vector2::zero());
        rt->set_pivot({0.5f, 0.5f});
        rt->set_sizeDelta({w / _scaleFactor, h / _scaleFactor});
        rt->set_rotation(ct->rotation());
        rt->set_localScale({unit, unit, unit});
        rt->set_position(cam->ViewportToWorldPoint({0.5f, 0.5f, _planeDistance}));
        return;
    }
    rt->set_anchorMin(Vector2::zero());
    rt->set_anchorMax(Vector2::zero());
    rt->set_pivot({0.5f, 0.5f});
    rt->set_localRotation(Quaternion::identity());
    // At 1920x1080 and scale 1.5 the rectangle is 1280x720, scaled back up to the full screen and
    // centred on (960, 540).
    rt->set_localScale({_scaleFactor, _scaleFactor, _scaleFactor});
    rt->set_sizeDelta({w / _scaleFactor, h / _scaleFactor});
    rt->set_position({w * 0.5f, h * 0.5f, 0});
}

void Canvas::ForceUpdateCanvases() {
    // Walks a copy, so the loop stays valid even if a layout enables or disables a canvas.
    auto list = Registry();
    for (Canvas* c : list) c->UpdateRootRect();
}

}  // namespace Engine
