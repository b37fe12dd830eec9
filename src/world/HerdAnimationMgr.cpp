#include "world/HerdAnimationMgr.h"

#include <string>

#include "engine/app/SystemInfo.h"
#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"

namespace Kiv {

void HerdAnimationMgr::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<HerdAnimationMgr, Engine::Behaviour>("Kiv.HerdAnimationMgr")
            .Field("useInstancing", &HerdAnimationMgr::useInstancing);
        return true;
    }();
    (void)done;
}

void HerdAnimationMgr::InitMgr() {
    const std::string version = Engine::SystemInfo::graphicsDeviceVersion();
    useInstancing =
        Engine::SystemInfo::graphicsDeviceType() == Engine::GraphicsDeviceType::OpenGLES3 &&
        version.find("OpenGL ES") != std::string::npos &&
        (version.find("3.1") != std::string::npos || version.find("3.2") != std::string::npos);
    Debugger::Log("Instancing DeviceVersion:" + version);
    Debugger::Log(std::string("Instancing UseInstancing:") + (useInstancing ? "True" : "False"));
}

}  // namespace Kiv
