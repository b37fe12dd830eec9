/*
 * Registers the calendar component with four of its fields; Buttons and scroller stay
 * unregistered, and Buttons is filled by Init with 50 empty references.
 */
#include "ui/ScrollingCalendar.h"

#include <mutex>

#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (ScrollingCalendar::RegisterType(), true);
}

void ScrollingCalendar::RegisterType() {
    // Later calls do nothing, so the type is registered once.
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<ScrollingCalendar, Engine::Behaviour>("Kiv.ScrollingCalendar")
            .Field("content", &ScrollingCalendar::content)
            .Field("buttonTemplate", &ScrollingCalendar::buttonTemplate)
            .Field("center", &ScrollingCalendar::center)
            .Field("set", &ScrollingCalendar::set);
    });
}

}  // namespace Kiv
