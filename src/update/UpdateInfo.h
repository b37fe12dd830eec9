#pragma once
// The progress record of the hot update: one instance, written by the updater, polled by the
// update screen.
#include <cstdint>
#include <memory>
#include <string>

#include "update/UpdateError.h"

namespace Kiv {

class UpdateInfo {
public:
    enum class UpdateState : int32_t {
        Runnable = 0,
        CheckNewPackage = 1,
        CheckAssetVersion = 2,
        UpdateAssetList = 3,
        LoadRemoteABList = 4,
        LoadLocalABList = 5,
        LoadTempABList = 6,
        NeedAppUpdate = 7,
        GetZipSize = 8,
        NeedZipUpdate = 9,
        Unziping = 10,
        CheckAssets = 11,
        UpdateManifest = 12,
        GenNeedUpdateList = 13,
        CalculateInfo = 14,
        Updating = 15,
        WriteAssetVersion = 16,
        ShowEnterGame = 17,
        WaitForEnterGame = 18,
        Ended = 19,
    };

    static UpdateInfo& Instance();
    // Drops the record; the next Instance() is a fresh one.
    static void Release();

    bool isPause = false;
    UpdateState state = UpdateState::Runnable;
    UpdateError error = UpdateError::None;
    std::string errorName;
    // Sizes are 64-bit: a patch package or a whole update can pass 2 GiB.
    int64_t totalSize = 0;
    int64_t totalSizeUpdated = 0;
    int64_t bundleSizeUpdated = 0;
    int64_t _totalSizeUpdateShow = 0;
    int32_t numBundle = 0;
    int32_t numBundleUpdated = 0;
    int64_t downloadSpeed = 0;

    // totalSizeUpdated + bundleSizeUpdated; also kept in _totalSizeUpdateShow.
    int64_t totalSizeUpdatedShow() {
        _totalSizeUpdateShow = totalSizeUpdated + bundleSizeUpdated;
        return _totalSizeUpdateShow;
    }
};

const char* UpdateStateName(UpdateInfo::UpdateState state);

}  // namespace Kiv
