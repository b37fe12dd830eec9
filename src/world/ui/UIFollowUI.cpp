/*
 * Copies the followed element's world position once a frame and, when it has changed, puts this
 * element there with the offset added. Place works from the cached position, so SetOffset can move
 * the element without reading the followed one again.
 */
#include "world/ui/UIFollowUI.h"

#include <mutex>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (UIFollowUI::RegisterType(), true);

// The engine's vector equality: a squared difference below 1e-10 counts as equal.
bool Approximately(const Engine::Vector3& a, const Engine::Vector3& b) {
    // The limit is squared: 1e-10 stands for a distance of 0.00001.
    return Engine::Vector3(a - b).sqrMagnitude() < 1e-10f;
}
}  // namespace

void UIFollowUI::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIFollowUI, Engine::Behaviour>("Kiv.UIFollowUI")
            .Field("_offset", &UIFollowUI::_offset);
    });
}

void UIFollowUI::SetFollowUi(Engine::Transform* tr) {
    (void)g_registered;
    _rect = Engine::WeakRef<Engine::Transform>(tr);
}

void UIFollowUI::SetOffset(const Engine::Vector2& vec2) {
    _offset = vec2;
    Place();
}

void UIFollowUI::Update() {
    Engine::Transform* followed = _rect.get();
    if (!followed) return;
    Engine::Vector3 pos = followed->position();
    // A skipped frame leaves _curFollowPos as it was, so tiny steps add up until they pass the
    // limit.
    if (Approximately(pos, _curFollowPos)) return;
    _curFollowPos = pos;
    Place();
}

void UIFollowUI::Place() {
    Engine::Transform* self = transform();
    if (!self) return;
    self->set_position(_curFollowPos);
    // Added after the world position is set, because the offset is in the parent's local units.
    self->set_localPosition(self->localPosition() + Engine::Vector3(_offset.x, _offset.y, 0));
}

}  // namespace Kiv
