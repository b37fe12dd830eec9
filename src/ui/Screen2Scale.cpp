/*
 * Sets the object's scale once, in Awake, from the screen size at that moment; later changes to
 * scaleX or the screen are not picked up.
 */
#include "ui/Screen2Scale.h"

#include <mutex>

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Kiv {

namespace {
const bool g_registered = (Screen2Scale::RegisterType(), true);
}

void Screen2Scale::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<Screen2Scale, Engine::Behaviour>("Kiv.Screen2Scale")
            .Field("scaleX", &Screen2Scale::scaleX);
    });
}

void Screen2Scale::Awake() {
    (void)g_registered;
    // On a 1920 by 1080 screen a scaleX of 2 gives 2 * 1080 / 1920 = 1.125 for y.
    float w = float(Engine::Screen::width()), h = float(Engine::Screen::height());
    transform()->set_localScale({scaleX, scaleX * h / w, 1});
}

}  // namespace Kiv
