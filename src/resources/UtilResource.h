#pragma once
// Util's helpers that load through the resource manager (Lua reaches them under Util): animator
// controllers and the warm-up of shader variant collections. Loading needs the manager's
// instance; without one they fail (std::logic_error). A null animator is a caller error.
#include <string>

namespace Engine {
class Animator;
}

namespace Kiv {

class UtilResource {
public:
    // The controller at the asset path (SpawnRawResources), assigned to the animator; an asset
    // that is no controller assigns none.
    static void SetRuntimeAnimatorController(Engine::Animator* animator, const std::string& path);
    // The same; with isClone the animator gets its own copy of the loaded controller, named
    // "<name>(Clone)", so its changes stay off the shared one.
    static void SetNewRuntimeAnimatorController(Engine::Animator* animator, const std::string& path,
                                                bool isClone);
    // Hands the controller back to the manager (which keeps no count of raw assets) and clears
    // the animator's controller.
    static void UnsetRuntimeAnimatorController(Engine::Animator* animator);
    // Loads the collection and warms it up unless it is warmed up already or did not load.
    static void WarmUpShaderByCollection(const std::string& path);
};

}  // namespace Kiv
