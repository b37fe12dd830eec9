/*
 * Loops an alpha fade by writing an interpolated colour to the renderer's material in each update.
 * `Restart` builds the two end colours from the material's colour, and `Update` moves between
 * those, so a later change to its red, green or blue is overwritten until the next restart. `Get`
 * binds the renderer and restarts the fade when that binding changed.
 */
#include "ui/ImageAlphaFade.h"

#include <mutex>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"

namespace Kiv {

namespace {
// The comma expression runs the registration during static initialisation and yields true.
const bool g_registered = (ImageAlphaFade::RegisterType(), true);
const char* const kColor = "_Color";
}  // namespace

void ImageAlphaFade::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<ImageAlphaFade, Engine::Behaviour>("Kiv.ImageAlphaFade")
            .Field("meshRender", &ImageAlphaFade::meshRender)
            .Field("MinAlpha", &ImageAlphaFade::MinAlpha)
            .Field("MaxAlpha", &ImageAlphaFade::MaxAlpha)
            .Field("OneTime", &ImageAlphaFade::OneTime)
            .Field("IsLinear", &ImageAlphaFade::IsLinear);
    });
}

ImageAlphaFade::ClockHook& ImageAlphaFade::BattleDeltaTime() {
    static ClockHook hook;
    return hook;
}

std::shared_ptr<ImageAlphaFade> ImageAlphaFade::Get(Engine::GameObject* go) {
    (void)g_registered;
    if (!go) return nullptr;
    auto renderer = go->GetComponent<Engine::MeshRenderer>();
    if (!renderer) return nullptr;
    auto fade = go->GetComponent<ImageAlphaFade>();
    if (!fade) fade = go->AddComponent<ImageAlphaFade>();
    // Added here it was enabled before it had a renderer: take the colours now, or it would
    // blend between the black defaults.
    const bool changed = fade->meshRender.get() != renderer.get();
    fade->meshRender = renderer;
    if (changed && fade->isActiveAndEnabled()) fade->Restart();
    return fade;
}

void ImageAlphaFade::Restart() {
    auto* renderer = meshRender.get();
    if (!renderer) return;
    // The clock is reset even when there is no material; the end colours then keep their old
    // values.
    delta = 0;
    time = 0;
    auto material = renderer->material();
    if (!material) return;
    const auto c = material->GetColor(kColor);
    fromColor = Engine::Color(c[0], c[1], c[2], MinAlpha);
    toColor = Engine::Color(c[0], c[1], c[2], MaxAlpha);
}

void ImageAlphaFade::Update() {
    auto* renderer = meshRender.get();
    if (!renderer) return;
    const auto& battle = BattleDeltaTime();
    delta += battle ? battle() : Engine::Time::deltaTime();
    // No length: each frame is a whole pass.
    time = OneTime > 0 ? delta / OneTime : 1;
    const Engine::Color c = Engine::Color::Lerp(fromColor, toColor, time);
    if (auto material = renderer->material()) material->SetColor(kColor, {c.r, c.g, c.b, c.a});
    if (time >= 1) {
        // Swapped ends make the next pass run backwards; otherwise the alpha jumps back to its
        // start.
        if (IsLinear) std::swap(fromColor, toColor);
        // Time beyond the end of the pass is dropped, not carried over.
        delta = 0;
    }
}

}  // namespace Kiv
