/*
 * Owns the single update record and turns its states into names. Instance creates the record on
 * first use and Release destroys it, so a reference kept across Release dangles and has to be
 * fetched again. Both go through Slot, which holds the one owning pointer.
 */
#include "update/UpdateInfo.h"

namespace Kiv {

namespace {
// A function-local static is built on the first call, so the record does not depend on the order
// in which globals of different source files are initialised.
std::unique_ptr<UpdateInfo>& Slot() {
    static std::unique_ptr<UpdateInfo> instance;
    return instance;
}
}  // namespace

UpdateInfo& UpdateInfo::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<UpdateInfo>();
    return *slot;
}

void UpdateInfo::Release() {
    Slot().reset();
}

// Returns string literals, so the caller frees nothing.
const char* UpdateStateName(UpdateInfo::UpdateState state) {
    using S = UpdateInfo::UpdateState;
    switch (state) {
        case S::Runnable:
            return "Runnable";
        case S::CheckNewPackage:
            return "CheckNewPackage";
        case S::CheckAssetVersion:
            return "CheckAssetVersion";
        case S::UpdateAssetList:
            return "UpdateAssetList";
        case S::LoadRemoteABList:
            return "LoadRemoteABList";
        case S::LoadLocalABList:
            return "LoadLocalABList";
        case S::LoadTempABList:
            return "LoadTempABList";
        case S::NeedAppUpdate:
            return "NeedAppUpdate";
        case S::GetZipSize:
            return "GetZipSize";
        case S::NeedZipUpdate:
            return "NeedZipUpdate";
        case S::Unziping:
            return "Unziping";
        case S::CheckAssets:
            return "CheckAssets";
        case S::UpdateManifest:
            return "UpdateManifest";
        case S::GenNeedUpdateList:
            return "GenNeedUpdateList";
        case S::CalculateInfo:
            return "CalculateInfo";
        case S::Updating:
            return "Updating";
        case S::WriteAssetVersion:
            return "WriteAssetVersion";
        case S::ShowEnterGame:
            return "ShowEnterGame";
        case S::WaitForEnterGame:
            return "WaitForEnterGame";
        case S::Ended:
            return "Ended";
    }
    // Reached only by a value that is no enumerator, such as 20 cast to the enum.
    return "Runnable";
}

}  // namespace Kiv
