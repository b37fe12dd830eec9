/*
 * Brings the downloaded game assets in line with the remote patch version, as a coroutine state
 * machine whose position is kept in UpdateInfo. Invoke stores the server root and enters Reinvoke,
 * which runs one step per state and moves on only when the step left isError false, so a later
 * Reinvoke repeats the step that failed. A fresh install goes through the patch package (size,
 * ranged download, unpack), while other installs fetch the remote bundle list, compare it with the
 * local and temp lists and let worker threads download the differences. Both paths meet in
 * CheckAssets, and the version file is written last. Pausing saves what has been received and
 * stops the coroutines; resuming starts Reinvoke again from the stored state, so each step must
 * cope with being run a second time.
 */
#include "update/AssetUpdater.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/app/Application.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/web/WebRequest.h"
#include "update/PatchPackage.h"
#include "update/UpdateFiles.h"
#include "update/UpdateSteps.h"
#include "util/Debugger.h"
#include "util/Settings.h"
#include "util/ThreadPool.h"
#include "util/Util.h"
#include "util/WaitForActionComplete.h"

namespace Kiv {

namespace fs = std::filesystem;
using Engine::NextFrame;
using Engine::WaitUntil;
using State = UpdateInfo::UpdateState;

// GCC 12 destroys a lambda written inside a co_await expression twice, so lambdas that own
// something (a shared_ptr or string capture) are put in named locals before they are awaited.

struct ZipProgressHolder {
    // Kept by the component and not just by the UnZip coroutine, so that Reinvoke can still see a
    // running unpack after a pause has stopped that coroutine.
    std::shared_ptr<ZipFile::Progress> progress;
};

// Spacing in bytes of the range boundaries used by UpdateZip, and the unit in which its progress
// events count.
int64_t AssetUpdater::partSize = 52428800;
// Step between the numbers of two progress events: one full part gives dlevent50, three give
// dlevent150.
int AssetUpdater::logEventDelta = 50;
double AssetUpdater::Timeout = 20.0;
int AssetUpdater::ThreadLimit = 3;
int AssetUpdater::TimeoutLimit = 5;
// Static, but filled in by Awake, so these paths are empty until a component has been created.
std::string AssetUpdater::tempPath, AssetUpdater::dataPath, AssetUpdater::streamingPath;
std::string AssetUpdater::localVersionPath, AssetUpdater::tempVersionPath,
    AssetUpdater::localSplitFlagPath;

namespace {

// Weak, so it does not keep the component alive. SetEnded and NeedAppUpdateRow destroy the game
// object, and the next Instance call then builds a new one.
Engine::WeakRef<AssetUpdater> g_instance;

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Used for log output only; it borrows the JSON form of the split record.
std::string Join(const std::vector<std::string>& v) {
    return UpdateFiles::SplitRecordJson(v);
}

// A built-in file through the web loader: the streaming-assets URL form of its path.
std::shared_ptr<Engine::WebRequest> LoadBuiltIn(const std::string& path) {
    // The request is returned while still running, so the caller has to wait for isDone before
    // reading text or error flags.
    auto r = Engine::WebRequest::Get(Util::GetStreamAssetWWWPath(path));
    r->Send();
    return r;
}

}  // namespace

// The replaceable hooks to the rest of the program. Only three get a default here; the others
// start empty, which is why callers test a hook before calling it.
AssetUpdater::Services& AssetUpdater::services() {
    static Services s = [] {
        Services d;
        d.remotePatchVersion = [] { return Util::GetRemotePatchVersion(); };
        d.needUpdateApp = [] { return Util::NeedUpdateApp(); };
        d.diskFreeSize = [] { return Util::GetFreeDiskSpace(UpdateFiles::DownloadRoot()); };
        return d;
    }();
    return s;
}

// Assigning a whole new Services value also clears the hooks without a default and the public key
// text, so no earlier override survives.
void AssetUpdater::ResetServices() {
    services() = Services{};
    services().remotePatchVersion = [] { return Util::GetRemotePatchVersion(); };
    services().needUpdateApp = [] { return Util::NeedUpdateApp(); };
    services().diskFreeSize = [] { return Util::GetFreeDiskSpace(UpdateFiles::DownloadRoot()); };
}

// Creates the object on first use. Code that only wants to know whether an updater exists must
// call HasInstance, because this call would bring one into being.
AssetUpdater* AssetUpdater::Instance() {
    if (auto* u = g_instance.get()) return u;
    auto go = Engine::GameObject::Create("AssetUpdater");
    auto c = go->AddComponent<AssetUpdater>();
    g_instance = Engine::WeakRef<AssetUpdater>(c);
    return c.get();
}

bool AssetUpdater::HasInstance() {
    return g_instance.get() != nullptr;
}

// Has to run before any step: updateInfo is dereferenced without a null test everywhere else, and
// the paths below are read by every download step.
void AssetUpdater::Awake() {
    updateInfo = &UpdateInfo::Instance();
    tempPath = UpdateFiles::TempRoot();
    dataPath = UpdateFiles::DownloadRoot();
    streamingPath = UpdateFiles::BuiltInRoot();
    localVersionPath = dataPath + "/" + ABList::kABListFileName;
    tempVersionPath = tempPath + "/" + ABList::kABListFileName;
    localSplitFlagPath = dataPath + "/asset_split.json";
}

void AssetUpdater::OnDestroy() {
    for (auto& t : threads) t.reset();
    threads.clear();
    if (request) request->Dispose();
}

void AssetUpdater::BeginInvoke(const std::string& remoteRoot) {
    StartCoroutine(Invoke(remoteRoot));
}

double AssetUpdater::Now() {
    return Engine::Time::realtimeSinceStartupAsDouble();
}

// Records the failure and raises isError, which makes Reinvoke return without changing the state.
// The step itself must still return after calling this.
void AssetUpdater::FailStep(UpdateError error, const std::string& name) {
    updateInfo->error = error;
    // A disk-full error given without a name leaves the previous errorName in place; every other
    // call overwrites it, even with an empty one.
    if (!name.empty() || error != UpdateError::DiskNotEnough) updateInfo->errorName = name;
    isError = true;
}

// Needs a request that is still held, so call it before request is reset.
void AssetUpdater::FailStepFromRequest(const std::string& name) {
    FailStep(UpdateErrors::FromRequest(*request), name);
}

// True means too little space. With need 100, 99 free bytes give true and 100 give false. An
// absent hook or an unknown size gives false, so the update goes on and a real shortage shows up
// as a write error.
bool AssetUpdater::CheckDiskFreeSize(int64_t need) {
    auto& free = services().diskFreeSize;
    if (!free) return false;
    const int64_t bytes = free();
    return bytes >= 0 && bytes < need;  // -1: the file system could not tell
}

// The order of the tests matters: a required app update wins even when the versions are equal, and
// equality is tested before the fresh-install value. Versions are compared only for equality, so a
// local 1.3.0 against a remote 1.2.0 also yields AssetUpdate.
AssetUpdater::AppState AssetUpdater::NeedUpdate(const std::string& appVersion,
                                                const std::string& remoteVersion) {
    AppState result;
    if (services().needUpdateApp && services().needUpdateApp())
        result = AppState::AppUpdate;
    else if (appVersion == remoteVersion)
        result = AppState::Normal;
    else if (appVersion == "0.0.0")
        result = AppState::ZipUpdate;
    else
        result = AppState::AssetUpdate;
    Debugger::Log("NeedUpdate({0}, {1}): {2}", appVersion, remoteVersion, int(result));
    return result;
}

Engine::Routine AssetUpdater::Invoke(std::string remoteRoot) {
    // The exception is thrown inside the coroutine body, before any member or static has been
    // changed.
    if (remoteRoot.empty())
        throw std::invalid_argument("Value cannot be null. Parameter name: url");
    url = remoteRoot;
    // The workers read these statics, so they are set before Reinvoke can reach the Updating
    // state.
    UpdateThreadBase::remotePath = url;
    UpdateThreadBase::targetPath = dataPath;
    UpdateThreadBase::tempPath = tempPath;
    // From here on, the end of a pause may start Reinvoke; before it there is no url to work with.
    _started = true;
    co_await Reinvoke();
}

Engine::Routine AssetUpdater::RunJob(std::function<void()> job) {
    co_await UpdateSteps::RunJob(_job, std::move(job));
}

// Replaces the held request and waits until the new one is done, whether it succeeded or not. The
// caller checks the outcome with UpdateErrors::FromRequest, and must copy anything it needs from
// the old request before calling again.
Engine::Routine AssetUpdater::Fetch(std::string name, std::string range) {
    if (request) request->Dispose();
    request = Engine::WebRequest::Get(url + "/asset_bundle/" + name);
    request->connectTimeout = 10;
    if (!range.empty()) request->SetRequestHeader("Range", range);
    request->Send();
    // The wait condition owns its own reference, so the request it polls stays alive even if the
    // member is reset or replaced.
    auto r = request;
    WaitUntil until3{[r] { return r->isDone(); }};
    co_await until3;
}

// Runs the machine from whatever state UpdateInfo holds. It is entered at the start, after a pause
// and from RestartUpdateAssets, so the folders are created and the old error is cleared every
// time.
Engine::Routine AssetUpdater::Reinvoke() {
    std::error_code ec;
    fs::create_directories(tempPath, ec);
    fs::create_directories(dataPath, ec);
    Debugger::Log("{0}", UpdateStateName(updateInfo->state));
    isError = false;
    updateInfo->error = UpdateError::None;
    if (updateInfo->state == State::Runnable) updateInfo->state = State::CheckNewPackage;
    // A pause stops the UnZip coroutine but not the unpacking behind it. Waiting here keeps a
    // second unpack from writing the same files at the same time.
    if (_unzip && _unzip->progress && !_unzip->progress->isDone) {
        auto p = _unzip->progress;
        WaitUntil until4{[p] { return p->isDone.load(); }};
        co_await until4;
    }
    for (;;) {
        // Each case runs its step and names the successor; the assignment at the bottom of the
        // loop is reached only if the step did not fail.
        State next = State::Ended;
        switch (updateInfo->state) {
            case State::Runnable:
            case State::CheckNewPackage:
                co_await CheckNewPackage();
                next = State::CheckAssetVersion;
                break;
            case State::CheckAssetVersion:
                co_await CheckAssetVersion();
                if (isError) co_return;
                // These two outcomes destroy the game object that owns this coroutine, so nothing
                // may follow them but the return.
                if (updateInfo->state == State::NeedAppUpdate) {
                    NeedAppUpdateRow();
                    co_return;
                }
                if (updateInfo->state == State::Ended) {
                    SetEnded();
                    co_return;
                }
                continue;  // the decision set the next state
            case State::GetZipSize:
                co_await GetZipSize();
                next = State::NeedZipUpdate;
                break;
            case State::NeedZipUpdate:
                co_await UpdateZip();
                next = State::Unziping;
                break;
            case State::Unziping:
                co_await UnZip();
                next = State::CheckAssets;
                break;
            case State::UpdateAssetList:
                co_await UpdateAssetList();
                next = State::LoadRemoteABList;
                break;
            case State::LoadRemoteABList:
                co_await LoadRemoteABListFile();
                next = State::LoadLocalABList;
                break;
            case State::LoadLocalABList:
                co_await LoadLocalABListFile();
                next = State::LoadTempABList;
                break;
            case State::LoadTempABList:
                co_await LoadTempABListFile();
                next = State::UpdateManifest;
                break;
            case State::UpdateManifest:
                co_await UpdateManifest();
                next = State::GenNeedUpdateList;
                break;
            case State::GenNeedUpdateList:
                co_await GenNeedUpdateList();
                next = State::CalculateInfo;
                break;
            case State::CalculateInfo:
                co_await CalculateInfo();
                // With nothing to download the Updating step is skipped, and the installed files
                // are still checked.
                next = bundleNeedUpdate.empty() ? State::CheckAssets : State::Updating;
                break;
            case State::Updating:
                co_await UpdateAssets();
                next = State::CheckAssets;
                break;
            case State::CheckAssets:
                co_await CheckAssets();
                next = State::WriteAssetVersion;
                break;
            case State::WriteAssetVersion:
                if (services().logPatchComplete) services().logPatchComplete();
                Debugger::Log("LogPatchComplete");
                // The version file is what marks this update as done, so it is written only after
                // the check step. If writing fails, the state stays here and the next Reinvoke
                // tries again.
                WriteAssetVersion();
                if (isError) co_return;
                updateInfo->state = State::ShowEnterGame;
                co_return;
            case State::ShowEnterGame:
            case State::WaitForEnterGame:
                co_return;  // the update screen moves on from here
            case State::NeedAppUpdate:
                NeedAppUpdateRow();
                co_return;
            case State::Ended:
                SetEnded();
                co_return;
        }
        if (isError) co_return;
        updateInfo->state = next;
    }
}

// Downloaded assets are left alone here; only the temp folder goes, because its partial downloads
// belong to an update that will not continue.
void AssetUpdater::NeedAppUpdateRow() {
    std::error_code ec;
    fs::remove_all(tempPath, ec);
    if (gameObject()) Engine::Runtime::Current().Destroy(gameObject());
}

// Full restart from the first state. The local list is saved first, so bundles already installed
// compare as equal in the next diff and are not fetched again.
Engine::Routine AssetUpdater::RestartUpdateAssets() {
    updateInfo->error = UpdateError::None;
    isError = false;
    // A list that was never loaded has neither files nor a platform. Writing it would replace the
    // list on disk with an empty one.
    const bool haveLocal = !localABList.files.empty() || !localABList.platform.empty();
    const std::string localJson = haveLocal ? localABList.ToJson() : std::string();
    const std::string localPath = localVersionPath, tempListPath = tempVersionPath;
    std::function<void()> job1 = [haveLocal, localJson, localPath, tempListPath] {
        if (haveLocal) UpdateFiles::WriteText(localPath, localJson);
        std::error_code ec;
        fs::remove(tempListPath, ec);
    };
    co_await RunJob(std::move(job1));
    // A failed rewrite is only logged and the restart goes on with the list that is on disk.
    if (_job->error()) Debugger::LogError("local bundle list not rewritten: {0}", localPath);
    updateInfo->state = State::Runnable;
    co_await Reinvoke();
}

void AssetUpdater::SetEnded() {
    updateInfo->state = State::Ended;
    if (gameObject()) Engine::Runtime::Current().Destroy(gameObject());
}

// An empty file named after the app version marks the data folder as belonging to it. If app
// version 1.2.0 finds no file called 1.2.0, the whole folder is wiped, including the version file,
// so CheckAssetVersion then reads the local version as 0.0.0.
Engine::Routine AssetUpdater::CheckNewPackage() {
    const std::string marker = dataPath + "/" + Engine::Application::version();
    std::error_code ec;
    if (!fs::exists(marker, ec)) {
        fs::remove_all(dataPath, ec);
        fs::create_directories(dataPath, ec);
        std::ofstream(marker).flush();
    }
    co_return;
}

// Finds out the package kind and both versions, then sets the next state itself, which is why
// Reinvoke assigns none after this step.
Engine::Routine AssetUpdater::CheckAssetVersion() {
    // The number carries two flags: 0 is split only, 1 is all-package only, 2 is both. Text that
    // is not a number becomes -1, which sets neither.
    auto parseKind = [this](const std::string& text) {
        int k = -1;
        try {
            k = std::stoi(text);
        } catch (const std::exception&) {
            k = -1;
        }
        isAllPackage = k > 0;
        isSplitPackage = k == 0 || k == 2;
    };
    // The copy in the data folder, written by WriteAssetVersion, takes precedence over the one
    // shipped with the app.
    if (auto text = UpdateFiles::ReadText(dataPath + "/IsAllPackage")) {
        parseKind(*text);
    } else {
        auto load = LoadBuiltIn(streamingPath + "/IsAllPackage");
        WaitUntil until5{[load] { return load->isDone(); }};
        co_await until5;
        if (load->isNetworkError() || load->isHttpError()) {
            isAllPackage = isSplitPackage = false;
        } else {
            parseKind(load->text());
        }
    }
    UpdateFiles::isSplitPackage() = isSplitPackage;
    // Outside a split package the record is emptied, so entries from an earlier run cannot
    // influence the diff.
    localSplitFlagList = isSplitPackage ? UpdateFiles::ReadSplitRecord(localSplitFlagPath)
                                        : std::vector<std::string>();
    const std::string appVersion = Engine::Application::version();
    Debugger::Log("isAllPackage: {0}, isSplitPackage: {1}, appVersion: {2}", isAllPackage,
                  isSplitPackage, appVersion);
    // This version ends the update before any remote version is asked for, and is itself reported
    // as the asset version.
    if (appVersion == "-1.-1.-1") {
        Debugger::Log("测试版本，不进行资源更新");
        UpdateFiles::version() = appVersion;
        updateInfo->state = State::Ended;
        co_return;
    }
    // A missing version file is read as 0.0.0, the value NeedUpdate takes for a fresh install.
    const std::string local = UpdateFiles::ReadText(dataPath + "/version").value_or("0.0.0");
    UpdateFiles::version() = local;
    if (services().setVersionTip) services().setVersionTip(local);
    assetVersion = services().remotePatchVersion ? services().remotePatchVersion() : std::string();
    Debugger::Log("版本号: local: {0}, remote: {1}", local, assetVersion);
    // No remote version ends the update without an error, so the game carries on with the assets
    // it has.
    if (assetVersion.empty()) {
        Debugger::Log("remote ver 为空, {0}, {1}", request ? request->url() : std::string(),
                      request ? request->responseCode() : 0);
        updateInfo->state = State::Ended;
        co_return;
    }
    switch (NeedUpdate(local, assetVersion)) {
        case AppState::AppUpdate:
            updateInfo->state = State::NeedAppUpdate;
            break;
        case AppState::Normal:
            updateInfo->state = State::Ended;
            break;
        case AppState::ZipUpdate:
            // An all-package install already has a set of assets to compare with, so it takes the
            // bundle-by-bundle path even at 0.0.0; any other fresh install gets the patch package.
            updateInfo->state = isAllPackage ? State::UpdateAssetList : State::GetZipSize;
            break;
        case AppState::AssetUpdate:
            updateInfo->state = State::UpdateAssetList;
            break;
    }
}

// Stores the asset list under a fixed local name although the remote name carries the patch tag,
// so readers need not know the version.
Engine::Routine AssetUpdater::UpdateAssetList() {
    const std::string name = "asset_list_" + UpdateFiles::PatchTag(assetVersion) + ".json";
    Debugger::Log("{0}", url + "/asset_bundle/" + name);
    co_await Fetch(name);
    if (UpdateErrors::FromRequest(*request) != UpdateError::None) {
        FailStepFromRequest("asset_list.json");
        co_return;
    }
    try {
        UpdateFiles::WriteText(dataPath + "/asset_list.json", request->data());
    } catch (const std::exception& e) {
        FailStep(
            UpdateFiles::IsDiskFull(e) ? UpdateError::DiskNotEnough : UpdateError::UnknownError,
            "asset_list.json");
        co_return;
    }
    Debugger::Log("UpdateAssetList Finish");
    request->Dispose();
    request.reset();
}

std::string AssetUpdater::ListPublicKey() {
    if (!services().listPublicKeyPem.empty()) return services().listPublicKeyPem;
    return Settings::GetString("bundle_list_public_key");
}

// Checks the raw list text, so it must be given exactly the bytes that were downloaded and not a
// parsed and rewritten form. Any failure, from an unreadable key to a wrong signature, returns
// false.
bool AssetUpdater::VerifyListSignature(const std::string& listText, const std::string& sigText) {
    const std::string pem = ListPublicKey();
    BIO* bio = BIO_new_mem_buf(pem.data(), int(pem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    if (!key) {
        Debugger::LogError("bundle list public key cannot be read");
        return false;
    }
    // The signature file holds the 64 signature bytes as hexadecimal text.
    std::string sig;
    // Two digits make one byte: "4f" gives 4 * 16 + 15 = 79. Decoding stops at the first pair with
    // a character that is not a hex digit, and a single trailing character such as a newline is
    // ignored.
    for (size_t i = 0; i + 1 < sigText.size(); i += 2) {
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        int hi = hex(sigText[i]), lo = hex(sigText[i + 1]);
        if (hi < 0 || lo < 0) break;
        sig.push_back(char(hi * 16 + lo));
    }
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The null digest argument is for key types such as Ed25519 that hash the message themselves.
    // They accept only the one-shot EVP_DigestVerify, not a series of updates.
    bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
              EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                               reinterpret_cast<const unsigned char*>(listText.data()),
                               listText.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

// Fetches, checks and parses the list that drives the rest of the update. remoteABList is assigned
// only at the very end, so a refused list leaves the previous one untouched.
Engine::Routine AssetUpdater::LoadRemoteABListFile() {
    Debugger::Log("LoadRemoteVersionFile");
    const std::string name = "asset_bundle_list_" + UpdateFiles::PatchTag(assetVersion) + ".json";
    co_await Fetch(name);
    if (UpdateErrors::FromRequest(*request) != UpdateError::None) {
        FailStepFromRequest(name);
        co_return;
    }
    // Copied now because fetching the signature replaces the request that holds this text.
    const std::string text = request->text();
    const std::string key = ListPublicKey();
    if (!key.empty()) {
        co_await Fetch(name + ".sig");
        const bool signedOk = UpdateErrors::FromRequest(*request) == UpdateError::None &&
                              VerifyListSignature(text, request->text());
        if (!signedOk) {
            Debugger::LogError("bundle list signature missing or wrong: {0}", name);
            FailStep(UpdateError::Md5Error, name);
            co_return;
        }
    }
    // Shared between the coroutine and the job, so the result slot still exists if a pause stops
    // the coroutine while the job is running.
    auto parsed = std::make_shared<std::optional<ABList>>();
    std::function<void()> job2 = [parsed, text] { *parsed = ABList::FromJson(text); };
    co_await RunJob(std::move(job2));
    request->Dispose();
    request.reset();
    std::string bad;
    // An empty optional means the text did not parse. The names are checked as well because later
    // steps append them to the data and temp folders to build paths that are written and deleted.
    if (!*parsed || !UpdateFiles::ListNamesAreSafe(**parsed, &bad)) {
        Debugger::LogError("remote bundle list {0} refused{1}", name,
                           bad.empty() ? "" : ": " + bad);
        FailStep(UpdateError::UnknownError, name);
        co_return;
    }
    remoteABList = std::move(**parsed);
}

Engine::Routine AssetUpdater::LoadLocalABListFile() {
    Debugger::Log("AssetUpdater LoadLocalVersionFile start");
    UpdateError error = UpdateError::None;
    co_await UpdateSteps::LoadLocalList(
        _job, localVersionPath, streamingPath + "/" + ABList::kABListFileName, localABList, error);
    if (error != UpdateError::None) {
        FailStep(error, ABList::kABListFileName);
        co_return;
    }
    Debugger::Log("AssetUpdater LoadLocalVersionFile end");
    co_await NextFrame{};
}

Engine::Routine AssetUpdater::LoadTempABListFile() {
    Debugger::Log("LoadTempVersionFile");
    co_await UpdateSteps::LoadTempList(_job, tempVersionPath, tempPath, tempABList);
}

// Saves the manifest for this patch version as asset_bundle in the data folder, before the diff is
// made.
Engine::Routine AssetUpdater::UpdateManifest() {
    const std::string name = "asset_bundle_" + UpdateFiles::PatchTag(assetVersion);
    Debugger::Log("UpdateManifest:{0}", url + "/asset_bundle/" + name);
    co_await Fetch(name);
    if (UpdateErrors::FromRequest(*request) != UpdateError::None) {
        FailStepFromRequest("asset_bundle");
        co_return;
    }
    try {
        UpdateFiles::WriteText(dataPath + "/asset_bundle", request->data());
    } catch (const std::exception& e) {
        FailStep(
            UpdateFiles::IsDiskFull(e) ? UpdateError::DiskNotEnough : UpdateError::UnknownError,
            "asset_bundle");
        co_return;
    }
    Debugger::Log("UpdateManifest finish");
    request->Dispose();
    request.reset();
}

// Works out which bundles to download by comparing the remote list with the local list and the
// split record. It works on copies in a background job, and the members are replaced only when the
// job has succeeded.
Engine::Routine AssetUpdater::GenNeedUpdateList() {
    Debugger::Log("GenNeedUpdateList and isSplitPackage is:{0}", isSplitPackage);
    splitList.clear();
    needDownloadSplitList.clear();
    struct Work {
        ABList local, remote, temp;
        std::vector<std::string> record, split, needSplit;
        std::deque<std::string> need;
    };
    // The job touches only this block and its captured strings, never the component, so it can run
    // to its end even if the coroutine is stopped.
    auto w = std::make_shared<Work>();
    w->local = localABList;
    w->remote = remoteABList;
    w->temp = tempABList;
    w->record = localSplitFlagList;
    const bool split = isSplitPackage;
    const std::string data = dataPath, temp = tempPath;
    try {
        std::function<void()> job6 = [w, split, data, temp] {
            std::error_code ec;
            for (auto it = w->local.files.begin(); it != w->local.files.end();) {
                // An entry that the remote list no longer has is dropped together with its file.
                // If the file is not on disk, the entry stays in the list.
                if (!w->remote.files.count(it->first) && fs::exists(data + "/" + it->first, ec)) {
                    fs::remove(data + "/" + it->first, ec);
                    it = w->local.files.erase(it);
                } else {
                    ++it;
                }
            }
            for (auto it = w->temp.files.begin(); it != w->temp.files.end();) {
                if (!w->remote.files.count(it->first) && fs::exists(temp + "/" + it->first, ec)) {
                    fs::remove(temp + "/" + it->first, ec);
                    it = w->temp.files.erase(it);
                } else {
                    ++it;
                }
            }
            for (const auto& [path, info] : w->remote.files) w->need.push_back(path);
            if (split) {
                // Sorts flagged bundles by the record, which mixes bundle paths, flags and flags
                // with "_finish" added. A bundle whose own path is recorded is treated like an
                // ordinary one. If its flag is recorded it goes to needSplit, otherwise to split,
                // meaning it can wait.
                for (const auto& p : w->need) {
                    const std::string& f = w->remote.files.at(p).flag;
                    if (f.empty() || Contains(w->record, p)) continue;
                    if (Contains(w->record, f)) {
                        // Added once per flag, however many bundles share it.
                        if (!Contains(w->record, f + "_finish")) w->record.push_back(f + "_finish");
                        w->needSplit.push_back(p);
                    } else {
                        w->split.push_back(p);
                    }
                }
            }
            std::deque<std::string> kept;
            for (const auto& p : w->need) {
                auto local = w->local.files.find(p);
                // Only a bundle with a local entry can be dropped. One in split is dropped even if
                // its md5 differs; one in needSplit is kept even if the md5 is equal; for the rest
                // equal md5 values decide. With no local entry, a bundle is downloaded in every
                // case.
                bool drop = local != w->local.files.end() &&
                            (Contains(w->split, p) ||
                             (local->second.strmd5 == w->remote.files.at(p).strmd5 &&
                              !Contains(w->needSplit, p)));
                if (!drop) kept.push_back(p);
            }
            w->need = std::move(kept);
            ABList needList;
            needList.platform = w->remote.platform;
            for (const auto& p : w->need) needList.files[p] = w->remote.files.at(p);
            UpdateFiles::WriteText(data + "/need_update.json", needList.ToJson());
        };
        co_await RunJob(std::move(job6));
        // Errors inside the job are stored there and not thrown across the await, so they are
        // raised again here to reach the catch below.
        UpdateSteps::RethrowJobError(_job);
    } catch (const std::exception& e) {
        // The diff is lost; the step reports it instead of leaving the run without a way on.
        FailStep(UpdateErrors::FromException(e), "need_update.json");
        co_return;
    }
    // Members are replaced together, after the last point of failure, so the lists, the record and
    // the queue always describe the same diff.
    localABList = std::move(w->local);
    tempABList = std::move(w->temp);
    localSplitFlagList = std::move(w->record);
    splitList = std::move(w->split);
    needDownloadSplitList = std::move(w->needSplit);
    bundleNeedUpdate = std::move(w->need);
    Debugger::Log("{0} {1} {2}", int64_t(bundleNeedUpdate.size()), Join(splitList),
                  Join(needDownloadSplitList));
}

// Resets all counters, because after a pause the diff is made anew and the totals then cover only
// what is left.
Engine::Routine AssetUpdater::CalculateInfo() {
    Debugger::Log("CalculateInfo");
    updateInfo->bundleSizeUpdated = 0;
    updateInfo->_totalSizeUpdateShow = 0;
    updateInfo->totalSizeUpdated = 0;
    updateInfo->numBundleUpdated = 0;
    updateInfo->totalSize = 0;
    updateInfo->numBundle = int32_t(bundleNeedUpdate.size());
    int64_t total = 0;
    // The names in the queue were taken from remoteABList, so at() finds each of them as long as
    // that list is not replaced in between.
    for (const auto& p : bundleNeedUpdate) total += remoteABList.files.at(p).size;
    updateInfo->totalSize = total;
    if (CheckDiskFreeSize(total)) FailStep(UpdateError::DiskNotEnough, "");
    co_return;
}

// Drives the workers once per frame until the queue is empty and none is running, then makes the
// remote list the new local one.
Engine::Routine AssetUpdater::UpdateAssets() {
    {
        ABList need;
        for (const auto& p : bundleNeedUpdate) need.files[p] = remoteABList.files.at(p);
        Debugger::Log("UpdateAssets: {0}", need.ToJson());
    }
    for (;;) {
        bool running = false;
        for (auto& t : threads) running |= t && !t->isDone;
        // Both conditions are needed: a running worker may still fail and put its bundle back
        // through Requeue, after which the queue is no longer empty.
        if (bundleNeedUpdate.empty() && !running) {
            Debugger::Log("资源更新完成");
            const std::string remoteJson = remoteABList.ToJson();
            const std::string recordJson = UpdateFiles::SplitRecordJson(localSplitFlagList);
            const std::string localPath = localVersionPath, splitPath = localSplitFlagPath,
                              tempListPath = tempVersionPath;
            try {
                // Captures copies of the paths and texts, so the job does not depend on the
                // component. The temp list goes last, once the new local list is written, since it
                // is only needed while bundles are unfinished.
                std::function<void()> job7 = [=] {
                    UpdateFiles::WriteText(localPath, remoteJson);
                    UpdateFiles::WriteText(splitPath, recordJson);
                    std::error_code ec;
                    fs::remove(tempListPath, ec);
                };
                co_await RunJob(std::move(job7));
                UpdateSteps::RethrowJobError(_job);
            } catch (const std::exception& e) {
                FailStep(UpdateFiles::IsDiskFull(e) ? UpdateError::DiskNotEnough
                                                    : UpdateError::UnknownError,
                         ABList::kABListFileName);
                co_return;
            }
            localABList = remoteABList;
            Debugger::Log("ABList 文件写入完成");
            co_return;
        }
        updateInfo->bundleSizeUpdated = 0;
        // The loop keeps yielding a frame at a time while paused and neither steps the workers nor
        // touches the queue.
        if (updateInfo->isPause) {
            Debugger::Log("UpdateInfo.isPause = true");
            co_await NextFrame{};
            continue;
        }
        int64_t frameSum = 0;
        const bool ok =
            UpdateSteps::StepWorkers(threads, bundleNeedUpdate, this, ThreadLimit,
                                     updateInfo->error, updateInfo->bundleSizeUpdated, frameSum);
        // The error value was already stored through the reference passed in, so only the flag is
        // raised here; FailStep would overwrite the name.
        if (!ok) {
            isError = true;
            co_return;
        }
        updateInfo->downloadSpeed = frameSum;
        co_await NextFrame{};
    }
}

// Compares the md5 of installed files with the local list on the thread pool. Differences are
// collected and logged but do not fail the step, and a listed file that is absent is passed over.
Engine::Routine AssetUpdater::CheckAssets() {
    Debugger::Log("CheckAssets");
    updateInfo->totalSize = 0;
    updateInfo->totalSizeUpdated = 0;
    // Read again from disk, because the unpacked package or the finished download may have
    // replaced the list since it was last loaded.
    co_await LoadLocalABListFile();
    if (isError) co_return;
    const double start = Now();
    // Owned jointly by the coroutine and all queued tasks, since tasks may still be running after
    // a pause has stopped the coroutine.
    struct Shared {
        std::mutex lock;
        std::vector<std::string> messages;
        std::atomic<int64_t> finished{0};
    };
    auto shared = std::make_shared<Shared>();
    const int64_t total = int64_t(localABList.files.size());
    updateInfo->totalSize = total;
    updateInfo->totalSizeUpdated = 0;
    const std::string data = dataPath;
    for (const auto& [path, info] : localABList.files) {
        ThreadPool::Shared().Queue([shared, data, path = path, md5 = info.strmd5] {
            try {
                const std::string file = data + "/" + path;
                if (fs::exists(file)) {
                    auto digest = UpdateFiles::Md5OfFile(file);
                    if (digest != md5) {
                        std::lock_guard<std::mutex> lock(shared->lock);
                        shared->messages.push_back(Format("文件校验错误: {0}", path));
                    }
                }
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(shared->lock);
                shared->messages.push_back(Format("Exception: {0} {1}", e.what(), "AssetUpdater"));
            }
            // Counted on every way out, including after an exception; one missed count would leave
            // the loop below waiting forever.
            shared->finished.fetch_add(1);
        });
    }
    while (shared->finished.load() < total) {
        updateInfo->totalSizeUpdated = shared->finished.load();
        co_await NextFrame{};
    }
    updateInfo->totalSizeUpdated = total;
    // Read without the lock: each task adds its message before it counts itself as finished, and
    // all have been counted by now.
    if (!shared->messages.empty()) {
        std::string text = Format("isAllPackage: {0}", isAllPackage);
        for (const auto& m : shared->messages) text += "\n" + m;
        Debugger::LogError("{0}", text);
    }
    Debugger::Log("校验文件用时: {0}s", Now() - start);
}

// Makes the update count as done: the next CheckAssetVersion reads the version written here, finds
// it equal to the remote one and ends. The second file turns the install into an all-package one,
// with 2 keeping the split flag.
void AssetUpdater::WriteAssetVersion() {
    Debugger::Log("WriteAssetVersion");
    try {
        UpdateFiles::WriteText(dataPath + "/version", assetVersion);
        UpdateFiles::WriteText(dataPath + "/IsAllPackage", isSplitPackage ? "2" : "1");
    } catch (const std::exception& e) {
        FailStep(
            UpdateFiles::IsDiskFull(e) ? UpdateError::DiskNotEnough : UpdateError::UnknownError,
            "version");
        return;
    }
    // The version in memory changes only after both files are written, so a failure leaves the old
    // one showing.
    UpdateFiles::version() = assetVersion;
    if (services().setVersionTip) services().setVersionTip(assetVersion);
}

// Does nothing for an install that is not split or a path already recorded. A failed write is only
// logged, as the entry stays in memory and is written again when UpdateAssets finishes.
void AssetUpdater::AddDownloadSplitAbFlag(const std::string& path) {
    if (!isSplitPackage || Contains(localSplitFlagList, path)) return;
    localSplitFlagList.push_back(path);
    try {
        UpdateFiles::WriteSplitRecord(localSplitFlagPath, localSplitFlagList);
    } catch (const std::exception& e) {
        Debugger::LogError("cannot write the split record: {0}", e.what());
    }
}

// ---- Patch package -------------------------------------------------------------------------

Engine::Routine AssetUpdater::GetZipSize() {
    const std::string tag = UpdateFiles::PatchTag(assetVersion);
    const std::string sizeName = tag + ".patch.size";
    tempSizeName = dataPath + "/" + sizeName;
    tempZipName = dataPath + "/" + tag + ".patch";
    int64_t recorded = 0;
    if (auto text = UpdateFiles::ReadText(tempSizeName)) {
        try {
            recorded = std::stoll(*text);
        } catch (const std::exception&) {
            recorded = 0;  // an unreadable count: trust only the file itself
        }
    }
    // The count can never exceed what the package file really holds (a crash between the append
    // and the count, or a failed append): keep the smaller and cut the file to it.
    std::error_code ec;
    const int64_t onDisk =
        fs::exists(tempZipName, ec) ? int64_t(fs::file_size(tempZipName, ec)) : 0;
    // With 100 recorded and 150 on disk, the count is 100 and the file is cut to 100; with 150
    // recorded and 100 on disk, the count is 100 and the file is left alone. The lower bound of 0
    // covers a failed file_size, which comes out as -1.
    downloadCount = std::max<int64_t>(0, std::min(recorded, onDisk));
    if (onDisk != downloadCount) fs::resize_file(tempZipName, uintmax_t(downloadCount), ec);
    co_await Fetch(sizeName);
    if (UpdateErrors::FromRequest(*request) != UpdateError::None) {
        FailStepFromRequest(sizeName);
        co_return;
    }
    try {
        size_t used = 0;
        const std::string text = request->text();
        zipSize = std::stoll(text, &used);
        if (zipSize < 0) throw std::invalid_argument("negative size");
    } catch (const std::exception&) {
        Debugger::LogError("package size is not a number: {0}", sizeName);
        FailStep(UpdateError::UnknownError, sizeName);
        co_return;
    }
    if (downloadCount > zipSize) {
        // Bytes of another package under the same name: start over.
        fs::resize_file(tempZipName, 0, ec);
        downloadCount = 0;
    }
    // Only the remainder is shown and checked against the disk, since the bytes already held take
    // up their space now.
    updateInfo->totalSize = zipSize - downloadCount;
    Debugger::Log("zip大小:{0}, 剩余大小:{1}", zipSize, zipSize - downloadCount);
    if (CheckDiskFreeSize(zipSize - downloadCount)) FailStep(UpdateError::DiskNotEnough, "");
}

// Appends what the current request has received to the package file and records the new count.
// UpdateZip calls it after each part, and OnApplicationPause calls it in the middle of one, so an
// unfinished request is aborted first and its partial body is kept. May throw when writing fails.
void AssetUpdater::SavePackagePart() {
    if (!request) return;
    if (!request->isDone()) request->Abort();
    const int64_t code = request->responseCode();
    std::string body = request->TakeData();
    std::error_code ec;
    if (code == 206) {
        const std::string range = request->GetResponseHeader("Content-Range");
        int64_t first = -1;
        try {
            // A header of "bytes 52428801-104857600/200000000" yields 52428801, because stoll
            // stops at the dash. Data that starts anywhere else would leave a gap or an overlap
            // when appended.
            if (range.rfind("bytes ", 0) == 0) first = std::stoll(range.substr(6));
        } catch (const std::exception&) {
            first = -1;
        }
        if (first != downloadCount) body.clear();  // not the part we asked for
    } else if (code == 200) {
        // The whole package instead of a part: it replaces what is held.
        fs::resize_file(tempZipName, 0, ec);
        downloadCount = 0;
    } else {
        body.clear();  // an error page is not package data
    }
    if (!body.empty()) {
        std::ofstream out(tempZipName, std::ios::binary | std::ios::app);
        out.write(body.data(), std::streamsize(body.size()));
        out.flush();
        if (!out) {
            // Count only what is surely on disk.
            out.close();
            // Cuts off whatever part of the failed write got through, so that the file again
            // matches downloadCount.
            fs::resize_file(tempZipName, uintmax_t(downloadCount), ec);
            throw std::runtime_error("No space left on device: " + tempZipName);
        }
        out.close();
        downloadCount += int64_t(body.size());
    }
    updateInfo->totalSizeUpdated = downloadCount;
    // Written after the data has been flushed. If the program stops between the two, the recorded
    // count is too low rather than too high, and GetZipSize cuts the file back to it.
    UpdateFiles::WriteText(tempSizeName, std::to_string(downloadCount));
}

// Downloads the package in ranges until downloadCount reaches zipSize. After a pause it is entered
// directly, without GetZipSize, and goes on from the counts still held in the members.
Engine::Routine AssetUpdater::UpdateZip() {
    const std::string tag = UpdateFiles::PatchTag(assetVersion);
    const std::string zipName = tag + ".patch";
    tempZipName = dataPath + "/" + zipName;
    tempSizeName = dataPath + "/" + zipName + ".size";
    std::error_code ec;
    fs::create_directories(fs::path(tempZipName).parent_path(), ec);
    updateInfo->totalSize = zipSize;
    updateInfo->totalSizeUpdated = downloadCount;
    Debugger::Log("zip文件路径: {0}", tempZipName);
    downloadTime = Now();
    auto patchEvent = [](const std::string& name, const std::string& sep,
                         const std::string& value) {
        Debugger::Log("LogPatchEvent eventName: {0}{1}{2}", name, sep, value);
        if (services().logPatchEvent) services().logPatchEvent(name, value);
    };
    patchEvent(downloadCount <= 0 ? "patch_start" : "patch_resume",
               ", downloadTime: ", Format("{0}", downloadTime));
    updateInfo->numBundle = 1;
    int stalls = 0;
    for (;;) {
        // Tested before the first request, so a package that is already complete, or of size 0,
        // causes no download.
        if (downloadCount >= zipSize) {
            updateInfo->totalSizeUpdated = downloadCount;
            co_await NextFrame{};
            Debugger::Log("下载zip完成, 文件大小{0}", int64_t(fs::file_size(tempZipName, ec)));
            co_return;
        }
        while (updateInfo->isPause) co_await NextFrame{};
        // The end is the next multiple of partSize and is inclusive. From 0 the request is
        // 0-52428800, which is 52428801 bytes; the next is 52428801-104857600. After an
        // interruption at 60000000 the end is again 104857600, so requests return to the same
        // boundaries.
        const int64_t last = downloadCount - downloadCount % partSize + partSize;
        co_await Fetch(zipName,
                       "bytes=" + std::to_string(downloadCount) + "-" + std::to_string(last));
        const int64_t before = downloadCount;
        UpdateError code = UpdateErrors::FromRequest(*request);
        try {
            SavePackagePart();
        } catch (const std::exception& e) {
            FailStep(
                UpdateFiles::IsDiskFull(e) ? UpdateError::DiskNotEnough : UpdateError::UnknownError,
                zipName);
            co_return;
        }
        if (downloadCount < zipSize)
            patchEvent("dlevent" + std::to_string(downloadCount / partSize * logEventDelta),
                       ", timeInterval: ", Format("{0}", Now() - downloadTime));
        // Checked after saving, so the bytes that arrived before a broken connection are kept for
        // the next try. A range refusal is let through to the stall handling below.
        if (code != UpdateError::None && code != UpdateError::RangeNotSatisfiable) {
            FailStep(code, zipName);
            co_return;
        }
        if (downloadCount == before) {
            // The server gave nothing usable (a 416, an empty or misplaced part): never loop.
            if (++stalls >= 2) {
                Debugger::LogError("package download makes no progress: {0}", zipName);
                FailStep(UpdateError::UnknownError, zipName);
                co_return;
            }
            // The first stall throws away the held bytes and starts from 0, in case they do not
            // fit the package on the server. The counter is not reset by later progress, so a
            // second stall at any point fails the step.
            fs::resize_file(tempZipName, 0, ec);
            downloadCount = 0;
            UpdateFiles::WriteText(tempSizeName, "0");
        }
        if (request) request->Dispose();
        request.reset();
    }
}

// Unpacks the package into the data folder in the background and copies its counters into
// UpdateInfo each frame.
Engine::Routine AssetUpdater::UnZip() {
    updateInfo->totalSize = 0;
    updateInfo->totalSizeUpdated = 0;
    const double start = Now();
    if (CheckDiskFreeSize(zipSize)) {
        updateInfo->totalSize = zipSize;
        FailStep(UpdateError::DiskNotEnough, "");
        co_return;
    }
    if (tempZipName.empty()) {
        const std::string tag = UpdateFiles::PatchTag(assetVersion);
        tempZipName = dataPath + "/" + tag + ".patch";
        tempSizeName = tempZipName + ".size";
    }
    _unzip = std::make_shared<ZipProgressHolder>();
    auto progress = ZipFile::UnZip(dataPath, tempZipName);
    _unzip->progress = progress;
    while (!progress->isDone.load()) {
        updateInfo->totalSize = progress->fileCount.load();
        updateInfo->totalSizeUpdated = progress->filesWritten.load();
        co_await NextFrame{};
    }
    updateInfo->totalSize = progress->fileCount.load();
    updateInfo->totalSizeUpdated = progress->filesWritten.load();
    std::string error;
    {
        // The text is shared with the unpacking side, unlike the atomic counters, so it is copied
        // under the lock.
        std::lock_guard<std::mutex> lock(progress->mutex);
        error = progress->error;
    }
    if (!error.empty()) {
        // A package that cannot be unpacked is deleted, so the retry fetches it again.
        Debugger::LogError("unpack failed: {0}", error);
        std::error_code ec;
        fs::remove(tempZipName, ec);
        fs::remove(tempSizeName, ec);
        UpdateError code = UpdateError::UnknownError;
        // The kind of failure is recognised by its text: "No space left" anywhere means a full
        // disk, and "digest" at the very start means a checksum error. Changing the messages in
        // ZipFile changes the codes reported here.
        if (error.find("No space left") != std::string::npos) code = UpdateError::DiskNotEnough;
        if (error.rfind("digest", 0) == 0) code = UpdateError::Md5Error;
        FailStep(code, fs::path(tempZipName).filename().string());
        co_return;
    }
    Debugger::Log("{0}", int64_t(progress->filesWritten.load()));
    Debugger::Log("解压用时: {0}s", Now() - start);
}

// ---- Pause ---------------------------------------------------------------------------------

void AssetUpdater::OnApplicationPause(bool pause) {
    Debugger::Log("OnApplicationPause: {0}", pause);
    if (pause) {
        updateInfo->isPause = true;
        if (updateInfo->state == State::NeedZipUpdate && request && !request->isDone()) {
            try {
                // Keeps the part received so far, so the next range starts behind it. A failed
                // save is logged only, because the pause has to be completed either way.
                SavePackagePart();
            } catch (const std::exception& e) {
                Debugger::LogError("{0}", e.what());
            }
            request->Dispose();
            request.reset();
        } else if (updateInfo->state == State::Updating) {
            // Workers are aborted before the lists are written, and the names they were working on
            // may already have left the queue.
            for (auto& t : threads)
                if (t && !t->isDone) t->Abort();
            threads.clear();
            try {
                // The temp list tells which partial downloads belong to which md5, and the local
                // list holds the bundles installed so far, so both survive if the app is closed
                // while paused.
                UpdateFiles::WriteText(tempVersionPath, tempABList.ToJson());
                UpdateFiles::WriteText(localVersionPath, localABList.ToJson());
            } catch (const std::exception& e) {
                Debugger::LogError("{0}", e.what());
            }
            // Going back to the diff rebuilds the queue from the lists, including bundles whose
            // workers were aborted, and leaves out those already installed.
            updateInfo->state = State::GenNeedUpdateList;
        }
        // Last, so that the code above still sees the request and workers as the stopped step left
        // them.
        StopAllCoroutines();
    } else {
        updateInfo->isPause = false;
        if (_started) StartCoroutine(Reinvoke());
    }
}

// Quitting saves the same data as a pause, so the next start can continue from it.
void AssetUpdater::OnApplicationQuit() {
    OnApplicationPause(true);
}

// ---- Worker host ---------------------------------------------------------------------------

const ABFileInfo* AssetUpdater::SourceEntry(const std::string& name) {
    auto it = remoteABList.files.find(name);
    return it == remoteABList.files.end() ? nullptr : &it->second;
}

// A partial file may be continued only if it was begun for the same md5; after a newer patch the
// name can be the same while the content differs.
bool AssetUpdater::TempDataBelongsTo(const std::string& name, const std::string& md5) {
    auto it = tempABList.files.find(name);
    return it != tempABList.files.end() && it->second.strmd5 == md5;
}

// A null entry removes the record; otherwise the entry is copied, so the caller keeps ownership.
void AssetUpdater::SetTempEntry(const std::string& name, const ABFileInfo* entry) {
    if (entry)
        tempABList.files[name] = *entry;
    else
        tempABList.files.erase(name);
}

// Goes to the back of the queue, so the other waiting bundles get their turn first.
void AssetUpdater::Requeue(const std::string& name) {
    bundleNeedUpdate.push_back(name);
}

// Stores the error without raising isError; UpdateAssets does that when StepWorkers reports
// failure.
void AssetUpdater::SetError(const std::string& name, UpdateError error) {
    updateInfo->errorName = name;
    updateInfo->error = error;
}

void AssetUpdater::OnInstalled(const std::string& name, int64_t length) {
    auto it = remoteABList.files.find(name);
    // Copying the remote entry makes both md5 values equal, so a diff made after a pause no longer
    // asks for this bundle.
    if (it != remoteABList.files.end()) localABList.files[name] = it->second;
    updateInfo->totalSizeUpdated += length;
    updateInfo->numBundleUpdated += 1;
    // Recording the path of a flagged bundle makes later diffs treat it like an ordinary one,
    // compared by md5 alone.
    if (it != remoteABList.files.end() && !it->second.flag.empty()) AddDownloadSplitAbFlag(name);
}

}  // namespace Kiv
