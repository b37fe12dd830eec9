/*
 * Checks the downloaded bundles against the local list in a coroutine and reports the progress on
 * screen. Repair resets the state and starts CheckLocalABList, which moves the shared RepairInfo
 * through its states and yields between pieces of work. Update reads the same record once per
 * frame and draws it. The coroutine finishes by setting Ended; it is Update that then clears
 * isRepairing and sets isDone, so the component has to keep receiving updates for a repair to
 * complete.
 */
#include "update/AssetRepair.h"

#include <filesystem>

#include "engine/app/PlayerPrefs.h"
#include "engine/core/Files.h"
#include "engine/core/Time.h"
#include "engine/web/WebRequest.h"
#include "resources/ABList.h"
#include "update/UpdateFiles.h"
#include "util/Debugger.h"
#include "util/Util.h"

namespace Kiv {

namespace fs = std::filesystem;
using State = RepairInfo::RepairState;

// A function-local static is built on first use and outlives the scene objects, so the counts of
// the last repair stay readable until the next one overwrites them.
RepairInfo& RepairInfo::Instance() {
    static RepairInfo info;
    return info;
}

void AssetRepairMessage::Repair() {
    Debugger::Log("begin to repair....");
    auto& info = RepairInfo::Instance();
    // The state goes back to Runnable before isRepairing opens the gate in Update; a leftover
    // Ended from an earlier run would otherwise close the new one at once.
    info.state = State::Runnable;
    info.isRepairing = true;
    isDone = false;
    StartCoroutine(CheckLocalABList());
}

Engine::Routine AssetRepairMessage::CheckLocalABList() {
    auto& info = RepairInfo::Instance();
    const std::string dataPath = UpdateFiles::DownloadRoot();
    const std::string listPath = dataPath + "/" + ABList::kABListFileName;
    std::error_code ec;
    // The error_code overload does not throw, and a folder that does not exist is no error.
    fs::remove_all(UpdateFiles::TempRoot(), ec);
    const std::string versionPath = dataPath + "/version";
    // The version goes before the list is looked at, so the early exits below leave it forgotten
    // as well.
    if (fs::exists(versionPath, ec)) {
        Debugger::Log("{0}", versionPath);
        fs::remove(versionPath, ec);
    }
    info.state = State::RepairAssetList;
    // Yields once so that Update can show the loading tip before the file work starts.
    co_await Engine::NextFrame{};

    auto text = UpdateFiles::ReadText(listPath);
    if (!text) {
        Debugger::Log("there is no dataABList");
        info.state = State::Ended;
        co_return;
    }
    if (text->empty()) {
        Debugger::Log("there is no dataABListContent");
        info.state = State::Ended;
        co_return;
    }
    auto load = Engine::WebRequest::Get(
        Util::GetStreamAssetWWWPath(UpdateFiles::BuiltInRoot() + "/" + ABList::kABListFileName));
    load->Send();
    // The lambda holds its own copy of `load`, which keeps the request reachable for as long as
    // the wait polls it.
    Engine::WaitUntil loaded{[load] { return load->isDone(); }};
    co_await loaded;
    ABList builtIn;
    // A failed, empty or unparsable answer leaves this list without entries. Nothing then counts
    // as built in, and each local entry must be proven by its file.
    if (!load->isNetworkError() && !load->isHttpError() && !load->text().empty())
        builtIn = ABList::FromJson(load->text()).value_or(ABList());
    Debugger::Log("streamingABList is {0}", builtIn.ToJson());
    auto parsed = ABList::FromJson(*text);
    if (!parsed) {
        // A list that cannot be read protects nothing: with no entries the update fetches all.
        Debugger::LogError("local bundle list unreadable, every bundle will be fetched again");
        parsed = ABList();
    }
    ABList local = std::move(*parsed);
    Debugger::Log("fileKeyList number: {0}", int64_t(local.files.size()));
    // The total is taken before pruning starts, because the map shrinks in the loop. With 100
    // entries of which 3 are dropped, the count still runs to 100.
    info.totalSize = int32_t(local.files.size());
    info.bundleRepaird = 0;
    info.state = State::Repairing;
    double last = Engine::Time::realtimeSinceStartupAsDouble();
    for (auto it = local.files.begin(); it != local.files.end();) {
        // This refers to the key inside the map entry, so it must not be used after the erase
        // below.
        const std::string& path = it->first;
        bool keep = false;
        auto b = builtIn.files.find(path);
        // Built-in bundles are matched digest against digest from the two lists, without hashing a
        // file, so this cheaper test comes first.
        if (b != builtIn.files.end() && b->second.strmd5 == it->second.strmd5) {
            Debugger::Log("{0} exists in StreamingAssets", path);
            keep = true;
        } else if (Engine::IsSafeRelativePath(path) && fs::exists(dataPath + "/" + path, ec)) {
            // A file that cannot be hashed gives empty text, which matches no real digest, so its
            // entry is dropped like that of a changed file.
            auto digest = UpdateFiles::Md5OfFile(dataPath + "/" + path).value_or("");
            Debugger::Log("md5 in fileList is: {0}", it->second.strmd5);
            Debugger::Log("md5 for file is: {0}", digest);
            if (digest == it->second.strmd5) {
                Debugger::Log("{0} exists in data Directory", path);
                keep = true;
            }
        }
        // Erasing returns the next iterator; advancing the erased one would be undefined
        // behaviour.
        it = keep ? std::next(it) : local.files.erase(it);
        ++info.bundleRepaird;
        const double now = Engine::Time::realtimeSinceStartupAsDouble();
        // Hands the frame back once 10 ms have passed since `last`, so a long list does not freeze
        // the screen. The clock is read between entries, so hashing one large file is never split.
        if (now - last >= 0.01) {
            last = now;
            co_await Engine::NextFrame{};
        }
    }
    // The list is written once, after the loop. A failed write is logged and the run still reaches
    // Ended, so the screen does not wait forever.
    try {
        UpdateFiles::WriteText(listPath, local.ToJson());
    } catch (const std::exception& e) {
        Debugger::LogError("cannot write the repaired list: {0}", e.what());
    }
    info.state = State::Ended;
}

void AssetRepairMessage::Update() {
    auto& info = RepairInfo::Instance();
    if (!info.isRepairing) return;
    switch (info.state) {
        case State::Runnable:
            if (view.showBar) view.showBar(isMessageShow, 0, 0, "", 0.0f);
            break;
        case State::RepairAssetList:
            if (view.showTip) view.showTip("正在加载本地游戏资源，不消耗流量...");
            break;
        case State::Repairing: {
            if (view.hideTip) view.hideTip();
            // Equal counts draw nothing here, as Ended draws the full bar. With 30 of 120 entries
            // done the fraction is 0.25 and the text "25.00%".
            if (info.bundleRepaird < info.totalSize) {
                isMessageShow = true;
                const float fraction =
                    info.totalSize == 0 ? 0.0f : float(info.bundleRepaird) / float(info.totalSize);
                if (view.showBar)
                    view.showBar(true, info.bundleRepaird, info.totalSize,
                                 Format("{0:0.00}%", fraction * 100.0f), fraction);
            }
            break;
        }
        // The early exits arrive here too, so a missing or empty list also clears needRepair.
        // Clearing isRepairing makes this branch run once per repair.
        case State::Ended:
            if (view.showBar) view.showBar(false, info.totalSize, info.totalSize, "检测完毕", 1.0f);
            info.isRepairing = false;
            Engine::PlayerPrefs::SetInt("needRepair", 0);
            Engine::PlayerPrefs::Save();
            isMessageShow = false;
            isDone = true;
            break;
    }
}

}  // namespace Kiv
