/*
 * Steps an alpha value down and up between two limits once per frame and writes it to an Image,
 * counting a flash at each upper turn. Play finds the Image, resets the counters and enables the
 * component; Update disables it again when the flashes are used up or the Image is gone.
 */
#include "ui/UISpriteFlash.h"

#include <cmath>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace Kiv {

namespace {
const bool g_registered = (UISpriteFlash::RegisterType(), true);
}

void UISpriteFlash::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UISpriteFlash, Engine::Behaviour>("Kiv.UISpriteFlash")
            .Field("m_flashObj", &UISpriteFlash::m_flashObj)
            .Field("m_speed", &UISpriteFlash::m_speed)
            .Field("m_times", &UISpriteFlash::m_times)
            .Field("m_isPlay", &UISpriteFlash::m_isPlay)
            .Field("m_maxOpacity", &UISpriteFlash::m_maxOpacity)
            .Field("m_minOpacity", &UISpriteFlash::m_minOpacity);
    });
}

void UISpriteFlash::Play() {
    (void)g_registered;
    if (auto* go = m_flashObj.get())
        _image = Engine::WeakRef<Engine::Image>(go->GetComponent<Engine::Image>());
    _times = m_times;
    _apha = 1;
    _isFinish = false;
    set_enabled(true);
}

void UISpriteFlash::Update() {
    auto* image = _image.get();
    if (!image || _isFinish) {
        set_enabled(false);
        return;
    }
    // A positive m_speed lowers the alpha and a negative one raises it, so the turns below store
    // the direction in the setting's sign. With the default 0.05, the first frame shows 0.95.
    _apha -= m_speed;
    if (_apha > m_maxOpacity) {
        m_speed = std::fabs(m_speed);  // falling again: one flash done
        --_times;
    } else if (_apha < m_minOpacity) {
        m_speed = -std::fabs(m_speed);
    }
    Engine::Color c = image->color();
    // Tested before the alpha is written, so the last frame shows 1 and not the stepped value.
    // With m_times 0 this happens on the first Update.
    if (_times <= 0) {
        c.a = 1;
        image->set_color(c);
        _isFinish = true;
        set_enabled(false);
        return;
    }
    c.a = _apha;
    image->set_color(c);
}

}  // namespace Kiv
