// The Lua face of the unit kinds (their character base is bound by the character folder).
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/render/Camera.h"
#include "world/units/Buff.h"
#include "world/units/Other.h"
#include "world/units/Soldier.h"
#include "world/units/Worker.h"

KIV_LUA_BINDINGS(world_units) {
    using Engine::LuaClass;
    using Kiv::B3::Base::Buff;
    using Kiv::B3::Base::Character;
    using Kiv::B3::Base::ObjectBase;
    using Kiv::B3::Base::Other;
    using Kiv::B3::Base::Soldier;
    using Kiv::B3::Base::Worker;
    Other::RegisterTypes();
    Worker::RegisterTypes();
    Buff::RegisterTypes();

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

    // Init, Goto, Rotateto, AddAttachObject and Destroy are the object's, GetMaterials and
    // SetEnableNavMeshAgent the character's.
    LuaClass<Worker>(lua, "Kiv.B3.Base.Worker")
        .Base<Character>()
        .Method("InitAssetPath", &Worker::InitAssetPath);

    LuaClass<Buff>(lua, "Kiv.B3.Base.Buff")
        .Base<ObjectBase>()
        .Method("InitAssetPath", &Buff::InitAssetPath)
        .Method("InitUI", &Buff::InitUI)
        .Method("SetHeadName", &Buff::SetHeadName)
        .Method("ChangeModel", &Buff::ChangeModel)
        .Method("ShowHpBar", &Buff::ShowHpBar)
        .Method("GetAnimationSpeed", &Buff::GetAnimationSpeed)
        .Method("SetAnimationSpeed", &Buff::SetAnimationSpeed);
}
