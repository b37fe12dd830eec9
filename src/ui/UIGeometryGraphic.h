#pragma once
// A coloured bar stretched from one UI element to another: as long as their distance on screen
// (in canvas units), 20 high, turned along the line between them.
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace Engine {
class Camera;
class CanvasScaler;
class RectTransform;
}  // namespace Engine

namespace Kiv {

class UIGeometryGraphic : public Engine::Graphic {
public:
    std::string TypeName() const override { return "Kiv.UIGeometryGraphic"; }

    Engine::WeakRef<Engine::RectTransform> mSrcTran;
    Engine::WeakRef<Engine::RectTransform> mDestTran;
    Engine::WeakRef<Engine::Camera> mUICamera;
    Engine::WeakRef<Engine::CanvasScaler> mCanvasScaler;
    bool mIsInit = false;

    Engine::RectTransform* SrcTran() const;
    void set_SrcTran(Engine::RectTransform* t);
    Engine::RectTransform* DestTran() const;
    void set_DestTran(Engine::RectTransform* t);
    void SetColor(const Engine::Color& color) { set_color(color); }

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Kiv
