/*
 * Each LateUpdate maps the accelerometer's x and y to an offset that GaussianBlurEx passes to its
 * shader; without that component nothing happens.
 */
#include "view/GravityCamera2.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"

namespace Kiv {

namespace {
const bool kRegistered = [] {
    Engine::TypeRegistry::Get()
        .Register<GravityCamera2, Engine::Behaviour>("Kiv.GravityCamera2")
        .Field("border", &GravityCamera2::border)
        .Field("reverse", &GravityCamera2::reverse);
    return true;
}();
}  // namespace

void GravityCamera2::Start() {
    _gaussianBlur = GetComponent<GaussianBlurEx>();
}

void GravityCamera2::LateUpdate() {
    GaussianBlurEx* blur = _gaussianBlur.get();
    if (!blur) return;
    // The reach grows with the blur's scale up to border: scale 1 gives 0, scale 2 gives 0.25, cut
    // to 0.2 by default.
    float a = std::min(std::abs((1 - 1 / blur->scale) * 0.5f), border);
    if (!reverse) a = -a;
    Engine::Vector3 acc = Engine::Input::acceleration();
    // Maps -1..1 to 0..1, so a reading of 0 becomes 0.5 and leaves the offset at 0.
    dirX = (acc.x + 1) / 2;
    dirY = (acc.y + 1) / 2;
    blur->offset = {Engine::Mathf::Lerp(a, -a, dirX), Engine::Mathf::Lerp(a, -a, dirY)};
}

}  // namespace Kiv
