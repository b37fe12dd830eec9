// The Lua face of the unit kinds (their character base is bound by the character folder).
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "world/units/Other.h"
#include "world/units/Soldier.h"

KIV_LUA_BINDINGS(world_units) {
    using Engine::LuaClass;
    using Kiv::B3::Base::Character;
    using Kiv::B3::Base::Other;
    using Kiv::B3::Base::Soldier;
    Other::RegisterTypes();

    LuaClass<Soldier>(lua, "Kiv.B3.Base.Soldier")
        .Base<Character>()
        .Method("InitAssetPath", &Soldier::InitAssetPath)
        .Method("InitNavMeshAgent", &Soldier::InitNavMeshAgent)
        .Method("ChangeModel", &Soldier::ChangeModel)
        .Method("Metamorphose", &Soldier::Metamorphose)
        .Method("ShowModel", &Soldier::ShowModel)
        .Method("ShowTomb", &Soldier::ShowTomb)
        .Method("GetModel", &Soldier::GetModel)
        .Method("SetModelMainTex", &Soldier::SetModelMainTex)
        .Method("AddAttachObject", &Soldier::AddAttachObject);
    LuaClass<Other>(lua, "Kiv.B3.Base.Other").Base<Soldier>();
}
