#pragma once
// Runs a chain of tweens per panel state: each tween starts when the one before it finishes,
// and the state's callback hears the end of the last. The tween package runs the tweens; this
// component only builds and starts the chains.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "ui/StateCallbacks.h"
#include "ui/UILayerContainerAnim.h"
#include "util/Util.h"

namespace Kiv {

class UIAnimCtrl : public Engine::Behaviour {
public:
    std::string TypeName() const override { return "Kiv.UIAnimCtrl"; }

    bool IsAutoPlay = false;
    int LayerContainerCount = 0;  // kept for the templates
    std::vector<UILayerContainerAnim> LayerContainerList;
    StateCallbackMap CallbackMap;

    // Starts the chain of every container of the type. An empty chain throws std::out_of_range.
    void Play(UILayerContainerType stateType);
    // Disables the first tween of each such chain; a later tween already running goes on.
    void Stop(UILayerContainerType stateType);
    void SetStateCallback(UILayerContainerType type, Util::VoidDelegate callback);
    // Gives entry `index` (from 1) of each such chain a new target and rebuilds the chains.
    void ChangePosByType(UILayerContainerType stateType, int index, const Engine::Vector3& newTo);

    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void BuildChains();
    static void Start(Engine::UITweener* tween);

    uint64_t _generation = 0;  // bumped by each build; older links stay silent
};

}  // namespace Kiv
