/*
 * Measures the distance between two UI elements in canvas units and lays this graphic along the
 * line between them. Awake looks up the camera and the canvas scaler, the setters supply the two
 * ends, and Update recomputes the pose each frame. If an end or the camera is missing, the last
 * pose stays.
 */
#include "ui/UIGeometryGraphic.h"

#include <cmath>

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace Kiv {

Engine::RectTransform* UIGeometryGraphic::SrcTran() const {
    return mSrcTran.get();
}

void UIGeometryGraphic::set_SrcTran(Engine::RectTransform* t) {
    mSrcTran = Engine::WeakRef<Engine::RectTransform>(t);
}

Engine::RectTransform* UIGeometryGraphic::DestTran() const {
    return mDestTran.get();
}

void UIGeometryGraphic::set_DestTran(Engine::RectTransform* t) {
    mDestTran = Engine::WeakRef<Engine::RectTransform>(t);
}

void UIGeometryGraphic::Awake() {
    // The lookups happen once, so a camera or canvas that appears later is not picked up here.
    // Without a scaler, Update measures in plain screen pixels.
    if (auto go = Engine::GameObject::FindWithTag("UICamera"))
        mUICamera = Engine::WeakRef<Engine::Camera>(go->GetComponent<Engine::Camera>());
    if (auto go = Engine::GameObject::Find("main_canvas"))
        mCanvasScaler =
            Engine::WeakRef<Engine::CanvasScaler>(go->GetComponent<Engine::CanvasScaler>());
}

void UIGeometryGraphic::Update() {
    auto* src = mSrcTran.get();
    auto* dest = mDestTran.get();
    auto* camera = mUICamera.get();
    if (!src || !dest || !camera) return;
    float k = 1;
    if (auto* scaler = mCanvasScaler.get()) {
        const float match = scaler->matchWidthOrHeight;
        // Blends the width and height ratios by `match`, then inverts the result to turn pixels
        // into canvas units. On a 1920 wide screen with a 1280 reference width and match 0, scale
        // is 1.5, so 300 pixels become 200 units.
        const float scale = Engine::Screen::width() / scaler->referenceResolution.x * (1 - match) +
                            Engine::Screen::height() / scaler->referenceResolution.y * match;
        if (scale > 0) k = 1 / scale;
    }
    const Engine::Vector3 a = camera->WorldToScreenPoint(src->position());
    const Engine::Vector3 b = camera->WorldToScreenPoint(dest->position());
    const float length = Engine::Vector2::Distance({b.x * k, b.y * k}, {a.x * k, a.y * k});
    const Engine::Vector3 from = src->position(), to = dest->position();
    transform()->set_localScale({length, 1, 1});
    // The angle comes from world positions, with z ignored: an offset of (1, 1) gives 45 degrees.
    transform()->set_localEulerAngles(
        {0, 0, std::atan2(to.y - from.y, to.x - from.x) * Engine::Mathf::Rad2Deg});
    if (auto* rect = Engine::RectTransform::Of(gameObject())) rect->set_sizeDelta({length, 20});
}

}  // namespace Kiv
