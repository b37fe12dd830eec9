#pragma once
// The base of the two loading panels: begin and finish (each ends with its callback; the base
// ends at once) and the bar value, reported to Lua through the change callback.
#include <functional>

#include "engine/core/Behaviour.h"
#include "util/Util.h"

namespace Kiv {

class LoadProcessBase : public Engine::Behaviour {
public:
    using Action = std::function<void()>;
    std::string TypeName() const override { return "Kiv.LoadProcessBase"; }
    // Registers the panel types (their clip-event handlers included) on first use.
    LoadProcessBase() { RegisterTypes(); }

    virtual void Begin(Action AnimEndCb);
    virtual void Finish(Action AnimEndCb);
    virtual void SetProcessBar(float fillAmount);
    void SetProcessBarChangeCallBack(Util::VoidDelegateXArgs func) {
        _onProcessChangeCallBack = std::move(func);
    }

    bool isPlayingBeginAnim() const { return _isPlayingBeginAnim; }
    bool isPlayingFinishAnim() const { return _isPlayingFinishAnim; }

    static void RegisterTypes();

protected:
    void OnDestroy() override { _onProcessChangeCallBack = nullptr; }

    Util::VoidDelegateXArgs _onProcessChangeCallBack;
    bool _isPlayingBeginAnim = false;
    bool _isPlayingFinishAnim = false;
};

}  // namespace Kiv
