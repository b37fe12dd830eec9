#pragma once
// The progress bar of the update and repair screens ("CelProcessBar"): a filled image, the
// need-to/total group, the ratio group and tip texts. The last bar created is `Instance`.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Engine {
class GameObject;
class Image;
class Text;
}  // namespace Engine

namespace Kiv {

class ProcessBarView : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.ProcessBarView"; }

    // None before the first bar and once it is destroyed.
    static ProcessBarView* Instance();

    Engine::WeakRef<Engine::Image> Bar;
    Engine::WeakRef<Engine::GameObject> Nego_TipsValue, Nego_TipsRatio;
    Engine::WeakRef<Engine::Text> NeedTo, Total, Ratio, Tips, Win64Tips;

    void IsShow(bool show);
    // Fill amount, 0 to 1.
    void SetProcess(float value);
    void IsShowTipsValue(bool show);
    void IsShowTipsRatio(bool show);
    void SetNeetTo(const std::string& text);
    void SetTotal(const std::string& text);
    void SetRatio(const std::string& text);
    void SetTips(const std::string& text);
    // Shown only when not empty.
    void SetWin64Tips(const std::string& text);

    // The bar built in code: "CelProcessBar" with its groups and texts.
    static std::shared_ptr<Engine::GameObject> CreateDefault();

    static void RegisterType();

protected:
    void Awake() override;
};

}  // namespace Kiv
