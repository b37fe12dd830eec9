/*
 * Keeps a hole in a full mask aligned with a target element and filters pointer events by that
 * hole. SetTargetRectTransform stores the target and measures it through ReadTarget, which ends in
 * RebuildHole. Each frame Track compares the target with the cached position and size, measures
 * again on a change, and rebuilds or empties the mesh. The raycast test decides whether the mask
 * receives a pointer, and the handlers then forward only events inside the hole.
 */
#include "ui/UIHighLightMask.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Kiv {

namespace {
const bool g_registered = (UIHighLightMask::RegisterType(), true);
}  // namespace

void UIHighLightMask::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get().Register<UIHighLightMask, Engine::Graphic>(
            "Kiv.UIHighLightMask");
    });
}

bool UIHighLightMask::CameraUsable() const {
    auto* cam = uiCamera.get();
    return cam && cam->gameObject() && !cam->gameObject()->IsDestroyed();
}

bool UIHighLightMask::TargetUsable() const {
    auto* t = targetRectTransform.get();
    if (!t || !t->gameObject() || t->gameObject()->IsDestroyed()) return false;
    // With _isActiveHide set, an inactive target still counts, so SetActiveHide(true) must come
    // before a hidden element is set as target.
    return _isActiveHide || t->gameObject()->activeInHierarchy();
}

void UIHighLightMask::SetTargetRectTransform(Engine::RectTransform* value,
                                             std::function<void()> onTargetRectChange) {
    (void)g_registered;
    targetRectTransform = Engine::WeakRef<Engine::RectTransform>(value);
    _isVisible = true;
    // An unusable target, null included, leaves the previous hole and listener in place, though
    // highlight mode is already on. Passing this check also proves that `value` can be
    // dereferenced below.
    if (!TargetUsable()) return;
    if (onTargetRectChange) _onTargetRectChange = std::move(onTargetRectChange);
    ReadTarget(*value);
}

void UIHighLightMask::ReadTarget(Engine::RectTransform& target) {
    // Cached in world space, because Track compares it with the target's position to detect
    // movement.
    _targetPosition = target.position();
    auto* self = rectTransform();
    const Engine::Camera* cam = uiCamera.get();
    const Engine::Vector2 sp =
        Engine::RectTransformUtility::WorldToScreenPoint(cam, _targetPosition);
    Engine::Vector2 local;
    if (self)
        Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*self, sp, cam, local);
    _targetCenter = local;
    const Engine::Rect r = target.rect();
    _targetSize = r.size();
    // The hole is centred on the target's rect, not on its pivot.
    const Engine::Vector2 pivot = target.pivot();
    // With pivot (0, 0) and a 100 by 40 rect, the centre moves by (50, 20) from the pivot; with
    // pivot (0.5, 0.5) it does not move.
    _targetCenter.x += (0.5f - pivot.x) * r.width;
    _targetCenter.y += (0.5f - pivot.y) * r.height;
    RebuildHole();
}

void UIHighLightMask::RebuildHole() {
    _targetRect = Engine::Rect(_targetCenter.x - _targetSize.x / 2,
                               _targetCenter.y - _targetSize.y / 2, _targetSize.x, _targetSize.y);
    // The callbacks run after _targetRect is set, so a listener that calls GetTargetRect() gets
    // the new hole.
    if (_onTargetRectChange) _onTargetRectChange();
    if (onReset) onReset(true);
}

void UIHighLightMask::Track() {
    auto* target = targetRectTransform.get();
    if (CameraUsable() && TargetUsable()) {
        if (!_isValid) {
            _isValid = true;
            SetVerticesDirty();
        }
        if (target->position() != _targetPosition || target->rect().size() != _targetSize) {
            ReadTarget(*target);
            SetVerticesDirty();
        }
        // Outside highlight mode control falls through to the block below, which empties the mesh,
        // while the hole's rectangle still follows a usable target.
        if (_isVisible) return;
    }
    if (_isValid) {
        _isValid = false;
        SetVerticesDirty();
    }
}

void UIHighLightMask::Update() {
    Track();
}

void UIHighLightMask::ClearTargetRectTransform() {
    // Tracks before the flags drop, so a hidden target allowed by _isActiveHide is measured one
    // last time. The mesh is emptied by the next Track, not here.
    Track();
    _isActiveHide = false;
    _isVisible = false;
}

bool UIHighLightMask::IsTargetRectContainsScreenPoint(const Engine::Vector2& sp) const {
    if (!CameraUsable()) return false;
    auto* self = rectTransform();
    Engine::Vector2 local;
    if (self)
        Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*self, sp, uiCamera.get(),
                                                                         local);
    // The point is now in the mask's local space, the same space as _targetRect.
    _localRaycastPos = local;
    return _targetRect.Contains(_localRaycastPos);
}

bool UIHighLightMask::IsRaycastLocationValid(const Engine::Vector2& sp) const {
    // Without onClick the mask lets pointers through, even if onPointerDown or onPointerUp is set.
    if (!onClick) return false;
    auto* t = targetRectTransform.get();
    if (!t || !t->gameObject() || t->gameObject()->IsDestroyed()) return false;
    if (!_isActiveHide && !t->gameObject()->activeInHierarchy()) return false;
    // In highlight mode the mask takes every click; afterwards only the hole still does.
    if (_isVisible) return true;
    return IsTargetRectContainsScreenPoint(sp);
}

void UIHighLightMask::OnPointerClick(Engine::PointerEventData& e) {
    // In highlight mode the mask also receives clicks outside the hole; they stop here without a
    // callback.
    if (onClick && IsTargetRectContainsScreenPoint(e.position)) onClick(gameObject(), &e);
}

void UIHighLightMask::OnPointerDown(Engine::PointerEventData& e) {
    if (onPointerDown && IsTargetRectContainsScreenPoint(e.position))
        onPointerDown(gameObject(), &e);
}

void UIHighLightMask::OnPointerUp(Engine::PointerEventData& e) {
    if (onPointerUp && IsTargetRectContainsScreenPoint(e.position)) onPointerUp(gameObject(), &e);
}

void UIHighLightMask::ResetDirty() {
    if (!_isValid) return;
    // Empties the mesh and makes the next Track with a usable target build it again, even if
    // nothing moved.
    _isValid = false;
    SetVerticesDirty();
}

void UIHighLightMask::CheckResetCallback() {
    if (onReset) onReset(true);
}

void UIHighLightMask::SetVerticesDirty() {
    ++_geometryBuilds;
    // Cleared before the checks, so an invalid mask ends up with no geometry rather than the old
    // frame.
    _mesh.Clear();
    auto* self = rectTransform();
    if (!_isValid || !self) return;
    _mesh.BuildFrame(self->rect(), _targetCenter, _targetSize, color());
}

void UIHighLightMask::OnDestroy() {
    onClick = nullptr;
    onPointerDown = nullptr;
    onPointerUp = nullptr;
    onReset = nullptr;
    Graphic::OnDestroy();
}

}  // namespace Kiv
