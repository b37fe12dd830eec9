/*
 * Declares a scene component that is also the host its download threads call back into. One run's
 * state sits in public fields: the two lists, the queue of bundle names, the threads, the three
 * callbacks and the progress record. The loading and updating steps are coroutines, while the host
 * overrides supply list entries, clock and stall limits and take back results, errors and names to
 * try again.
 */
#pragma once
// On-demand download of a split group: Lua puts the component on a scene object and calls
// StartDownload with the group's bundle paths, its flag and three callbacks. A small twin of the
// hot update: the local list gives digests and sizes, the split record remembers what arrived.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "resources/ABList.h"
#include "update/SpeedMeter.h"
#include "update/UpdateThread.h"

namespace Kiv {

class WaitForActionComplete;

class AssetDownloadMgr : public Engine::Behaviour, private UpdateThreadHost {
public:
    // The manager's own progress record.
    class UpdateInfo {
    public:
        enum class UpdateState : int32_t {
            Runnable = 0,
            LoadLocalABList = 1,
            LoadTempABList = 2,
            CheckAssets = 3,
            GenNeedUpdateList = 4,
            CalculateInfo = 5,
            Updating = 6,
            WriteAssetVersion = 7,
            ShowEnterGame = 8,
            WaitForEnterGame = 9,
            Ended = 10,
        };
        bool isPause = false;
        UpdateState state = UpdateState::Runnable;
        UpdateError error = UpdateError::None;
        std::string errorName;
        int64_t totalSize = 0, totalSizeUpdated = 0, bundleSizeUpdated = 0,
                _totalSizeUpdateShow = 0;
        int32_t numBundle = 0, numBundleUpdated = 0;
        int64_t downloadSpeed = 0;
        // Assigns a fresh object, so a field added with a default initialiser is reset too, with
        // no list to keep in step here.
        void reset() { *this = UpdateInfo(); }
    };

    // These three are static, so a change applies to all managers at once. Timeout and
    // TimeoutLimit reach the threads through StallSeconds and StallLimit below.
    static double Timeout;
    static int ThreadLimit;
    static int TimeoutLimit;

    std::string tempPath, dataPath, streamingPath, localVersionPath, tempVersionPath,
        localSplitFlagPath;
    std::vector<std::string> localSplitFlagList;
    ABList localABList, tempABList;
    bool localListLoaded = false;
    UpdateInfo updateInfo;
    std::deque<std::string> bundleNeedUpdate;
    // The manager owns its threads: clearing or shrinking this vector destroys the thread objects
    // it drops.
    std::vector<std::unique_ptr<UpdateThreadBase>> threads;
    std::string pathFlag;
    std::function<void()> onSuccessFun;
    std::function<void(double shown, double total, const std::string& speed)> onUpdateFun;
    std::function<void(int code)> onErrorFun;
    bool isError = false, isUpdating = false, isDone = false;
    SpeedMeter speed;
    double lastTime = -1;

    void StartDownload(const std::string& pathJson, const std::string& path_flag,
                       std::function<void()> OnSuccess,
                       std::function<void(double, double, const std::string&)> OnUpdate,
                       std::function<void(int)> OnError);
    void RestartDownload();
    void PauseDownload();
    void WriteSplitAssetFlag(const std::string& flag);

    std::string TypeName() const override { return "Kiv.AssetDownloadMgr"; }
    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool pause) override;
    void OnApplicationQuit() override;

private:
    Engine::Routine Reinvoke();
    Engine::Routine LoadLocalABList();
    Engine::Routine LoadTempABList();
    Engine::Routine GenNeedUpdateList();
    Engine::Routine UpdateAssets();
    // The job is taken by value because a coroutine keeps its parameters in its own frame; a
    // reference to a caller's temporary would dangle after the first suspension.
    Engine::Routine RunJob(std::function<void()> job);
    void Pause();
    void Report();

    // UpdateThreadHost
    const ABFileInfo* SourceEntry(const std::string& name) override;
    // Accepts temporary data whatever the two arguments say, so partial data is not tied to a
    // particular source here.
    bool TempDataBelongsTo(const std::string&, const std::string&) override { return true; }
    void SetTempEntry(const std::string& name, const ABFileInfo* entry) override;
    // A returned name goes to the back, behind the bundles still waiting: with B and C queued,
    // returning A gives B, C, A. Duplicates are not filtered.
    void Requeue(const std::string& name) override { bundleNeedUpdate.push_back(name); }
    void SetError(const std::string& name, UpdateError error) override;
    void OnInstalled(const std::string& name, int64_t length) override;
    double Now() override;
    double StallSeconds() override { return Timeout; }
    int StallLimit() override { return TimeoutLimit; }

    // A shared_ptr may point to a type that is just forward declared, which is why the class needs
    // no include here.
    std::shared_ptr<WaitForActionComplete> _job;
    bool _started = false;
    bool _succeeded = false;
};

}  // namespace Kiv
