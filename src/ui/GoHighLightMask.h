#pragma once
// A tutorial mask with a hole of a size Lua gives over the screen position of a world object:
// clicks inside the hole fall through to the world, all others stop at the mask.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "ui/HighLightMaskMesh.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine

namespace Kiv {

class GoHighLightMask : public Engine::Graphic, public Engine::ICanvasRaycastFilter {
public:
    std::string TypeName() const override { return "Kiv.GoHighLightMask"; }

    Engine::WeakRef<Engine::Camera> mainCamera;
    Engine::WeakRef<Engine::Camera> uiCamera;
    Engine::WeakRef<Engine::Transform> targetTransform;
    Engine::Vector2 targetSize;

    void SetTargetTransform(Engine::Transform* target, const Engine::Vector2& size,
                            std::function<void()> onTargetRectChange);
    // Forgets the target only: the last hole keeps letting clicks through.
    void ClearTargetTransform() { targetTransform = {}; }
    const Engine::Rect& GetTargetRect() const { return _targetRect; }
    bool IsTargetRectContainsScreenPoint(const Engine::Vector2& sp) const;
    bool IsRaycastLocationValid(const Engine::Vector2& sp) const override;

    const HighLightMaskMesh& mesh() const { return _mesh; }
    bool isValid() const { return _isValid; }

    static void RegisterType();

protected:
    void Update() override;

private:
    bool Usable() const;
    void ReadCenter();
    void RebuildHole();
    void SetVerticesDirty();

    Engine::Vector2 _targetCenter;
    Engine::Vector3 _targetPosition;
    Engine::Vector2 _targetSizeTmp;
    Engine::Rect _targetRect;
    mutable Engine::Vector2 _localRaycastPos;
    std::function<void()> _onTargetRectChange;
    bool _isValid = false;

    HighLightMaskMesh _mesh;
};

}  // namespace Kiv
