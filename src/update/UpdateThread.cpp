/*
 * Downloads, checks and installs one bundle per worker. Init builds the paths and calls Reset,
 * which starts a request or reuses saved bytes; OnUpdate then polls it, and Install hands the
 * finished bytes to the thread pool. An interrupted download is saved as a temp file with a
 * matching entry at the host, from which a later Reset can resume. The outcome goes to the host
 * through OnInstalled, or through Requeue and SetError, and isDone marks the worker as finished.
 * Outside the install job, the work runs on the thread that calls OnUpdate.
 */
#include "update/UpdateThread.h"

#include <atomic>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/web/WebRequest.h"
#include "update/UpdateFiles.h"
#include "util/Debugger.h"
#include "util/ThreadPool.h"

namespace Kiv {

namespace fs = std::filesystem;

// Shared by all workers and read in Init, so they must be set before the first worker is
// initialised; later changes do not reach names already built.
std::string UpdateThreadBase::tempPath;
std::string UpdateThreadBase::remotePath;
std::string UpdateThreadBase::targetPath;

// Shared between the worker and the pool thread. The pool thread fills in digestOk and writeError
// and sets done last; the worker reads them only after seeing done. A size of -1 equals no byte
// count, so a bundle without a source entry fails the check.
struct UpdateThreadEngineRequest::InstallJob {
    std::string bytes, md5, target;
    int64_t size = -1;
    std::atomic<bool> done{false};
    bool digestOk = false;
    std::string writeError;
};

void UpdateThreadBase::Init(UpdateThreadHost* host, const std::string& bundleName) {
    _host = host;
    name = bundleName;
    const ABFileInfo* entry = host->SourceEntry(name);
    md5 = entry ? entry->strmd5 : std::string();
    timeoutCount = 0;
    tempFileName = tempPath + "/" + name;
    // The digest is part of the remote name: bundle ui/a with md5 ab12 is fetched as
    // asset_bundle/ui/a.ab12 below remotePath.
    remoteFileName = remotePath + "/asset_bundle/" + name + "." + md5;
    targetFileName = targetPath + "/" + name;
    // Has to come last, since Reset uses the names and the digest set above.
    Reset();
}

UpdateThreadEngineRequest::~UpdateThreadEngineRequest() {
    // An install still running is not waited for: the queued job holds its own reference and can
    // finish without the worker.
    if (request) request->Dispose();
}

void UpdateThreadEngineRequest::Reset() {
    request = Engine::WebRequest::Get(remoteFileName);
    _ranged = false;
    _rangeStart = 0;
    const ABFileInfo* entry = _host->SourceEntry(name);
    const int64_t size = entry ? entry->size : -1;
    std::error_code ec;
    // Saved bytes are reused only if the host ties them to this digest; otherwise parts of two
    // different bundles could be joined.
    bool resumable = fs::is_regular_file(tempFileName, ec) && _host->TempDataBelongsTo(name, md5);
    if (resumable) {
        byteDownload = Engine::ReadFileBytes(tempFileName).value_or(std::string());
        // For a listed size of 1000: 1000 saved bytes skip the request and go to the digest check,
        // 1200 are dropped and fetched whole, 400 ask for "bytes=400-", and an empty file leads to
        // a plain request.
        if (int64_t(byteDownload.size()) == size) {
            request.reset();
            isDone = false;
            Install();
            return;
        }
        if (int64_t(byteDownload.size()) > size) {
            RemoveTempData();
            byteDownload.clear();
        } else if (!byteDownload.empty()) {
            _ranged = true;
            _rangeStart = byteDownload.size();
            request->SetRequestHeader("Range", "bytes=" + std::to_string(_rangeStart) + "-");
        }
    } else {
        RemoveTempData();
        byteDownload.clear();
    }
    isDone = false;
    preFrameBytes = 0;
    // Restarts the stall clock, so the new request gets the full allowance.
    preFrameTime = _host->Now();
    request->Send();
}

// Moves the response body into byteDownload. With 400 bytes held, "bytes 400-999/1000" parses to
// 400, as stoull stops at the dash, and the body is appended. Codes other than 206 and 200 leave
// the held bytes alone, so an error page does not end up in the bundle.
void UpdateThreadEngineRequest::TakeReceived() {
    if (!request) return;
    const int64_t code = request->responseCode();
    std::string body = request->TakeData();
    if (code == 206) {
        // "bytes a-b/len": only a range that continues the held bytes is bundle data.
        std::string range = request->GetResponseHeader("Content-Range");
        uint64_t first = 0;
        bool ok = range.rfind("bytes ", 0) == 0;
        if (ok) {
            try {
                first = std::stoull(range.substr(6));
            } catch (const std::exception&) {
                ok = false;
            }
        }
        if (ok && _ranged && first == byteDownload.size()) byteDownload += body;
    } else if (code == 200) {
        // A 200 carries the whole file even if a range was asked for, so it replaces the held
        // bytes instead of extending them.
        byteDownload = std::move(body);
    }
}

void UpdateThreadEngineRequest::OnUpdate() {
    if (isDone) return;
    if (_install) {
        perFrameBytes = 0;
        if (_install->done.load(std::memory_order_acquire)) FinishInstall();
        return;
    }
    if (!request) return;
    const uint64_t received = request->downloadedBytes();
    // The min keeps the unsigned subtraction from wrapping: if the count falls from 500 to 300,
    // the gain is 0.
    perFrameBytes = received - std::min(received, preFrameBytes);
    if (request->isDone()) {
        UpdateError code = UpdateErrors::FromRequest(*request);
        if (code == UpdateError::Timeout) {
            OnTimeout();
        } else if (code == UpdateError::None) {
            OnSuccess();
        } else if (code == UpdateError::RangeNotSatisfiable && _ranged && !_wholeRetryDone) {
            // The held bytes do not fit the server's file: start this bundle over, whole.
            _wholeRetryDone = true;
            request->Dispose();
            request.reset();
            RemoveTempData();
            byteDownload.clear();
            Reset();
        } else {
            // Saved before the bundle is requeued, so the next attempt can resume from these
            // bytes.
            SaveTempData();
            _host->Requeue(name);
            _host->SetError(name, code);
            isDone = true;
        }
        return;
    }
    // Any change in the count restarts the stall clock, so a slow download that keeps moving does
    // not time out here.
    if (received != preFrameBytes) {
        preFrameBytes = received;
        preFrameTime = _host->Now();
    }
    if (_host->Now() - preFrameTime >= _host->StallSeconds()) OnTimeout();
}

void UpdateThreadEngineRequest::OnSuccess() {
    // The body must be taken before the request is disposed.
    TakeReceived();
    if (request) request->Dispose();
    request.reset();
    // StepWorkers adds this value every frame, so clearing it takes the bytes out of the in-flight
    // sum; they are reported again through OnInstalled.
    preFrameBytes = 0;
    Install();
}

void UpdateThreadEngineRequest::Install() {
    const ABFileInfo* entry = _host->SourceEntry(name);
    auto job = std::make_shared<InstallJob>();
    job->bytes = std::move(byteDownload);
    byteDownload.clear();
    job->md5 = md5;
    job->size = entry ? entry->size : -1;
    job->target = targetFileName;
    _install = job;
    // The digest and the write of a whole bundle stay off the main thread; the other downloads
    // go on meanwhile.
    ThreadPool::Shared().Queue([job] {
        // The length is compared first, so a bundle of the wrong size skips the digest.
        job->digestOk = int64_t(job->bytes.size()) == job->size &&
                        UpdateFiles::Md5OfBytes(job->bytes) == job->md5;
        if (job->digestOk) Engine::WriteFileAtomic(job->target, job->bytes, &job->writeError);
        // The release store pairs with the acquire load in OnUpdate and must stay last, or the
        // worker could read results that are not yet written.
        job->done.store(true, std::memory_order_release);
    });
}

void UpdateThreadEngineRequest::FinishInstall() {
    // Moving the job out empties _install, so after a Reset OnUpdate polls the new request instead
    // of this finished job.
    auto job = std::move(_install);
    if (!job->digestOk) {
        // Never install bytes that are not the listed bundle: drop them and fetch it whole again
        // once; if it still does not match, the bundle fails with Md5Error.
        Debugger::LogError("文件校验错误: {0}", name);
        RemoveTempData();
        // The first mismatch makes the count 1 and fetches again; the second makes it 2 and fails.
        // The temp data is already gone, so Reset cannot reuse the bad bytes.
        if (++_digestFailures < 2) {
            Reset();
            return;
        }
        Fail(UpdateError::Md5Error);
        return;
    }
    RemoveTempData();
    if (!job->writeError.empty()) {
        Debugger::LogError("cannot write {0}: {1}", targetFileName, job->writeError);
        Fail(job->writeError.find("No space left") != std::string::npos
                 ? UpdateError::DiskNotEnough
                 : UpdateError::UnknownError);
        return;
    }
    isDone = true;
    _host->OnInstalled(name, int64_t(job->bytes.size()));
}

void UpdateThreadEngineRequest::Fail(UpdateError error) {
    _host->Requeue(name);
    _host->SetError(name, error);
    isDone = true;
}

// The count runs over the worker's whole life, as Reset does not clear it. With a StallLimit of 3,
// the first two timeouts save and resume and the third fails.
void UpdateThreadEngineRequest::OnTimeout() {
    SaveTempData();
    timeoutCount += 1;
    if (timeoutCount < _host->StallLimit()) {
        Reset();
        return;
    }
    Fail(UpdateError::CustomTimeout);
}

// Without a request, as during an install, there is nothing to save. Otherwise the request is
// stopped before its body is taken, and the old file and entry are removed before the held bytes
// are written out whole, earlier part included. The entry is set last, once the file exists.
void UpdateThreadEngineRequest::SaveTempData() {
    if (!request) return;
    if (!request->isDone()) request->Abort();
    TakeReceived();
    request->Dispose();
    request.reset();
    RemoveTempData();
    if (byteDownload.empty()) return;
    std::string error;
    if (!Engine::WriteFileAtomic(tempFileName, byteDownload, &error)) {
        // Without the file there is no temp entry either, so the two stay consistent.
        Debugger::LogError("cannot save {0}: {1}", tempFileName, error);
        return;
    }
    _host->SetTempEntry(name, _host->SourceEntry(name));
    Debugger::Log("更新中断：{0}", name);
}

void UpdateThreadEngineRequest::RemoveTempData() {
    std::error_code ec;
    // With the error_code a missing file is no exception, so this can be called whether or not
    // anything was saved.
    fs::remove(tempFileName, ec);
    _host->SetTempEntry(name, nullptr);
}

// Unlike Fail, this sets no error at the host: the bundle is requeued with its partial bytes kept
// where possible.
void UpdateThreadEngineRequest::Abort() {
    SaveTempData();
    _host->Requeue(name);
    isDone = true;
}

}  // namespace Kiv
