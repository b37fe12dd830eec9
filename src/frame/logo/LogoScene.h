#pragma once
// The component of the first scene ("logo"): shows the logo while the scene's logo animation
// plays; when the animation ends (its event calls OnLogoAnimationFinish) m_Event runs, whose
// listener StartGame loads the login scene, and once that has loaded the game is entered.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/ui/UIEvent.h"

namespace Engine {
class Image;
enum class LoadSceneMode;
}  // namespace Engine

namespace Kiv {

class LogoScene : public Engine::Behaviour {
public:
    static constexpr const char* kLoginScene = "login";
    static constexpr const char* kBgFull = "ImgC_BgFull";
    static constexpr const char* kCgVideoPanel = "Prefabs/PnlCgVideo";
    std::string TypeName() const override { return "Kiv.LogoScene"; }

    // Raised when the logo step is over. The scene names its listeners as method names of this
    // object's components (field "m_Event"); code may add more.
    Engine::UIEvent<> m_Event;
    std::vector<std::string> m_EventListeners;
    Engine::WeakRef<Engine::Image> logo;
    Engine::WeakRef<Engine::Image> bg;

    void OnLogoAnimationFinish();
    void StartGame();
    // The two splash pictures from the package's streaming files.
    void LoadPictures();

    static void OnSceneWasLoaded(Engine::Scene scene, Engine::LoadSceneMode mode);
    static void RegisterType();

protected:
    void Awake() override;

private:
    void InvokeEvent();
    Engine::Routine PlayCgVideo();

    bool needPlayCg = false;
};

}  // namespace Kiv
