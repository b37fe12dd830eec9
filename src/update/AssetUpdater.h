#pragma once
// The hot update: brings the download root in step with the resource server before login. A step
// machine whose state (UpdateInfo::state) names the next step; one routine runs the steps in
// order and stops, with the state left on the failed step, when one fails, so that a retry
// resumes exactly there.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "resources/ABList.h"
#include "update/UpdateInfo.h"
#include "update/UpdateThread.h"

namespace Engine {
class WebRequest;
}

namespace Kiv {

class WaitForActionComplete;

class AssetUpdater : public Engine::Behaviour, private UpdateThreadHost {
public:
    enum class AppState : int32_t { Normal = 0, AppUpdate = 1, AssetUpdate = 2, ZipUpdate = 3 };

    // What the update asks of the rest of the client. Each has a default that reaches the real
    // service; tests replace them.
    struct Services {
        std::function<std::string()> remotePatchVersion;  // the update information's patch version
        std::function<bool()> needUpdateApp;              // the application is below the minimum
        std::function<int64_t()> diskFreeSize;            // free bytes of the download root
        std::function<void(const std::string&)> setVersionTip;  // the login view's version text
        std::function<void()> logPatchComplete;
        std::function<void(const std::string& event, const std::string& value)> logPatchEvent;
        // Public key that signs the bundle lists ("<list>.sig", Ed25519, PEM); empty: the setting
        // "bundle_list_public_key" decides.
        std::string listPublicKeyPem;
    };
    static Services& services();
    // Puts back the defaults that reach the real services.
    static void ResetServices();

    // Tunables (defaults as shipped; tests shrink them).
    static int64_t partSize;   // 52428800 bytes of one package part
    static int logEventDelta;  // 50
    static double Timeout;     // 20 s without progress is a stall
    static int ThreadLimit;    // 3 downloads at once
    static int TimeoutLimit;   // 5 stalls give up

    // Folders, set when the component is created.
    static std::string tempPath, dataPath, streamingPath;
    static std::string localVersionPath, tempVersionPath, localSplitFlagPath;

    // The component on the scene object "AssetUpdater", created on first use.
    static AssetUpdater* Instance();
    static bool HasInstance();

    bool isError = false;
    UpdateInfo* updateInfo = nullptr;
    std::string url;
    std::string assetVersion;
    ABList localABList, remoteABList, tempABList;
    int64_t downloadCount = 0;
    int64_t zipSize = 0;
    std::string tempSizeName, tempZipName;
    std::deque<std::string> bundleNeedUpdate;
    std::vector<std::unique_ptr<UpdateThreadBase>> threads;
    std::shared_ptr<Engine::WebRequest> request;
    bool isAllPackage = false;
    bool isSplitPackage = false;
    std::vector<std::string> splitList, localSplitFlagList, needDownloadSplitList;
    double downloadTime = 0;

    Engine::Routine Invoke(std::string url);
    Engine::Routine Reinvoke();
    Engine::Routine RestartUpdateAssets();
    void SetEnded();
    AppState NeedUpdate(const std::string& appVersion, const std::string& remoteVersion);
    bool CheckDiskFreeSize(int64_t need);
    void AddDownloadSplitAbFlag(const std::string& path);
    void WriteAssetVersion();

    // Starts Invoke as a routine of this component (what the update screen does).
    void BeginInvoke(const std::string& remoteRoot);

    std::string TypeName() const override { return "Kiv.AssetUpdater"; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool pause) override;
    void OnApplicationQuit() override;

private:
    // Steps.
    Engine::Routine CheckNewPackage();
    Engine::Routine CheckAssetVersion();
    Engine::Routine UpdateAssetList();
    Engine::Routine LoadRemoteABListFile();
    Engine::Routine LoadLocalABListFile();
    Engine::Routine LoadTempABListFile();
    Engine::Routine UpdateManifest();
    Engine::Routine GenNeedUpdateList();
    Engine::Routine CalculateInfo();
    Engine::Routine UpdateAssets();
    Engine::Routine CheckAssets();
    Engine::Routine GetZipSize();
    Engine::Routine UpdateZip();
    Engine::Routine UnZip();

    // Fetches remote root + "asset_bundle/" + name into `request` and waits for it.
    Engine::Routine Fetch(std::string name, std::string range = {});
    // Waits for a thread-pool job (one at a time is kept, so a resumed run waits for it).
    Engine::Routine RunJob(std::function<void()> job);
    void FailStep(UpdateError error, const std::string& name);
    void FailStepFromRequest(const std::string& name);
    // Appends the bytes of a finished or aborted package part that really continue the file.
    void SavePackagePart();
    // The key of Services, else the setting "bundle_list_public_key" (PEM); empty: unsigned lists.
    static std::string ListPublicKey();
    bool VerifyListSignature(const std::string& listText, const std::string& sigText);
    void NeedAppUpdateRow();

    // UpdateThreadHost
    const ABFileInfo* SourceEntry(const std::string& name) override;
    bool TempDataBelongsTo(const std::string& name, const std::string& md5) override;
    void SetTempEntry(const std::string& name, const ABFileInfo* entry) override;
    void Requeue(const std::string& name) override;
    void SetError(const std::string& name, UpdateError error) override;
    void OnInstalled(const std::string& name, int64_t length) override;
    double Now() override;
    double StallSeconds() override { return Timeout; }
    int StallLimit() override { return TimeoutLimit; }

    std::shared_ptr<WaitForActionComplete> _job;
    std::shared_ptr<struct ZipProgressHolder> _unzip;
    bool _started = false;
};

}  // namespace Kiv
