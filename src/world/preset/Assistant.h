#pragma once
// Reading and writing battle presets as a workbook of sheets. The phone client has no workbook
// store: the record and its field names work, loading finds nothing and saving keeps nothing
// (both say so in the log), so a preset editor's scripts run and find no presets.
#include <memory>
#include <string>
#include <vector>

#include "util/Util.h"
#include "world/preset/EditSceneObject.h"

namespace BattlePreset {

class Assistant {
public:
    using Objects = std::vector<std::shared_ptr<EditSceneObject>>;

    // The record's property names in declaration order.
    static std::vector<std::string> GetEditSceneObjectKeys();
    static std::shared_ptr<EditSceneObject> NewEditSceneObject();
    static std::string GetWorkbookName() { return ""; }
    // The callback is never called: there is no workbook to load.
    static void LoadWorkbook(const Kiv::Util::VoidDelegateXArgs& callBack);
    static Objects LoadSheetObjects(const std::string& name);
    static void SaveWorkbook(const Objects& objects);
};

}  // namespace BattlePreset
