// Util: tweens of the UI tween package.
#include "engine/tween/TweenAlpha.h"
#include "engine/tween/TweenCanvasGroupAlpha.h"
#include "engine/tween/TweenColor.h"
#include "engine/tween/TweenPosition.h"
#include "engine/tween/TweenRotation.h"
#include "engine/tween/TweenScale.h"
#include "util/Util.h"

namespace Kiv {
namespace {

// The style and method go to the package unchanged; only the latest call's `finished` stays.
template <class Tween, class Target>
void Begin(Engine::GameObject* go, const char* helper, float duration, const Target& target,
           int32_t style, int32_t method, Util::TweenFinished finished, bool newObj) {
    // Checked before the package is called, and the message carries the name of the public helper,
    // for example "Util.PosTween: null object".
    if (!go) throw std::invalid_argument(std::string("Util.") + helper + ": null object");
    auto tween = Tween::Begin(go, duration, target, newObj);
    // The cast does no range check, so the caller's numbers must match the package's own enum
    // values.
    tween->style = static_cast<Engine::UITweener::Style>(style);
    tween->method = static_cast<Engine::UITweener::Method>(method);
    // Has to come before the add: a tween that already carries callbacks would otherwise run the
    // old ones too, and clearing afterwards would lose the new one.
    tween->RemoveAllOnFinished();
    // An empty callback is not registered, so a call without one still removes whatever was set
    // earlier.
    if (finished) tween->AddOnFinished(std::move(finished));
}

}  // namespace

// Like the helpers below, names only the tween type; the target type is deduced from the argument,
// so it must be what that type's own Begin accepts.
void Util::PosTween(Engine::GameObject* go, float duration, const Engine::Vector3& pos,
                    int32_t style, int32_t method, TweenFinished finished, bool newObj) {
    Begin<Engine::TweenPosition>(go, "PosTween", duration, pos, style, method, std::move(finished),
                                 newObj);
}

void Util::ScaleTween(Engine::GameObject* go, float duration, const Engine::Vector3& scale,
                      int32_t style, int32_t method, TweenFinished finished, bool newObj) {
    Begin<Engine::TweenScale>(go, "ScaleTween", duration, scale, style, method, std::move(finished),
                              newObj);
}

// The target is a quaternion, so a caller holding Euler angles must convert them first.
void Util::RotTween(Engine::GameObject* go, float duration, const Engine::Quaternion& rot,
                    int32_t style, int32_t method, TweenFinished finished, bool newObj) {
    Begin<Engine::TweenRotation>(go, "RotTween", duration, rot, style, method, std::move(finished),
                                 newObj);
}

void Util::ColorTween(Engine::GameObject* go, float duration, const Engine::Color& color,
                      int32_t style, int32_t method, TweenFinished finished, bool newObj) {
    Begin<Engine::TweenColor>(go, "ColorTween", duration, color, style, method, std::move(finished),
                              newObj);
}

// Goes through the canvas group tween, while AlphaTween takes the same arguments but uses
// TweenAlpha; the two are separate tween types.
void Util::CGAlphaTween(Engine::GameObject* go, float duration, float alpha, int32_t style,
                        int32_t method, TweenFinished finished, bool newObj) {
    Begin<Engine::TweenCanvasGroupAlpha>(go, "CGAlphaTween", duration, alpha, style, method,
                                         std::move(finished), newObj);
}

void Util::AlphaTween(Engine::GameObject* go, float duration, float alpha, int32_t style,
                      int32_t method, TweenFinished finished, bool newObj) {
    Begin<Engine::TweenAlpha>(go, "AlphaTween", duration, alpha, style, method, std::move(finished),
                              newObj);
}

}  // namespace Kiv
