#pragma once
// The login panel ("PnlLogin" under "login_canvas" in the login scene): the progress code of each
// start-up step, the version, the health notice and publication line of the mainland edition,
// the repair button and the electronic-tag button. The start-up reaches it by the messages
// "SetLoginProcess", "SetVersionTip", "SetWarningTip", "IsBtnRepairShow" and
// "AddBtnElectonicTagAction".
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace Engine

namespace Kiv {

class LoginView : public Engine::Behaviour {
public:
    static constexpr const char* kCanvasName = "login_canvas";
    static constexpr const char* kPanelName = "PnlLogin";
    static constexpr const char* kHealthNotice =
        "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。适度游戏益脑，沉迷游戏伤身。"
        "合理安排时间，享受健康生活。";
    // Setting that holds the edition's publication line (deployment data).
    static constexpr const char* kPublicationLineSetting = "login_publication_line";

    std::string TypeName() const override { return "Kiv.LoginView"; }

    // Template fields.
    Engine::WeakRef<Engine::Text> LoginProcess, Version, Warning, Editions;
    Engine::WeakRef<Engine::GameObject> BtnRepair;
    Engine::WeakRef<Engine::Button> BtnElectronicTag;
    Engine::WeakRef<Engine::Image> Logo, Bg;
    // Real time of the last accepted tag-button click.
    float lastClickTime = 0;

    // "(S{0})" with the step's code.
    void SetLoginProcess(const std::string& process);
    // "V{0} ({1})" with the given version and the installed application version.
    void SetVersionTip(const std::string& version);
    // The health notice and the publication line in the mainland edition; hidden otherwise.
    void SetWarningTip();
    void IsBtnRepairShow(bool show);
    // Shows the tag button unless the update information hides it for this channel; a click
    // opens its address in the browser, at most once a second.
    void AddBtnElectonicTagAction();
    // Loads "tesk_res/tesk_logo.png" into Logo and "tesk_res/tesk_login.png" into Bg from the
    // built-in files.
    void LoadPictures();

    // The view of the login scene: "PnlLogin" under the active "login_canvas"; null without.
    static std::shared_ptr<LoginView> Find();
    // A login canvas built in code, for packages without the login scene: "login_canvas" with
    // "PnlLogin" and its texts and buttons, the view's fields set.
    static std::shared_ptr<Engine::GameObject> CreateDefault();

    static void RegisterType();

private:
    void OpenTagUrl(const std::string& url);
};

}  // namespace Kiv
