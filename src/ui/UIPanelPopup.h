#pragma once
// Opens and closes a popup through its animator's bool "IsAlertness"; the popup clips report
// their milestones (shown, finished, hiding, hidden) to Lua.
#include <string>

#include "engine/core/Object.h"
#include "util/CompTracker.h"
#include "util/Util.h"

namespace Engine {
class Animator;
class GameObject;
}  // namespace Engine

namespace Kiv {

class UIPanelPopup : public CompTracker {
public:
    static constexpr const char* kShowParameter = "IsAlertness";

    std::string TypeName() const override { return "Kiv.UIPanelPopup"; }

    Util::VoidDelegateXArgs onShowed, onPopupFinish, onHiddenStart, onHidden;
    Engine::WeakRef<Engine::GameObject> targetObj;  // none: this object
    Engine::WeakRef<Engine::Animator> popup;

    bool isShow() const;
    // Ignored while the popup's object is inactive in the hierarchy or already in that state.
    void set_isShow(bool show);
    void EnableAnimator(bool enabled);

    // Clip event targets.
    void OnPopupShowed() { Report(onShowed); }
    void OnPopupFinish() { Report(onPopupFinish); }
    void OnPopupHiddenStart() { Report(onHiddenStart); }
    void OnPopupHidden() { Report(onHidden); }

    // Drops the Lua callbacks (also at destruction).
    void OnDestroy() override;

    static void RegisterType();

protected:
    void Awake() override;

private:
    static void Report(const Util::VoidDelegateXArgs& callback);
};

}  // namespace Kiv
