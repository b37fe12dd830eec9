/*
 * Keeps a rectangular hole in a mask over a world object and lets clicks through there. The
 * target's position goes through the main camera to the screen, then through the UI camera into
 * the mask's own space; hole rectangle, mesh and click test all work in that space.
 * SetTargetTransform computes the hole at once, while Update follows the target and redraws the
 * mesh.
 */
#include "ui/GoHighLightMask.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Kiv {

namespace {
const bool g_registered = (GoHighLightMask::RegisterType(), true);

bool Alive(const Engine::Component* c) {
    return c && c->gameObject() && !c->gameObject()->IsDestroyed();
}
}  // namespace

void GoHighLightMask::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<GoHighLightMask, Engine::Graphic>("Kiv.GoHighLightMask")
            .Field("targetSize", &GoHighLightMask::targetSize);
    });
}

// Both cameras and the target must be alive, and the target active in the hierarchy. ReadCenter
// dereferences them unchecked, so call this first.
bool GoHighLightMask::Usable() const {
    auto* t = targetTransform.get();
    return Alive(uiCamera.get()) && Alive(mainCamera.get()) && Alive(t) &&
           t->gameObject()->activeInHierarchy();
}

void GoHighLightMask::SetTargetTransform(Engine::Transform* target, const Engine::Vector2& size,
                                         std::function<void()> onTargetRectChange) {
    (void)g_registered;
    targetTransform = Engine::WeakRef<Engine::Transform>(target);
    targetSize = size;
    // Target and size are already stored here, so Update can pick them up once everything is
    // usable; the callback is dropped in that case. A null callback keeps the previous one.
    if (!Usable()) return;
    if (onTargetRectChange) _onTargetRectChange = std::move(onTargetRectChange);
    ReadCenter();
    RebuildHole();
}

void GoHighLightMask::ReadCenter() {
    const Engine::Vector3 world = targetTransform.get()->position();
    const Engine::Vector3 screen = mainCamera.get()->WorldToScreenPoint(world);
    Engine::Vector2 local;
    if (auto* self = rectTransform())
        Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *self, {screen.x, screen.y}, uiCamera.get(), local);
    _targetCenter = local;
}

void GoHighLightMask::RebuildHole() {
    // Centre (100, 50) with size (40, 20) gives a rectangle from (80, 40) to (120, 60).
    _targetRect = Engine::Rect(_targetCenter.x - targetSize.x / 2,
                               _targetCenter.y - targetSize.y / 2, targetSize.x, targetSize.y);
    if (_onTargetRectChange) _onTargetRectChange();
}

void GoHighLightMask::Update() {
    if (!Usable()) {
        if (_isValid) {
            _isValid = false;
            SetVerticesDirty();
        }
        return;
    }
    if (!_isValid) {
        // Set before the redraw, because SetVerticesDirty leaves the mesh empty while this is
        // false.
        _isValid = true;
        SetVerticesDirty();
    }
    const Engine::Vector3 pos = targetTransform.get()->position();
    // Recomputes only when the target moved or its size changed since the last pass.
    if (pos != _targetPosition || targetSize != _targetSizeTmp) {
        _targetPosition = pos;
        ReadCenter();
        _targetSizeTmp = targetSize;
        RebuildHole();
        SetVerticesDirty();
    }
}

bool GoHighLightMask::IsTargetRectContainsScreenPoint(const Engine::Vector2& sp) const {
    if (!Alive(uiCamera.get())) return false;
    Engine::Vector2 local;
    if (auto* self = rectTransform())
        Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*self, sp, uiCamera.get(),
                                                                         local);
    _localRaycastPos = local;
    return _targetRect.Contains(_localRaycastPos);
}

bool GoHighLightMask::IsRaycastLocationValid(const Engine::Vector2& sp) const {
    // Tested here as well: without a UI camera the hole test returns false, and its negation would
    // make the mask catch every click.
    if (!Alive(uiCamera.get())) return false;
    return !IsTargetRectContainsScreenPoint(sp);
}

// Rebuilds the mesh immediately instead of marking it for later.
void GoHighLightMask::SetVerticesDirty() {
    _mesh.Clear();
    auto* self = rectTransform();
    if (!_isValid || !self) return;
    _mesh.BuildFrame(self->rect(), _targetCenter, targetSize, color());
}

}  // namespace Kiv
