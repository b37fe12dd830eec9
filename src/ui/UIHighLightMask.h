#pragma once
// A tutorial mask over the whole canvas with a hole over one UI element: it follows the element,
// takes the clicks on its area and hands those inside the hole to Lua.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "ui/HighLightMaskMesh.h"
#include "util/Util.h"

namespace Engine {
class Camera;
class RectTransform;
}  // namespace Engine

namespace Kiv {

class UIHighLightMask : public Engine::Graphic,
                        public Engine::ICanvasRaycastFilter,
                        public Engine::IPointerClickHandler,
                        public Engine::IPointerDownHandler,
                        public Engine::IPointerUpHandler {
public:
    std::string TypeName() const override { return "Kiv.UIHighLightMask"; }

    Util::VoidDelegate onClick;
    Util::VoidDelegate onPointerDown;
    Util::VoidDelegate onPointerUp;
    Util::BoolDelagete onReset;
    Engine::WeakRef<Engine::Camera> uiCamera;
    Engine::WeakRef<Engine::RectTransform> targetRectTransform;

    // Highlights value; a non-null listener becomes the only one of the hole-changed event.
    void SetTargetRectTransform(Engine::RectTransform* value,
                                std::function<void()> onTargetRectChange);
    // Ends highlight mode after one tracking step; the target and its hole stay.
    void ClearTargetRectTransform();
    void SetActiveHide(bool isActive) { _isActiveHide = isActive; }
    const Engine::Rect& GetTargetRect() const { return _targetRect; }
    bool IsTargetRectContainsScreenPoint(const Engine::Vector2& sp) const;
    bool IsRaycastLocationValid(const Engine::Vector2& sp) const override;

    void OnPointerClick(Engine::PointerEventData& e) override;
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;

    void ResetDirty();
    void CheckResetCallback();

    // The geometry as last built for the canvas, and how often it was built.
    const HighLightMaskMesh& mesh() const { return _mesh; }
    int geometryBuilds() const { return _geometryBuilds; }
    bool isValid() const { return _isValid; }
    bool isVisible() const { return _isVisible; }
    const Engine::Vector2& targetCenter() const { return _targetCenter; }

    static void RegisterType();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    bool CameraUsable() const;
    bool TargetUsable() const;
    // Reads the target's centre and size and rebuilds the hole.
    void ReadTarget(Engine::RectTransform& target);
    void RebuildHole();
    void Track();
    void SetVerticesDirty();

    Engine::Vector2 _targetCenter;
    Engine::Vector3 _targetPosition;
    Engine::Vector2 _targetSize;
    Engine::Rect _targetRect;
    std::function<void()> _onTargetRectChange;
    mutable Engine::Vector2 _localRaycastPos;
    bool _isValid = false;
    bool _isActiveHide = false;
    bool _isVisible = false;

    HighLightMaskMesh _mesh;
    int _geometryBuilds = 0;
};

}  // namespace Kiv
