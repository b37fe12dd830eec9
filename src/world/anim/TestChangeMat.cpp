/*
 * Carries out a material swap on request, polling a flag each frame. Update takes the request,
 * walks the registered objects, picks the characters whose kind matches changeType and hands each
 * the material path.
 */
#include "world/anim/TestChangeMat.h"

#include "engine/core/TypeRegistry.h"
#include "world/ObjectManager.h"
#include "world/character/Character.h"

namespace Kiv::B3::Base {

void TestChangeMat::RegisterTypes() {
    static const bool done = [] {
        Engine::TypeRegistry::Get()
            .Register<TestChangeMat, Engine::Behaviour>("Kiv.B3.Base.TestChangeMat")
            .Field("changeType", &TestChangeMat::changeType)
            .Field("actionChangeMat", &TestChangeMat::actionChangeMat)
            .Field("matPath", &TestChangeMat::matPath);
        return true;
    }();
    (void)done;
}

void TestChangeMat::Update() {
    if (!actionChangeMat) return;
    // Cleared before the path is tested, so a request with an empty path is used up and does not
    // fire later.
    actionChangeMat = false;
    if (matPath.empty()) return;
    auto& manager = ObjectManager::Instance();
    // A copy of the registry: a swap may remove objects from it.
    for (const auto& [id, obj] : manager.GetObjectList()) {
        // An earlier swap in this pass may have removed or destroyed an object the copy still
        // lists, so each one is checked against the live registry.
        if (!manager.Entries().contains(id) || !obj || obj->IsDestroyed() || !obj->IsCharacter())
            continue;
        auto* character = dynamic_cast<Character*>(obj.get());
        if (!character) continue;
        bool chosen = false;
        switch (changeType) {
            case ChangeTypes::Hero:
                chosen = character->IsHero();
                break;
            case ChangeTypes::Building:
                chosen = character->IsBuilding();
                break;
            case ChangeTypes::Soldier:
                chosen = character->IsSoldier();
                break;
            // None chooses nobody, and so does a number outside the enum passed through
            // ChangeType.
            case ChangeTypes::None:
                break;
        }
        if (chosen) character->TestChangeMat(matPath);
    }
}

}  // namespace Kiv::B3::Base
