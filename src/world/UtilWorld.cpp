/*
 * Turns ids from Lua into calls on live world objects. The commands look the id up again through
 * Live on each call and keep no object between calls, so an id whose object has gone simply has no
 * effect. The herd switch and the enum lists need no object.
 */
#include "world/UtilWorld.h"

#include <iterator>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "world/AnimEventsType.h"
#include "world/AnimationID.h"
#include "world/HerdAnimationMgr.h"
#include "world/ObjectManager.h"
#include "world/character/Character.h"

namespace Kiv {
namespace {

using B3::Base::ObjectBase;

// The registry may still hold an entry whose scene object went with its scene.
std::shared_ptr<ObjectBase> Live(int32_t id) {
    auto obj = B3::Base::ObjectManager::Instance().GetObject(id);
    return obj && !obj->IsDestroyed() ? obj : nullptr;
}

}  // namespace

void UtilWorld::SetPosition(int32_t id, float x, float y, float z) {
    if (auto obj = Live(id)) obj->SetPosition({x, y, z});
}

void UtilWorld::PlayAnimation(int32_t id, int32_t animation, bool immediate, int32_t callbackId) {
    if (auto obj = Live(id))
        obj->PlayAnimation(static_cast<AnimationID>(animation), immediate, callbackId);
}

void UtilWorld::ActionPartRotateTo(int32_t id, float x, float y, float z, float w) {
    // A null from Live and an object of another kind both come out of the cast as null, so one
    // test covers both.
    if (auto* c = dynamic_cast<B3::Base::Character*>(Live(id).get()))
        c->ActionPartRotateTo(Engine::Quaternion(x, y, z, w));
}

bool UtilWorld::CheckObjectUseHerdAnimation(int32_t id) {
    auto obj = Live(id);
    return obj && obj->GetUseInstancing();
}

bool UtilWorld::GetHerdAnimationUsing() {
    // One flag on the shared manager, not a per-object state; CheckObjectUseHerdAnimation asks the
    // object itself instead.
    return HerdAnimationMgr::Instance()->useInstancing;
}

void UtilWorld::SetHerdAnimationUsing(bool use) {
    HerdAnimationMgr::Instance()->useInstancing = use;
}

std::vector<int32_t> UtilWorld::GetAnimationIDArray() {
    std::vector<int32_t> ids;
    // The values are the indexes of the name table: three names would give 0, 1, 2. This matches
    // the enum only while its values run from 0 without gaps.
    for (size_t i = 0; i < std::size(kAnimationIDNames); ++i) ids.push_back(int32_t(i));
    return ids;
}

std::vector<int32_t> UtilWorld::GetAnimEventsTypeArray() {
    std::vector<int32_t> types;
    for (size_t i = 0; i < std::size(kAnimEventsTypeNames); ++i) types.push_back(int32_t(i));
    return types;
}

}  // namespace Kiv
