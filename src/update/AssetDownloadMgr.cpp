/*
 * Downloads a requested set of bundles through a state machine run as a coroutine. StartDownload
 * takes the list and callbacks and starts Reinvoke, which loads the local and temporary lists,
 * filters the request, totals the sizes and then steps the workers until nothing is left. Workers
 * get this object and use it to look up entries and report results. Update runs beside the
 * coroutine and turns the shared updateInfo into progress and error callbacks. Awake must come
 * before StartDownload, since it sets the paths and reads the split record that says what is
 * already installed.
 */
#include "update/AssetDownloadMgr.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "update/UpdateFiles.h"
#include "update/UpdateSteps.h"
#include "util/Debugger.h"
#include "util/Util.h"
#include "util/WaitForActionComplete.h"

namespace Kiv {

namespace fs = std::filesystem;
using Engine::NextFrame;
using State = AssetDownloadMgr::UpdateInfo::UpdateState;

double AssetDownloadMgr::Timeout = 20.0;
// Read again on each pass of UpdateAssets, so a change applies from the next frame.
int AssetDownloadMgr::ThreadLimit = 3;
int AssetDownloadMgr::TimeoutLimit = 5;

namespace {
bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

const char* StateName(State s) {
    // Indexed by the enum's value, so the order here must match UpdateState.
    static const char* names[] = {
        "Runnable",          "LoadLocalABList",  "LoadTempABList", "CheckAssets",
        "GenNeedUpdateList", "CalculateInfo",    "Updating",       "WriteAssetVersion",
        "ShowEnterGame",     "WaitForEnterGame", "Ended"};
    return names[int(s)];
}
}  // namespace

void AssetDownloadMgr::RegisterType() {
    Engine::TypeRegistry::Get().Register<AssetDownloadMgr, Engine::Behaviour>(
        "Kiv.AssetDownloadMgr");
}

void AssetDownloadMgr::Awake() {
    Debugger::Log("Mgr start");
    tempPath = UpdateFiles::TempRoot();
    dataPath = UpdateFiles::DownloadRoot();
    streamingPath = UpdateFiles::BuiltInRoot();
    localVersionPath = dataPath + "/" + ABList::kABListFileName;
    tempVersionPath = tempPath + "/" + ABList::kABListFileName;
    localSplitFlagPath = dataPath + "/asset_split.json";
    // Read once; from here on the list in memory leads and is written back whole.
    localSplitFlagList = UpdateFiles::ReadSplitRecord(localSplitFlagPath);
}

double AssetDownloadMgr::Now() {
    return Engine::Time::realtimeSinceStartupAsDouble();
}

void AssetDownloadMgr::StartDownload(
    const std::string& pathJson, const std::string& path_flag, std::function<void()> OnSuccess,
    std::function<void(double, double, const std::string&)> OnUpdate,
    std::function<void(int)> OnError) {
    isUpdating = isDone = isError = false;
    _succeeded = false;
    updateInfo.reset();
    bundleNeedUpdate.clear();
    // With exceptions off, malformed text gives a discarded value, which is not an array and so
    // ends in the same throw as valid JSON of another type. Array elements that aren't strings are
    // skipped.
    auto doc = nlohmann::json::parse(pathJson, nullptr, false);
    if (!doc.is_array())
        throw std::invalid_argument("StartDownload: pathJson is not a JSON array of bundle paths");
    for (const auto& p : doc)
        if (p.is_string()) bundleNeedUpdate.push_back(p.get<std::string>());
    Debugger::Log("StartDownload  {0} {1} {2}", pathJson, path_flag,
                  int64_t(bundleNeedUpdate.size()));
    pathFlag = path_flag;
    onSuccessFun = std::move(OnSuccess);
    onUpdateFun = std::move(OnUpdate);
    onErrorFun = std::move(OnError);
    // Marks the set as begun. With the flag "a", the record gets "a" here and "a_finish" when the
    // Ended state is reached.
    WriteSplitAssetFlag(pathFlag);
    // These are static and shared by the workers, so they are set before the coroutine that
    // creates any.
    UpdateThreadBase::remotePath = Util::GetRemoteRootUrl();
    UpdateThreadBase::targetPath = dataPath;
    UpdateThreadBase::tempPath = tempPath;
    _started = true;
    StartCoroutine(Reinvoke());
}

// Begins again from the first state with the bundles still in the list. A local list that was
// already loaded is kept, so only the temporary one starts over.
void AssetDownloadMgr::RestartDownload() {
    std::error_code ec;
    // The error_code form doesn't throw, for instance when the file can't be removed.
    fs::remove(tempVersionPath, ec);
    updateInfo.state = State::Runnable;
    // Stops the old run first, so that two coroutines don't drive the same state.
    StopAllCoroutines();
    StartCoroutine(Reinvoke());
}

void AssetDownloadMgr::PauseDownload() {
    Pause();
}

// The record holds both set flags and the names of installed bundles. A flag already there costs
// no write.
void AssetDownloadMgr::WriteSplitAssetFlag(const std::string& flag) {
    Debugger::Log("WriteSplitAssetFlag {0} {1}", flag, int64_t(localSplitFlagList.size()));
    if (Contains(localSplitFlagList, flag)) return;
    localSplitFlagList.push_back(flag);
    try {
        UpdateFiles::WriteSplitRecord(localSplitFlagPath, localSplitFlagList);
    } catch (const std::exception& e) {
        // A failed write is only logged. The flag stays in memory, so the next new flag writes it
        // out as well.
        Debugger::LogError("cannot write the split record: {0}", e.what());
    }
}

Engine::Routine AssetDownloadMgr::RunJob(std::function<void()> job) {
    co_await UpdateSteps::RunJob(_job, std::move(job));
}

// Runs from whatever state updateInfo holds, which lets a resumed download continue at the step
// where it stopped. Only Runnable is moved on to the first real step.
Engine::Routine AssetDownloadMgr::Reinvoke() {
    Debugger::Log("{0}", StateName(updateInfo.state));
    isError = false;
    updateInfo.error = UpdateError::None;
    isDone = true;
    isUpdating = true;
    if (updateInfo.state == State::Runnable) updateInfo.state = State::LoadLocalABList;
    for (;;) {
        State next = State::Ended;
        switch (updateInfo.state) {
            case State::LoadLocalABList:
                co_await LoadLocalABList();
                next = State::LoadTempABList;
                break;
            case State::LoadTempABList:
                co_await LoadTempABList();
                next = State::GenNeedUpdateList;
                break;
            case State::GenNeedUpdateList:
                co_await GenNeedUpdateList();
                next = State::CalculateInfo;
                break;
            case State::CalculateInfo: {
                // Progress restarts from zero because the list now holds only what remains; after
                // a resume, the totals cover that remainder and not the original request.
                updateInfo.bundleSizeUpdated = updateInfo._totalSizeUpdateShow = 0;
                updateInfo.totalSizeUpdated = updateInfo.numBundleUpdated = 0;
                updateInfo.numBundle = int32_t(bundleNeedUpdate.size());
                int64_t total = 0;
                for (const auto& p : bundleNeedUpdate)
                    if (auto it = localABList.files.find(p); it != localABList.files.end())
                        total += it->second.size;
                updateInfo.totalSize = total;
                const int64_t free = Util::GetFreeDiskSpace(dataPath);
                // A negative value counts as unknown and skips the check. With 300 bytes needed,
                // 200 free is an error, while exactly 300 passes.
                if (free >= 0 && free < total) {
                    updateInfo.error = UpdateError::DiskNotEnough;
                    isError = true;
                }
                // With nothing to fetch, the worker step is skipped and the run still ends in
                // success.
                next = bundleNeedUpdate.empty() ? State::Ended : State::Updating;
                break;
            }
            case State::Updating:
                co_await UpdateAssets();
                next = State::Ended;
                break;
            case State::Ended:
                WriteSplitAssetFlag(pathFlag + "_finish");
                isUpdating = false;
                Debugger::Log("=======onSuccessFun={0}", bool(onSuccessFun));
                // Entering Ended again in the same run doesn't call the success callback twice.
                if (!_succeeded) {
                    _succeeded = true;
                    if (onSuccessFun) onSuccessFun();
                }
                co_return;
            default:
                next = State::Ended;
                break;
        }
        // Leaves before the state advances, so a failed step stays current and the next Reinvoke
        // tries it again.
        if (isError) co_return;
        updateInfo.state = next;
    }
}

Engine::Routine AssetDownloadMgr::LoadLocalABList() {
    // The list is loaded once per manager; later runs just give up one frame.
    if (localListLoaded) {
        co_await NextFrame{};
        co_return;
    }
    Debugger::Log("AssetDownloadMgr LoadLocalVersionFile start");
    UpdateError error = UpdateError::None;
    co_await UpdateSteps::LoadLocalList(
        _job, localVersionPath, streamingPath + "/" + ABList::kABListFileName, localABList, error);
    // On failure localListLoaded stays false, so a retry reads the list again.
    if (error != UpdateError::None) {
        updateInfo.error = error;
        isError = true;
        co_return;
    }
    localListLoaded = true;
    Debugger::Log("AssetDownloadMgr LoadLocalVersionFile end");
}

Engine::Routine AssetDownloadMgr::LoadTempABList() {
    co_await UpdateSteps::LoadTempList(_job, tempVersionPath, tempPath, tempABList);
}

// Reduces the request to the bundles that still need work, in their original order. Given a, b, b,
// c, with a in the split record and c not in the local list, only b remains.
Engine::Routine AssetDownloadMgr::GenNeedUpdateList() {
    Debugger::Log("GenNeedUpdateList  {0}", int64_t(bundleNeedUpdate.size()));
    std::deque<std::string> kept;
    ABList need;
    for (const auto& p : bundleNeedUpdate) {
        auto it = localABList.files.find(p);
        // Paths the local list lacks, or that name something outside the roots, are dropped.
        if (it == localABList.files.end() || Contains(localSplitFlagList, p) ||
            std::find(kept.begin(), kept.end(), p) != kept.end())
            continue;
        kept.push_back(p);
        need.files[p] = it->second;
    }
    bundleNeedUpdate = std::move(kept);
    const std::string json = need.ToJson(), path = dataPath + "/" + pathFlag + "need_update.json";
    // Captures copies, so the job depends neither on this object nor on the coroutine's locals.
    std::function<void()> job = [json, path] { UpdateFiles::WriteText(path, json); };
    try {
        co_await RunJob(std::move(job));
        UpdateSteps::RethrowJobError(_job);
    } catch (const std::exception& e) {
        // The download works from the list in memory, so a failure to write this file doesn't stop
        // it.
        Debugger::LogWarning("need list not written: {0}", e.what());
    }
    Debugger::Log("更新列表是否为空:{0} {1}", bundleNeedUpdate.empty(), pathFlag);
}

Engine::Routine AssetDownloadMgr::UpdateAssets() {
    for (;;) {
        bool running = false;
        for (auto& t : threads) running |= t && !t->isDone;
        // An empty queue isn't enough: the last bundles may still be with running workers.
        if (bundleNeedUpdate.empty() && !running) {
            Debugger::Log("资源更新完成{0}", pathFlag + "_finish");
            const std::string tempList = tempVersionPath;
            std::function<void()> job = [tempList] {
                std::error_code ec;
                // With all work done, the temporary list has nothing left to describe.
                fs::remove(tempList, ec);
            };
            co_await RunJob(std::move(job));
            co_return;
        }
        // Cleared on each pass because it stands for the bundles in progress now, not a running
        // total.
        updateInfo.bundleSizeUpdated = 0;
        if (updateInfo.isPause) {
            co_await NextFrame{};
            continue;
        }
        int64_t frameSum = 0;
        const bool ok =
            UpdateSteps::StepWorkers(threads, bundleNeedUpdate, this, ThreadLimit, updateInfo.error,
                                     updateInfo.bundleSizeUpdated, frameSum);
        if (!ok) {
            // Ends only this routine; Reinvoke sees isError and keeps the Updating state.
            isError = true;
            co_return;
        }
        updateInfo.downloadSpeed = frameSum;
        co_await NextFrame{};
    }
}

void AssetDownloadMgr::Update() {
    if (!isUpdating) return;
    Report();
}

// Called once per frame while updating. An error switches isUpdating off before its callback, so
// it is reported once per run and no progress follows it.
void AssetDownloadMgr::Report() {
    if (updateInfo.error != UpdateError::None) {
        isUpdating = false;
        if (onErrorFun) onErrorFun(int(updateInfo.error));
        return;
    }
    // Fed on every frame, though the text is taken only once per tick, so a tick covers all the
    // frames since the last one.
    speed.Add(updateInfo.downloadSpeed);
    const double now = Now();
    // A negative lastTime means no tick has happened yet, so the first call passes at once and
    // measures 0 seconds.
    if (lastTime >= 0 && now - lastTime < SpeedMeter::kTickSeconds) return;
    if (updateInfo.state == State::Updating && updateInfo.numBundle > 0) {
        // Installed bytes plus those in progress: 300 installed and 50 under way show as 350.
        updateInfo._totalSizeUpdateShow =
            updateInfo.totalSizeUpdated + updateInfo.bundleSizeUpdated;
        const double seconds = lastTime >= 0 ? now - lastTime : 0.0;
        const std::string text = speed.Take(seconds);
        if (onUpdateFun)
            onUpdateFun(double(updateInfo._totalSizeUpdateShow), double(updateInfo.totalSize),
                        text);
    }
    lastTime = now;
}

// Stops everything and leaves a state that Reinvoke can continue from. Outside Updating the state
// is kept, so the interrupted step runs again from its start.
void AssetDownloadMgr::Pause() {
    updateInfo.isPause = true;
    isUpdating = false;
    if (updateInfo.state == State::Updating) {
        for (auto& t : threads)
            if (t && !t->isDone) t->Abort();
        threads.clear();
        try {
            // Written directly, since a RunJob coroutine would be stopped below before it could
            // finish.
            UpdateFiles::WriteText(tempVersionPath, tempABList.ToJson());
        } catch (const std::exception& e) {
            Debugger::LogError("{0}", e.what());
        }
        // Going back to this state makes a resume filter the list against the split record and
        // recount the totals before new workers start.
        updateInfo.state = State::GenNeedUpdateList;
    }
    StopAllCoroutines();
}

void AssetDownloadMgr::OnApplicationPause(bool pause) {
    if (pause) {
        Pause();
        return;
    }
    // Cleared before Reinvoke, because UpdateAssets only idles while it is set.
    updateInfo.isPause = false;
    // A finished download is not run again; a manager that never started does nothing.
    if (_started && updateInfo.state != State::Ended) StartCoroutine(Reinvoke());
}

void AssetDownloadMgr::OnApplicationQuit() {
    Pause();
}
void AssetDownloadMgr::OnDisable() {
    // Pause clears isUpdating, so a disable followed by a destroy pauses once, and a finished
    // download is left alone.
    if (isUpdating) Pause();
}
void AssetDownloadMgr::OnDestroy() {
    if (isUpdating) Pause();
}

// Gives null for a bundle the local list lacks. The pointer leads into that list, so it mustn't be
// kept beyond a change to it.
const ABFileInfo* AssetDownloadMgr::SourceEntry(const std::string& name) {
    auto it = localABList.files.find(name);
    return it == localABList.files.end() ? nullptr : &it->second;
}

// A null entry removes the name. The change stays in memory until Pause writes the list out.
void AssetDownloadMgr::SetTempEntry(const std::string& name, const ABFileInfo* entry) {
    if (entry)
        tempABList.files[name] = *entry;
    else
        tempABList.files.erase(name);
}

// Only stores the error; the caller hears of it from Report, in an Update while isUpdating is set.
void AssetDownloadMgr::SetError(const std::string& name, UpdateError error) {
    updateInfo.errorName = name;
    updateInfo.error = error;
}

void AssetDownloadMgr::OnInstalled(const std::string& name, int64_t length) {
    // Recorded at once, so a later run or a resume filters this bundle out.
    WriteSplitAssetFlag(name);
    // A length of zero or less still counts as installed in the record but adds nothing to the
    // progress.
    if (length > 0) {
        updateInfo.totalSizeUpdated += length;
        updateInfo.numBundleUpdated += 1;
    }
}

}  // namespace Kiv
