/*
 * Turns pointer events on the map image into callbacks and writes the two fog colours to the
 * material. Start looks up the image and both cameras once, and the handlers use those weak
 * references. Press and drag go through LocalPoint, which fails without an image or when the point
 * can't be converted.
 */
#include "view/Minimap.h"

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Rect.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<Minimap, Engine::Behaviour>("Kiv.Minimap")
        .Field("mWidth", &Minimap::mWidth)
        .Field("mHeight", &Minimap::mHeight)
        .Field("unexploredColor", &Minimap::unexploredColor)
        .Field("exploredColor", &Minimap::exploredColor)
        .Field("mMat", &Minimap::mMat);
    return true;
}();

template <class T>
Engine::WeakRef<T> Weak(const std::shared_ptr<T>& p) {
    return p ? Engine::WeakRef<T>(p.get()) : Engine::WeakRef<T>();
}
}  // namespace

void Minimap::Start() {
    mImage = Weak(GetComponent<Engine::RawImage>());
    auto ui = Engine::GameObject::FindWithTag("UICamera");
    mUiCamera = Weak(ui ? ui->GetComponent<Engine::Camera>() : nullptr);
    if (Engine::Camera* main = Engine::Camera::main())
        mMainCamera = Engine::WeakRef<Engine::Camera>(main);
}

void Minimap::Update() {
    // Written every frame, so a colour changed at run time shows at the next update.
    if (!mMat) return;
    auto rgba = [](const Engine::Color& c) { return Engine::Material::Color{c.r, c.g, c.b, c.a}; };
    mMat->SetColor("_Unexplored", rgba(unexploredColor));
    mMat->SetColor("_Explored", rgba(exploredColor));
}

bool Minimap::LocalPoint(const Engine::Vector2& screenPoint, Engine::Vector2& local) const {
    Engine::RawImage* image = mImage.get();
    Engine::RectTransform* rect = image ? image->rectTransform() : nullptr;
    return rect && Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                       *rect, screenPoint, mUiCamera.get(), local);
}

void Minimap::OnPointerDown(Engine::PointerEventData& e) {
    Engine::Vector2 local;
    Engine::Camera* main = mMainCamera.get();
    if (!main || !LocalPoint(e.position, local)) return;
    // Maps 0..mWidth and 0..mHeight onto -30..30 world units on the ground plane: with mWidth 238,
    // local.x 119 gives 119 / 238 * 60 - 30 = 0.
    const Engine::Vector3 world{local.x / mWidth * 60 - 30, 0, local.y / mHeight * 60 - 30};
    const Engine::Vector3 screen = main->WorldToScreenPoint(world);
    const Engine::Rect view{0, 0, float(Engine::Screen::width()), float(Engine::Screen::height())};
    // Only x and y are tested; a ground point outside the screen drops the press.
    if (!view.Contains({screen.x, screen.y})) return;
    // Calls a copy, so a callback that replaces OnDownLua does not destroy the function while it
    // runs.
    if (auto cb = OnDownLua) cb(local);
}

void Minimap::OnDrag(Engine::PointerEventData& e) {
    // A drag that has moved onto another object is ignored.
    if (e.pointerCurrentRaycast.get() != gameObject()) return;
    Engine::Vector2 local;
    if (!LocalPoint(e.position, local)) return;
    if (auto cb = OnDragLua) cb(local);
}

void Minimap::OnPointerUp(Engine::PointerEventData& e) {
    if (auto cb = OnUpLua) cb(e.position);
}

}  // namespace Kiv
