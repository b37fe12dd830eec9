/*
 * Animates a layout group by adding a shrinking push to its spacing and leading padding. Start
 * detects the kind of layout and begins the first run, OnEnable may begin later ones, and Update
 * eases the push from 1 to 0. All writes go through Apply, which adds the push to values
 * remembered on the first run, so repeated runs do not drift.
 */
#include "ui/UIEnterLayoutAnim.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "util/Debugger.h"

namespace Kiv {

namespace {
const bool g_registered = (UIEnterLayoutAnim::RegisterType(), true);
}  // namespace

void UIEnterLayoutAnim::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<UIEnterLayoutAnim, Engine::Behaviour>("Kiv.UIEnterLayoutAnim")
            .Field("speed", &UIEnterLayoutAnim::speed)
            .Field("playEveryTime", &UIEnterLayoutAnim::playEveryTime)
            .Field("isHoriziontal", &UIEnterLayoutAnim::isHoriziontal);
    });
}

void UIEnterLayoutAnim::Start() {
    (void)g_registered;
    // A grid keeps the template's direction.
    if (gameObject()->GetComponent<Engine::GridLayoutGroup>()) {
        layoutEnum = LayoutEnum::grid;
    } else if (gameObject()->GetComponent<Engine::VerticalLayoutGroup>()) {
        layoutEnum = LayoutEnum::vertical;
        isHoriziontal = false;
    } else if (gameObject()->GetComponent<Engine::HorizontalLayoutGroup>()) {
        layoutEnum = LayoutEnum::horizontal;
        isHoriziontal = true;
    } else {
        // With layoutEnum left at empty, Grid and Row return null and isInit stays true, so the
        // timer runs but Apply writes nothing.
        Debugger::LogError("该对象没有布局组件");
    }
    _started = true;
    StartAnim();
}

void UIEnterLayoutAnim::OnEnable() {
    // The first OnEnable comes before Start has detected the layout, so _started holds it back and
    // Start begins that run itself.
    if (_started && playEveryTime) StartAnim();
}

void UIEnterLayoutAnim::StartAnim() {
    const float extent =
        static_cast<float>(isHoriziontal ? Engine::Screen::width() : Engine::Screen::height());
    // An extent of 1080 at speed 1 takes 1 second, and at speed 2 half a second.
    duration = extent / (speed * kUnitSpeed);
    offset = extent;
    // The resting values are read only once, before the first push. A run restarted midway would
    // otherwise remember pushed values as the layout's own.
    if (isInit) {
        if (auto* grid = Grid()) {
            layoutGridSpacing = grid->spacing;
            layoutPadding = isHoriziontal ? grid->padding.left : grid->padding.top;
            isInit = false;
        } else if (auto* group = Row()) {
            layoutSpacing = group->spacing;
            layoutPadding = isHoriziontal ? group->padding.left : group->padding.top;
            isInit = false;
        }
    }
    // The full push is applied at once, so the layout is not left at its resting place until the
    // next Update.
    Apply(1);
    isStart = true;
    timer = 0;
}

Engine::GridLayoutGroup* UIEnterLayoutAnim::Grid() const {
    if (layoutEnum != LayoutEnum::grid) return nullptr;
    return gameObject()->GetComponent<Engine::GridLayoutGroup>().get();
}

Engine::HorizontalOrVerticalLayoutGroup* UIEnterLayoutAnim::Row() const {
    if (layoutEnum == LayoutEnum::vertical)
        return gameObject()->GetComponent<Engine::VerticalLayoutGroup>().get();
    if (layoutEnum == LayoutEnum::horizontal)
        return gameObject()->GetComponent<Engine::HorizontalLayoutGroup>().get();
    return nullptr;
}

void UIEnterLayoutAnim::Apply(float pushed) {
    // Until the resting values are known, writing would replace the layout's spacing and padding
    // with zero defaults.
    if (isInit) return;
    Engine::LayoutGroup* group = nullptr;
    if (auto* grid = Grid()) {
        const float push = pushed * offset;
        grid->spacing = layoutGridSpacing +
                        (isHoriziontal ? Engine::Vector2(push, 0) : Engine::Vector2(0, push));
        group = grid;
    } else if (auto* row = Row()) {
        row->spacing = layoutSpacing + pushed * offset;
        group = row;
    }
    if (!group) return;
    // Padding is an integer, so the push is truncated. With padding 10, offset 1080 and pushed
    // 0.5, the result is 550.
    const int padding = layoutPadding + static_cast<int>(pushed * offset);
    if (isHoriziontal)
        group->padding.left = padding;
    else
        group->padding.top = padding;
}

void UIEnterLayoutAnim::Update() {
    if (!isStart) return;
    timer += static_cast<float>(Engine::Time::deltaTime());
    if (timer >= duration) {
        // The last step uses a push of exactly 0, so the remembered values come back without
        // rounding error from the curve.
        Apply(0);
        isStart = false;
        return;
    }
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    const float c = std::clamp(timer / duration, 0.0f, 1.0f);
    // The slope of this curve is 1 - cos(2πc), which is zero at both ends, so the motion starts
    // and stops softly. At c 0.25, f is about 0.09 and 91% of the push remains; at 0.5 it is
    // halfway.
    const float f = c - std::sin(kTwoPi * c) / kTwoPi;
    Apply(1 - f);
}

}  // namespace Kiv
