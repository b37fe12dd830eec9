// The Lua face of battle preset editing.
#include "engine/lua/LuaClass.h"
#include "world/preset/Assistant.h"
#include "world/preset/EditSceneObject.h"

// Exposes the preset record and the static helpers around it. Scripts work on shared records, so a
// property set from Lua changes the object itself.
KIV_LUA_BINDINGS(world_preset) {
    using BattlePreset::Assistant;
    using BattlePreset::EditSceneObject;
    using Engine::LuaClass;

    // A new record starts with its numbers at zero and its texts unset, which is distinct from an
    // empty text because they are optionals.
    LuaClass<EditSceneObject>(lua, "BattlePreset.EditSceneObject")
        .Constructor<>()
        .Property("x", &EditSceneObject::x)
        .Property("y", &EditSceneObject::y)
        .Property("typeId", &EditSceneObject::typeId)
        .Property("sheetName", &EditSceneObject::sheetName)
        .Property("level", &EditSceneObject::level)
        .Property("rot", &EditSceneObject::rot)
        .Property("isDefault", &EditSceneObject::isDefault)
        .Property("id", &EditSceneObject::id)
        .Property("buffSkill", &EditSceneObject::buffSkill)
        .Property("soldierList", &EditSceneObject::soldierList)
        .Property("heroList", &EditSceneObject::heroList);

    // Everything here is static, so no Assistant object is needed. NewEditSceneObject gives the
    // same blank record as the constructor bound above.
    LuaClass<Assistant>(lua, "BattlePreset.Assistant")
        .StaticMethod("GetEditSceneObjectKeys", &Assistant::GetEditSceneObjectKeys)
        .StaticMethod("NewEditSceneObject", &Assistant::NewEditSceneObject)
        .StaticMethod("GetWorkbookName", &Assistant::GetWorkbookName)
        .StaticMethod("LoadWorkbook", &Assistant::LoadWorkbook)
        .StaticMethod("LoadSheetObjects", &Assistant::LoadSheetObjects)
        .StaticMethod("SaveWorkbook", &Assistant::SaveWorkbook);
}
