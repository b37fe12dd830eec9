#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
std::vector<Canvas*>& Registry() {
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
    const Canvas* c = this;
    while (!c->isRootCanvas()) c = Nearest(c->transform()->parent()->gameObject());
    return const_cast<Canvas*>(c);
}

const Canvas* Canvas::sortingCanvas() const {
    const Canvas* c = this;
    while (!c->_overrideSorting && !c->isRootCanvas()) {
        c = Nearest(c->transform()->parent()->gameObject());
    }
    return c;
}

int Canvas::renderOrder() const {
    return sortingCanvas()->_sortingOrder;
}

void Canvas::UpdateRootRect() {
    if (!gameObject() || !isActiveAndEnabled() || !isRootCanvas()) return;
    if (_renderMode == RenderMode::WorldSpace) return;
    auto* rt = RectTransform::Of(gameObject());
    if (!rt) return;
    if (auto scaler = GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) {
        _scaleFactor = scaler->ComputeScale(static_cast<float>(Screen::width()),
                                            static_cast<float>(Screen::height()));
    }
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    rt->set_anchorMin(Vector2::zero());
    rt->set_anchorMax(Vector2::zero());
    rt->set_pivot({0.5f, 0.5f});
    rt->set_localRotation(Quaternion::identity());
    rt->set_localScale({_scaleFactor, _scaleFactor, _scaleFactor});
    rt->set_sizeDelta({w / _scaleFactor, h / _scaleFactor});
    rt->set_position({w * 0.5f, h * 0.5f, 0});
}

void Canvas::ForceUpdateCanvases() {
    auto list = Registry();
    for (Canvas* c : list) c->UpdateRootRect();
}

}  // namespace Engine
