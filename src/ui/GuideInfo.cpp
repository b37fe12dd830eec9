/*
 * Finds tutorial objects by name among those carrying the guide tag. Static initialization
 * registers the component type and also hands the search function to Util, so the lookup is
 * reachable from there.
 */
#include "ui/GuideInfo.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace Kiv {

namespace {
// Util.GetGuideInfoGameObject reaches the guide search through Util's host.
const bool g_registered = (GuideInfo::RegisterType(),
                           Util::host().guideGameObject = &GuideInfo::GetGuideGameObject, true);
}  // namespace

void GuideInfo::RegisterType() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::TypeRegistry::Get()
            .Register<GuideInfo, Engine::Behaviour>("Kiv.GuideInfo")
            .Field("GuideName", &GuideInfo::GuideName);
    });
}

std::shared_ptr<Engine::GameObject> GuideInfo::GetGuideGameObject(const std::string& name) {
    (void)g_registered;
    // With duplicate names the first match in the order of the tag search wins. A tagged object
    // without the component is logged and passed over, so it does not end the search.
    for (auto& go : Engine::GameObject::FindGameObjectsWithTag(kTag)) {
        auto info = go->GetComponent<GuideInfo>();
        if (!info) {
            Debugger::LogInfo("加了guide tag，没有加脚步 {0}", go->name());
            continue;
        }
        if (info->GuideName == name) return go;
    }
    // No match is logged and gives null, which callers must handle.
    Debugger::LogInfo("当前没有找到GameObject name={0}", name);
    return nullptr;
}

}  // namespace Kiv
