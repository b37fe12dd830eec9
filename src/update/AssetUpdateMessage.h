#pragma once
// The update screen on the login background's "Nego_ProcessBar": BeginUpdate starts the hot
// update against the remote root; twice a second the screen turns the shared progress into a
// progress code, tips and the bar (sizes, ratio, speed); it asks before a download over mobile
// data, shows a dialog per error with the retry that fits, covers a long download with the
// story page, and sets `isDone` for the start-up once the update is over.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "update/SpeedMeter.h"
#include "update/UpdateInfo.h"

namespace Engine {
class AssetBundle;
class GameObject;
}  // namespace Engine

namespace Kiv {

class AssetUpdateMessage : public Engine::Behaviour {
public:
    // What the screen draws on (the login view's code and delay tip, the progress bar, the
    // text lookup, the UI bundle and the story mask). Unset members show nothing.
    struct View {
        std::function<void(const std::string& code)> setProcessTip;
        std::function<void(const std::string& text)> showDelayTip;
        std::function<void()> hideDelayTip;
        std::function<void(bool)> barShow, barShowTipsValue;
        std::function<void(float)> barProcess;
        std::function<void(const std::string&)> barNeedTo, barTotal, barRatio, barTips;
        // The language lookup without Lua (dialogs and tips); unset: the text itself.
        std::function<std::string(const std::string&)> translate;
        // The lookup the story page's texts go through (Lua's when it runs).
        std::function<std::string(const std::string&)> translateStory;
        // The UI bundle loaded at start-up, which holds the mask and story templates.
        std::function<std::shared_ptr<Engine::AssetBundle>()> uiBundle;
        // Runs the mask's dissolve: appearing (isPos) or dissolving over `seconds`, then done.
        std::function<void(Engine::GameObject* mask, bool isPos, float seconds,
                           std::function<void()> done)>
            playMask;
    };
    View view;

    static constexpr const char* kStartUpdateSaveKey = "kStartUpdatePercent";
    static constexpr int kStartUpdateValList[] = {20, 40, 60, 80};
    static constexpr int64_t ShowStoryLimit = 104857600;

    std::string TypeName() const override { return "Kiv.AssetUpdateMessage"; }

    std::string maskPath = "Assets/UI/res/prefab/UiMaskLayer.prefab";
    std::string storyPath = "Assets/UI/res/prefab/CelStory.prefab";
    bool isDone = false;
    bool isUpdating = false;
    float lastTime = 0;
    bool use4G = false;
    bool isMessageShow = false;
    SpeedMeter speed;  // bytes since the last download message
    Engine::WeakRef<Engine::GameObject> mask, scrollTran;
    std::shared_ptr<Engine::AssetBundle> ab;
    bool hasShowStory = false;
    bool isStartUpdateFinish = false;

    void BeginUpdate();
    void SetProcessTip(const std::string& code);
    void ShowDelayTip(const std::string& text);
    void HideDelayTips();

    static void RegisterType();

protected:
    void Start() override;
    void Update() override;

private:
    std::string T(const std::string& text) const;
    void Tick(UpdateInfo& info);
    void OnError(UpdateInfo& info);
    void Dialog(const std::string& title, const std::string& message, const std::string& button,
                std::function<void()> action);
    // Retries that go on at the failed step (Reinvoke) or start over (RestartUpdateAssets).
    void Continue(bool restart);
    void ShowNetworkDialog();
    // True when the player was just asked (the update holds until the answer).
    bool CheckMobileData(UpdateInfo& info);
    void ShowDownloadMessage(UpdateInfo& info, float now);
    void ShowCountMessage(UpdateInfo& info, bool verification);
    void ShowBar();
    void Milestones(float percent);
    void CheckStory(UpdateInfo& info);
    void ShowStory();
    void EndUpdate();
};

}  // namespace Kiv
