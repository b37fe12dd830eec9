#pragma once
// A minimap image: a press inside the part of the map the world camera shows, a drag over the
// image and a release go to callbacks (the press and drag as a point in the image's rectangle,
// the release in screen pixels), and the fog material is tinted every frame. Nothing binds it
// to Lua, so the callbacks are set from C++ only.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Material.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RawImage.h"

namespace Kiv {

class Minimap : public Engine::Behaviour,
                public Engine::IPointerDownHandler,
                public Engine::IPointerUpHandler,
                public Engine::IDragHandler {
public:
    using VoidDelegate = std::function<void(const Engine::Vector2&)>;

    std::string TypeName() const override { return "Kiv.Minimap"; }

    float mWidth = 238;
    float mHeight = 236;
    Engine::Color unexploredColor{0.05f, 0.05f, 0.05f, 1};
    Engine::Color exploredColor{1, 1, 1, 1};
    Engine::WeakRef<Engine::RawImage> mImage;
    std::shared_ptr<Engine::Material> mMat;  // the fog material ("_Unexplored", "_Explored")
    Engine::WeakRef<Engine::Camera> mUiCamera;
    Engine::WeakRef<Engine::Camera> mMainCamera;
    VoidDelegate OnDownLua;
    VoidDelegate OnDragLua;
    VoidDelegate OnUpLua;

    void SetOnDownFunction(VoidDelegate fn) { OnDownLua = std::move(fn); }
    void SetOnDragFunction(VoidDelegate fn) { OnDragLua = std::move(fn); }
    void SetOnUpFunction(VoidDelegate fn) { OnUpLua = std::move(fn); }

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;

protected:
    void Start() override;
    void Update() override;

private:
    bool LocalPoint(const Engine::Vector2& screenPoint, Engine::Vector2& local) const;
};

}  // namespace Kiv
