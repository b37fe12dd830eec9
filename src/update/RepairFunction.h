#pragma once
// The login view's repair button: a tap asks the start-up machine for a repair offer (its
// trigger "TryRepairAssets"). The machine lives in the frame above this folder, which links
// `raiseTrigger` to it.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace Kiv {

class RepairFunction : public Engine::Behaviour {
public:
    static constexpr const char* kLabelName = "TxtC_Repair";
    static constexpr const char* kTrigger = "TryRepairAssets";

    std::string TypeName() const override { return "Kiv.RepairFunction"; }

    // The last repair button created; none once it is destroyed.
    static RepairFunction* Instance();
    // Sets a trigger on the start-up machine; the frame fills it in.
    using TriggerSink = std::function<void(const std::string& trigger)>;
    static TriggerSink& raiseTrigger();

    void ClickRepair();

    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int _listener = 0;
};

}  // namespace Kiv
