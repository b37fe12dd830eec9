/*
 * Fits its object to the screen once, in Awake: on a notched phone it narrows the anchors, and
 * where full width is wanted it scales the _fullNego layer. The scale is computed by the first
 * instance and shared by the later ones.
 */
#include "ui/IphoneXAdapt.h"

#include <cmath>
#include <mutex>

#include "engine/app/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "util/Util.h"

namespace Kiv {

namespace {
const bool g_registered = (IphoneXAdapt::RegisterType(), true);
}

bool IphoneXAdapt::_initScale = false;
Engine::Vector3 IphoneXAdapt::ipxScale;

void IphoneXAdapt::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<IphoneXAdapt, Engine::Behaviour>("Kiv.IphoneXAdapt")
            .Field("_fullNego", &IphoneXAdapt::_fullNego);
    });
}

void IphoneXAdapt::Awake() {
    (void)g_registered;
    if (!_initScale) {
        _initScale = true;
        float ratio = float(Engine::Screen::width()) / float(Engine::Screen::height());
        // The ratio is rounded up to three decimals before the division by 16:9: 2340 x 1080 gives
        // 2.1667, then 2.167, then a scale of about 1.219.
        float s = std::ceil(ratio * 1000.f) / 1000.f / (16.f / 9.f);
        ipxScale = {s, s, s};
    }
    if (Util::IsIphoneX()) {
        if (auto* rt = Engine::RectTransform::Of(gameObject())) {
            rt->set_anchorMin(kIpxAnchorMin);
            rt->set_anchorMax(kIpxAnchorMax);
        }
    }
    if (Util::IsFixFullWidth()) {
        if (auto* full = _fullNego.get()) full->transform()->set_localScale(ipxScale);
    }
}

}  // namespace Kiv
