/*
 * Adds a number to the dodge tip: the constructor finds the text node once, and SetText does
 * nothing when the template lacks it.
 */
#include "world/ui/CriticalTips.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Kiv {

CriticalTips::CriticalTips(Engine::Transform* target, const std::string& path)
    : DodgeTips(target, path) {
    Engine::Transform* node = _ui ? _ui->transform()->Find(kValuePath) : nullptr;
    if (node)
        _text = Engine::WeakRef<Engine::Text>(node->gameObject()->GetComponent<Engine::Text>());
}

void CriticalTips::SetText(const std::string& text) {
    if (Engine::Text* t = _text.get()) t->set_text(text);
}

}  // namespace Kiv
