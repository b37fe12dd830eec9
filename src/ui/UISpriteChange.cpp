/*
 * Maps a state number to one of four sprites and puts it on the Image found on the same object.
 * The Image is looked up on the first SetSprite call and kept in a weak reference for later calls.
 */
#include "ui/UISpriteChange.h"

#include <mutex>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
// Registers the type during static initialisation; the once_flag lets RegisterType be called again
// without registering twice.
const bool g_registered = (UISpriteChange::RegisterType(), true);
}

void UISpriteChange::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UISpriteChange, Engine::Behaviour>("Kiv.UISpriteChange")
            .Field("NormalSprite", &UISpriteChange::NormalSprite)
            .Field("HighLightedSprite", &UISpriteChange::HighLightedSprite)
            .Field("PressSprite", &UISpriteChange::PressSprite)
            .Field("DisableSprite", &UISpriteChange::DisableSprite);
    });
}

void UISpriteChange::SetSprite(int state) {
    (void)g_registered;
    // The search repeats on later calls as long as no Image is held, so one added after a failed
    // call is still found.
    if (!_image) _image = Engine::WeakRef<Engine::Image>(GetComponent<Engine::Image>());
    auto image = _image.lock();
    if (!image) {
        Debugger::LogError("UISpriteSwap need Image Component");
        return;
    }
    std::shared_ptr<Engine::Sprite> sprite;
    // The enum has a fixed underlying type, so casting any int is well defined and unknown numbers
    // reach the default case.
    switch (static_cast<UISpriteState>(state)) {
        case UISpriteState::Normal:
            sprite = NormalSprite;
            break;
        case UISpriteState::HighLighted:
            sprite = HighLightedSprite;
            break;
        case UISpriteState::Press:
            sprite = PressSprite;
            break;
        case UISpriteState::Disable:
            sprite = DisableSprite;
            break;
        default:
            break;
    }
    if (sprite) image->sprite = std::move(sprite);
}

}  // namespace Kiv
