#include "frame/startup/StateGlobalSetting.h"

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "frame/fsm/Machine.h"
#include "util/Util.h"

namespace Kiv {

void StateGlobalSetting::OnEnter(Creator::FSM::Machine& m) {
    m.SetProcess("003");
    // The headless host has no on-screen keyboard whose input field could be hidden.
    Util::CreateDirectory(Util::resourcesPath());
    Engine::Screen::SetOrientation(Engine::ScreenOrientation::AutoRotation);
    Engine::Screen::autorotateToLandscapeLeft = true;
    Engine::Screen::autorotateToLandscapeRight = true;
    Engine::Screen::autorotateToPortrait = false;
    Engine::Screen::autorotateToPortraitUpsideDown = false;
    Engine::Application::SetRunInBackground(true);
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
