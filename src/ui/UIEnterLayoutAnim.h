#pragma once
// The rows of a layout slide in from a screen's length away: the layout's spacing and leading
// padding are pushed out by the screen's width or height and eased back to their own values.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace Engine {
class GridLayoutGroup;
class HorizontalOrVerticalLayoutGroup;
}  // namespace Engine

namespace Kiv {

enum class LayoutEnum : int32_t { empty = 0, grid = 1, vertical = 2, horizontal = 3 };

class UIEnterLayoutAnim : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIEnterLayoutAnim"; }

    static constexpr float kUnitSpeed = 1080;  // pixels per second at speed 1

    float speed = 1;
    float duration = 0;
    float offset = 0;
    bool playEveryTime = true;
    bool isHoriziontal = false;
    bool isInit = true;  // the layout's own values are not yet remembered
    bool isStart = false;
    Engine::Vector2 layoutGridSpacing;
    float layoutSpacing = 0;
    int layoutPadding = 0;
    float timer = 0;
    LayoutEnum layoutEnum = LayoutEnum::empty;

    void StartAnim();

    static void RegisterType();

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    // Places the layout at (1 - f) of the push; f 1 restores the remembered values exactly.
    void Apply(float pushed);
    Engine::GridLayoutGroup* Grid() const;
    Engine::HorizontalOrVerticalLayoutGroup* Row() const;

    bool _started = false;
};

}  // namespace Kiv
