/*
 * Maps a state number to one of four colours and sets it on the Image found on the same object.
 * The Image is looked up on the first SetStatus call and kept in a weak reference for later calls.
 */
#include "ui/UISpriteColorChange.h"

#include <mutex>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
// Runs the registration during static initialisation, before any instance needs the type by name.
const bool g_registered = (UISpriteColorChange::RegisterType(), true);
}

void UISpriteColorChange::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UISpriteColorChange, Engine::Behaviour>("Kiv.UISpriteColorChange")
            .Field("NormalColor", &UISpriteColorChange::NormalColor)
            .Field("HighLightedColor", &UISpriteColorChange::HighLightedColor)
            .Field("PressColor", &UISpriteColorChange::PressColor)
            .Field("DisableColor", &UISpriteColorChange::DisableColor);
    });
}

void UISpriteColorChange::SetStatus(int state) {
    (void)g_registered;
    // Looked up again while no Image is held, so a failed call does not block later ones.
    if (!_image) _image = Engine::WeakRef<Engine::Image>(GetComponent<Engine::Image>());
    auto image = _image.lock();
    if (!image) {
        Debugger::LogError("UISpriteSwap need Image Component");
        return;
    }
    // A colour has no unset value, so each known state writes one; a state left unconfigured sets
    // the default white. Numbers outside the enum fall to the default case and write nothing.
    switch (static_cast<UISpriteState>(state)) {
        case UISpriteState::Normal:
            image->set_color(NormalColor);
            break;
        case UISpriteState::HighLighted:
            image->set_color(HighLightedColor);
            break;
        case UISpriteState::Press:
            image->set_color(PressColor);
            break;
        case UISpriteState::Disable:
            image->set_color(DisableColor);
            break;
        default:
            break;
    }
}

}  // namespace Kiv
