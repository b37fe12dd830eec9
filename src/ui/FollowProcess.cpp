/*
 * Moves a target along a filled image by turning the fill amount into the target's horizontal
 * anchors. Start looks up the image on its own object, and LateUpdate then repositions the target
 * from it.
 */
#include "ui/FollowProcess.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (FollowProcess::RegisterType(), true);
}

void FollowProcess::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<FollowProcess, Engine::Behaviour>("Kiv.FollowProcess")
            .Field("target", &FollowProcess::target);
    });
}

void FollowProcess::Start() {
    (void)g_registered;
    auto* rt = Engine::RectTransform::Of(gameObject());
    trans = Engine::WeakRef<Engine::RectTransform>(rt);
    image = GetComponent<Engine::Image>();
    if (rt) {
        width = rt->rect().width;
        height = rt->rect().height;
    }
}

void FollowProcess::LateUpdate() {
    Engine::Image* img = image.get();
    Engine::RectTransform* t = target.get();
    // Does nothing unless both references are alive and the image is filled horizontally.
    if (!img || !t || img->type != Engine::Image::Type::Filled ||
        img->fillMethod != Engine::Image::FillMethod::Horizontal)
        return;
    float x = img->fillAmount();
    // Both anchors get the same x, so a fill of 0.25 pins the target at a quarter of the width;
    // their y values are kept. The offset is then zeroed in x to sit exactly there.
    t->set_anchorMin({x, t->anchorMin().y});
    t->set_anchorMax({x, t->anchorMax().y});
    Engine::Vector2 p = t->anchoredPosition();
    p.x = 0;
    t->set_anchoredPosition(p);
}

}  // namespace Kiv
