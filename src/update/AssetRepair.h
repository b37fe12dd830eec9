#pragma once
// Local bundle repair: forgets the local patch version and prunes from the local list every
// bundle that is neither built in with the listed digest nor present in the download root with
// it, so that the hot update that follows fetches those bundles again.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace Kiv {

class RepairInfo {
public:
    enum class RepairState : int32_t {
        Runnable = 0,
        RepairAssetList = 1,
        Repairing = 2,
        Ended = 3
    };
    static RepairInfo& Instance();

    RepairState state = RepairState::Runnable;
    int32_t bundleRepaird = 0;
    int32_t totalSize = 0;
    bool isRepairing = false;
};

// The repair screen: runs the repair and shows its progress once per frame while it runs.
class AssetRepairMessage : public Engine::Behaviour {
public:
    // Where the progress goes (the login view's bar and tip); unset members show nothing.
    struct View {
        std::function<void(const std::string& text)> showTip;
        std::function<void()> hideTip;
        // shown, done count, total count, ratio text, fraction
        std::function<void(bool, int32_t, int32_t, const std::string&, float)> showBar;
    };
    View view;

    bool isDone = false;
    bool isMessageShow = false;
    float lastTime = 0;

    void Repair();
    std::string TypeName() const override { return "Kiv.AssetRepairMessage"; }

protected:
    void Update() override;

private:
    Engine::Routine CheckLocalABList();
};

}  // namespace Kiv
