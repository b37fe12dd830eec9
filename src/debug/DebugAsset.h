#pragma once
// The console's asset/status page: owns the one-line status text (version, frame rate, memory,
// ping, graphics device, instancing) that the console draws at the top left in every GUI pass
// while it is switched on.
#include <memory>
#include <string>

#include "debug/DebugBase.h"
#include "debug/PageSlot.h"
#include "engine/gui/GUIStyle.h"

namespace Kiv {

class DebugAsset : public DebugBase, public PageSlot<DebugAsset> {
public:
    DebugAsset();

    void Init() override;
    // Rebuilds the text at most every 0.3 s of game time, then draws it.
    void MyOnGUIExt();
    void UpdateLogic() override;

    bool mIsShowFps = false;
    float _lastRecordTime = 0;
    std::string mFpsMsg;
    Engine::GUIStyle _versionGUIStyle;

private:
    static std::string StatusText();
};

}  // namespace Kiv
