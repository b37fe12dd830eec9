/*
 * Decides whether models may use GPU instancing and registers the manager's type with the engine.
 * InitMgr reads the graphics device's type and version text, stores the answer in useInstancing,
 * which starts false, and logs both.
 */
#include "util/HerdAnimationMgr.h"

#include <mutex>

#include "engine/app/SystemInfo.h"
#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"

namespace Kiv {

void HerdAnimationMgr::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<HerdAnimationMgr, Engine::Behaviour>("Kiv.HerdAnimationMgr")
            .Field("useInstancing", &HerdAnimationMgr::useInstancing);
    });
}

void HerdAnimationMgr::InitMgr() {
    const std::string version = Engine::SystemInfo::graphicsDeviceVersion();
    const bool es3 =
        Engine::SystemInfo::graphicsDeviceType() == Engine::GraphicsDeviceType::OpenGLES3;
    // The version is matched by substring, so "OpenGL ES 3.2" passes and "OpenGL ES 3.0" does not.
    useInstancing =
        es3 && version.find("OpenGL ES") != std::string::npos &&
        (version.find("3.1") != std::string::npos || version.find("3.2") != std::string::npos);
    Debugger::Log("Instancing DeviceVersion:{0}", version);
    Debugger::Log("Instancing UseInstancing:{0}", useInstancing ? "True" : "False");
}

}  // namespace Kiv
