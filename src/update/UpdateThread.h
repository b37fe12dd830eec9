#pragma once
// One resumable bundle download: the worker the update's download loop and the split downloader
// step once per frame. It keeps what it received in the temp root so that a later attempt can
// continue with a byte range, and installs the bundle into the download root only once its size
// and digest match the list entry.
#include <cstdint>
#include <memory>
#include <string>

#include "resources/ABFileInfo.h"
#include "update/UpdateError.h"

namespace Engine {
class WebRequest;
}

namespace Kiv {

// What a worker needs of the object that runs it (the updater or the split downloader).
class UpdateThreadHost {
public:
    virtual ~UpdateThreadHost() = default;
    // The entry whose digest and size the download must match (remote list, or local list).
    virtual const ABFileInfo* SourceEntry(const std::string& name) = 0;
    // Whether saved temp data of `name` belongs to the digest `md5` (its temp-list entry).
    virtual bool TempDataBelongsTo(const std::string& name, const std::string& md5) = 0;
    // Sets (entry) or clears (null) the temp-list entry of `name`.
    virtual void SetTempEntry(const std::string& name, const ABFileInfo* entry) = 0;
    // The worker gave up on `name`: it goes back to the end of the queue.
    virtual void Requeue(const std::string& name) = 0;
    virtual void SetError(const std::string& name, UpdateError error) = 0;
    // The bundle is in the download root with `length` bytes.
    virtual void OnInstalled(const std::string& name, int64_t length) = 0;
    // Seconds of real time; the stall detector reads it.
    virtual double Now() = 0;
    // Seconds without progress that count as a stall, and stalls before giving up.
    virtual double StallSeconds() = 0;
    virtual int StallLimit() = 0;
};

class UpdateThreadBase {
public:
    virtual ~UpdateThreadBase() = default;

    // Folders of every worker: temp root, remote root and download root.
    static std::string tempPath, remotePath, targetPath;

    std::string tempFileName, remoteFileName, targetFileName;
    std::string name;
    std::string md5;
    uint64_t preFrameBytes = 0;
    uint64_t perFrameBytes = 0;
    bool isDone = true;
    double preFrameTime = 0;
    int timeoutCount = 0;

    void Init(UpdateThreadHost* host, const std::string& bundleName);
    // True while a downloaded bundle is checked and written on the thread pool: the worker no
    // longer downloads, so another one may start meanwhile.
    virtual bool installing() const { return false; }
    virtual void Reset() = 0;
    virtual void OnUpdate() = 0;
    virtual void Abort() = 0;

protected:
    UpdateThreadHost* _host = nullptr;
    std::string byteDownload;
};

class UpdateThreadEngineRequest : public UpdateThreadBase {
public:
    ~UpdateThreadEngineRequest() override;
    void Reset() override;
    void OnUpdate() override;
    void Abort() override;
    bool installing() const override { return _install != nullptr; }

    void OnSuccess();
    void OnTimeout();
    void SaveTempData();
    void RemoveTempData();

private:
    // Moves the bytes of the current answer into byteDownload: a 206 that starts where the held
    // bytes end is appended, a 200 is the whole file and replaces them, anything else (an error
    // page, a range that starts elsewhere) is dropped.
    void TakeReceived();
    // Checks size and digest and writes the bundle into the download root on the thread pool;
    // the worker is not done until FinishInstall sees the result, but it counts as downloading no
    // more.
    void Install();
    void FinishInstall();
    struct InstallJob;
    std::shared_ptr<InstallJob> _install;
    void Fail(UpdateError error);

    std::shared_ptr<Engine::WebRequest> request;
    uint64_t _rangeStart = 0;  // the held length when the request was sent (0: whole file)
    bool _ranged = false;
    bool _wholeRetryDone = false;  // a 416 on resume falls back to one whole download
    int _digestFailures = 0;
};

}  // namespace Kiv
