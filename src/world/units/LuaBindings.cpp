// The Lua face of the unit kinds (their character base is bound by the character folder).
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/render/Camera.h"
#include "world/units/Boss.h"
#include "world/units/Buff.h"
#include "world/units/Hero.h"
#include "world/units/Other.h"
#include "world/units/Soldier.h"
#include "world/units/Worker.h"

// Registers the unit types with the engine and then describes to Lua which calls each kind offers.
// Each class names its base, through which a script reaches the shared calls, so a kind lists just
// what it adds. The text names are what scripts use: a C++ method can be renamed freely, while
// changing its text breaks the scripts that call it.
KIV_LUA_BINDINGS(world_units) {
    using Engine::LuaClass;
    using Kiv::B3::Base::Boss;
    using Kiv::B3::Base::Buff;
    using Kiv::B3::Base::Character;
    using Kiv::B3::Base::Hero;
    using Kiv::B3::Base::ObjectBase;
    using Kiv::B3::Base::Other;
    using Kiv::B3::Base::Soldier;
    using Kiv::B3::Base::Worker;
    // Soldier has no line of its own because Other registers it first as its base. Several kinds
    // ask for the same base again, which the run-once guards in their registration allow.
    Other::RegisterTypes();
    Worker::RegisterTypes();
    Buff::RegisterTypes();
    Hero::RegisterTypes();
    Boss::RegisterTypes();

    // This class text is the same one Soldier registers its type under; change both together.
    LuaClass<Soldier>(lua, "Kiv.B3.Base.Soldier")
        .Base<Character>()
        .Method("InitAssetPath", &Soldier::InitAssetPath)
        .Method("InitNavMeshAgent", &Soldier::InitNavMeshAgent)
        .Method("ChangeModel", &Soldier::ChangeModel)
        .Method("Metamorphose", &Soldier::Metamorphose)
        .Method("ShowModel", &Soldier::ShowModel)
        .Method("ShowTomb", &Soldier::ShowTomb)
        .Method("GetModel", &Soldier::GetModel)
        .Method("SetModelMainTex", &Soldier::SetModelMainTex);
    // Nothing is added, so ShowTomb called on an Other runs the soldier's code. Its different
    // death needs no binding, as OnDead is virtual.
    LuaClass<Other>(lua, "Kiv.B3.Base.Other").Base<Soldier>();

    // Init, Goto, Rotateto, AddAttachObject and Destroy are the object's, GetMaterials and
    // SetEnableNavMeshAgent the character's.
    LuaClass<Worker>(lua, "Kiv.B3.Base.Worker")
        .Base<Character>()
        .Method("InitAssetPath", &Worker::InitAssetPath);

    // The base is ObjectBase, so character calls are not offered on a buff. InitUI only stores
    // values, so call it and SetHeadName before ChangeModel, which makes the bar. The animation
    // speed pair lets scripts treat a buff like other units: reading gives 1 and setting does
    // nothing.
    LuaClass<Buff>(lua, "Kiv.B3.Base.Buff")
        .Base<ObjectBase>()
        .Method("InitAssetPath", &Buff::InitAssetPath)
        .Method("InitUI", &Buff::InitUI)
        .Method("SetHeadName", &Buff::SetHeadName)
        .Method("ChangeModel", &Buff::ChangeModel)
        .Method("ShowHpBar", &Buff::ShowHpBar)
        .Method("GetAnimationSpeed", &Buff::GetAnimationSpeed)
        .Method("SetAnimationSpeed", &Buff::SetAnimationSpeed);

    // The material, mana-speed, speed, agent-switch, attachment and destroy calls are the
    // character's and the object's (each kind answers its own).
    LuaClass<Hero>(lua, "Kiv.B3.Base.Hero")
        .Base<Character>()
        .Method("ClearAssetPath", &Hero::ClearAssetPath)
        .Method("InitAssetPath", &Hero::InitAssetPath)
        .Method("ChangeModel", &Hero::ChangeModel)
        .Method("Metamorphose", &Hero::Metamorphose)
        .Method("GetMeshTransform", &Hero::GetMeshTransform)
        .Method("SetShowOutLine", &Hero::SetShowOutLine)
        .Method("SetAutoAddMpState", &Hero::SetAutoAddMpState)
        .Method("GetCurMp", &Hero::GetCurMp)
        .Method("SetCurMp", &Hero::SetCurMp)
        .Method("SetMaxMp", &Hero::SetMaxMp)
        .Method("SetName", &Hero::SetName)
        .Method("SetLevel", &Hero::SetLevel)
        .Method("SetTitleImage", &Hero::SetTitleImage)
        .Method("SetSelectHero", &Hero::SetSelectHero)
        .Method("SetArtifact", &Hero::SetArtifact)
        .Method("InitNavMeshAgent", &Hero::InitNavMeshAgent)
        .Method("ShowModel", &Hero::ShowModel);

    // The constants give scripts the same bar values the C++ side uses, so they need no second
    // copy; the two texts are handed over as strings.
    LuaClass<Boss>(lua, "Kiv.B3.Base.Boss")
        .Base<Character>()
        .Constant("kBossBloodDeepColor", std::string(Boss::kBossBloodDeepColor))
        .Constant("kBossBloodHighlightPath", std::string(Boss::kBossBloodHighlightPath))
        .Constant("kBarWidth", Boss::kBarWidth)
        .Method("InitAssetPath", &Boss::InitAssetPath)
        .Method("ChangeModel", &Boss::ChangeModel)
        .Method("InitMaxHpTimes", &Boss::InitMaxHpTimes)
        .Method("SetTargetHp", &Boss::SetTargetHp)
        .Method("SetBloodText", &Boss::SetBloodText)
        .Method("SetName", &Boss::SetName)
        .Method("SetLevel", &Boss::SetLevel)
        .Method("SetAutoAddMpState", &Boss::SetAutoAddMpState)
        .Method("InitNavMeshAgent", &Boss::InitNavMeshAgent)
        .Method("ShowModel", &Boss::ShowModel);
}
