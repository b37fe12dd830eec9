/*
 * Supplies a scale that UIEffectScale reads whenever it updates. The value is worked out on each
 * call and not cached, so a changed local scale takes effect at the scalers' next UpdateScale.
 */
#include "ui/UIEffectScaleParent.h"

#include <mutex>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
const bool g_registered = (UIEffectScaleParent::RegisterType(), true);
}  // namespace

void UIEffectScaleParent::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIEffectScaleParent, Engine::Behaviour>("Kiv.UIEffectScaleParent")
            .Field("_scaleType", &UIEffectScaleParent::_scaleType)
            .Field("designScale", &UIEffectScaleParent::designScale);
    });
}

Engine::Vector3 UIEffectScaleParent::Scale() const {
    switch (_scaleType) {
        case ScaleType::Parent:
            return transform() ? transform()->localScale() : Engine::Vector3::one();
        case ScaleType::Design:
            return designScale;
        case ScaleType::None:
            // None, like a value outside the enum, ends at a scale of one, which leaves a
            // multiplying scaler at its recorded size.
            break;
    }
    return Engine::Vector3::one();
}

void UIEffectScaleParent::Start() {
    (void)g_registered;
    // This only warns; Scale still answers with one.
    if (_scaleType == ScaleType::None)
        Debugger::LogWarning("None ScaleType？ Please Remove Component");
}

}  // namespace Kiv
