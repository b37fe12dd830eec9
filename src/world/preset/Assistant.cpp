/*
 * Supplies blank preset records and their field names, while the workbook calls only log or return
 * an empty list.
 */
#include "world/preset/Assistant.h"

#include "util/Debugger.h"

namespace BattlePreset {

std::vector<std::string> Assistant::GetEditSceneObjectKeys() {
    // These names and their order match EditSceneObject's fields and its Lua properties; a new
    // field has to be added in all three places.
    return {"x",         "y",  "typeId",    "sheetName",   "level",   "rot",
            "isDefault", "id", "buffSkill", "soldierList", "heroList"};
}

std::shared_ptr<EditSceneObject> Assistant::NewEditSceneObject() {
    return std::make_shared<EditSceneObject>();
}

void Assistant::LoadWorkbook(const Kiv::Util::VoidDelegateXArgs& callBack) {
    Kiv::Debugger::LogWarning("BattlePreset.Assistant.LoadWorkbook - no workbook in this client");
}

Assistant::Objects Assistant::LoadSheetObjects(const std::string& name) {
    return {};
}

void Assistant::SaveWorkbook(const Objects& objects) {
    Kiv::Debugger::LogWarning(
        "BattlePreset.Assistant.SaveWorkbook - no workbook in this client, {0} objects not saved",
        objects.size());
}

}  // namespace BattlePreset
