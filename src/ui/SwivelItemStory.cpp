/*
 * Registers the story item type once, after its base type, during static initialization, with a
 * once flag that turns repeated calls into no-ops.
 */
#include "ui/SwivelItemStory.h"

#include <mutex>

#include "engine/core/TypeRegistry.h"

namespace UIWidget {

namespace {
const bool g_registered = (SwivelItemStory::RegisterType(), true);
}

void SwivelItemStory::RegisterType() {
    (void)g_registered;
    static std::once_flag once;
    std::call_once(once, [] {
        SwivelItem::RegisterType();
        Engine::TypeRegistry::Get().Register<SwivelItemStory, SwivelItem>(
            "UIWidget.SwivelItemStory");
    });
}

}  // namespace UIWidget
