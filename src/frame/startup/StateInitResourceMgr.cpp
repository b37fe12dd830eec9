/*
 * Links the build switches to the resource manager, then creates it, publishes it in ioo and gives
 * it the download root as a search path. The links come first, so the component finds them set
 * when it is added.
 */
#include "frame/startup/StateInitResourceMgr.h"

#include "engine/core/GameObject.h"
#include "frame/Const.h"
#include "frame/GlobalSettings.h"
#include "frame/fsm/Machine.h"
#include "frame/ioo.h"
#include "resources/ResourceManager.h"
#include "util/Util.h"

namespace Kiv {

namespace {
// The build switches the resource manager reads; entries already set (tests) are kept.
void LinkSettings() {
    auto& s = ResourceManager::settings();
    // The callbacks read their switch at each call, so a later change is seen.
    if (!s.useAssetBundle) s.useAssetBundle = [] { return Const::UseAssetBundle; };
    if (!s.assetBundleEncry) s.assetBundleEncry = [] { return Const::AssetBundleEncry; };
    if (!s.tempDebug) s.tempDebug = [] { return Const::TempDebug; };
    if (!s.checkPreLoad) s.checkPreLoad = [] { return Const::CheckPreLoad; };
    if (!s.isSplitPackage) s.isSplitPackage = [] { return Util::isSplitPackage; };
    if (!s.highQuality) s.highQuality = [] { return GlobalSettings::IsHighQuality(); };
    if (!s.appLanguageName)
        s.appLanguageName = [] {
            // Looked up at each call: until the host has a language callback, the answer is
            // "English".
            auto& name = Util::host().appLanguageName;
            return name ? name() : std::string("English");
        };
}
}  // namespace

void StateInitResourceMgr::OnEnter(Creator::FSM::Machine& m) {
    LinkSettings();
    auto go = NewKeptObject("ResourceManager");
    auto manager = go->AddComponent<ResourceManager>();
    ioo::set_resourceManager(manager);
    manager->AddSearchPath(Util::resourcesPath());
    m.SetTrigger(kNextState);
}

}  // namespace Kiv
