/*
 * Gives animators their controllers and warms up shader variants, with the assets loaded through
 * the resource manager. The loading helpers pass the path to SpawnRawResources and cast the result
 * to the type they need, so an asset of another type counts as null. Animator arguments are
 * checked before the manager is asked for, and a missing one of either throws with a helper name
 * in the message.
 */
#include "resources/UtilResource.h"

#include <memory>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/ShaderVariantCollection.h"
#include "resources/ResourceManager.h"

namespace Kiv {
namespace {

ResourceManager& Manager(const char* helper) {
    ResourceManager* rm = ResourceManager::Instance();
    if (!rm) throw std::logic_error(std::string("Util.") + helper + ": no resource manager");
    return *rm;
}

Engine::Animator& Need(Engine::Animator* animator, const char* helper) {
    if (!animator) throw std::invalid_argument(std::string("Util.") + helper + ": null animator");
    return *animator;
}

// source must not be null. A full AnimatorController is copied as such, with its states and
// transitions; any other kind yields only clips and name. A controller named Hero becomes
// Hero(Clone).
std::shared_ptr<Engine::RuntimeAnimatorController> Copy(
    const std::shared_ptr<Engine::RuntimeAnimatorController>& source) {
    std::shared_ptr<Engine::RuntimeAnimatorController> copy;
    if (auto* full = dynamic_cast<const Engine::AnimatorController*>(source.get())) {
        auto c = std::make_shared<Engine::AnimatorController>();
        c->states = full->states;
        c->defaultState = full->defaultState;
        c->transitions = full->transitions;
        copy = c;
    } else {
        copy = std::make_shared<Engine::RuntimeAnimatorController>();
    }
    copy->animationClips = source->animationClips;
    copy->set_name(source->name() + "(Clone)");
    return copy;
}

}  // namespace

void UtilResource::SetRuntimeAnimatorController(Engine::Animator* animator,
                                                const std::string& path) {
    SetNewRuntimeAnimatorController(animator, path, false);
}

void UtilResource::SetNewRuntimeAnimatorController(Engine::Animator* animator,
                                                   const std::string& path, bool isClone) {
    Engine::Animator& a = Need(animator, "SetRuntimeAnimatorController");
    auto controller = std::dynamic_pointer_cast<Engine::RuntimeAnimatorController>(
        Manager("SetRuntimeAnimatorController").SpawnRawResources(path));
    // Copy dereferences its argument, so a null controller skips it and is assigned as it is,
    // which clears the animator's.
    if (controller && isClone) controller = Copy(controller);
    a.set_runtimeAnimatorController(std::move(controller));
}

void UtilResource::UnsetRuntimeAnimatorController(Engine::Animator* animator) {
    Engine::Animator& a = Need(animator, "UnsetRuntimeAnimatorController");
    // The controller is read from the animator here, so it must be cleared only afterwards.
    Manager("UnsetRuntimeAnimatorController").DespawnRawResources(a.runtimeAnimatorController());
    a.set_runtimeAnimatorController(nullptr);
}

void UtilResource::WarmUpShaderByCollection(const std::string& path) {
    auto collection = std::dynamic_pointer_cast<Engine::ShaderVariantCollection>(
        Manager("WarmUpShaderByCollection").SpawnRawResources(path));
    if (collection && !collection->isWarmedUp()) collection->WarmUp();
}

}  // namespace Kiv
