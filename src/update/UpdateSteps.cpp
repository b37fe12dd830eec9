/*
 * Implements the awaited list loads and the per-frame worker loop of a download. RunJob puts
 * blocking work on a pool and keeps it in a slot owned by the caller; both loaders use it for file
 * reads and JSON parsing, then check the result back in the routine. LoadLocalList reports failure
 * through its error argument, while LoadTempList falls back to an empty list. StepWorkers is a
 * plain function that advances the running workers and then fills free places from the queue.
 */
#include "update/UpdateSteps.h"

#include <filesystem>

#include "engine/web/WebRequest.h"
#include "update/UpdateFiles.h"
#include "util/Debugger.h"
#include "util/Util.h"
#include "util/WaitForActionComplete.h"

namespace Kiv {

namespace fs = std::filesystem;
using Engine::WaitUntil;

// GCC 12 destroys a lambda written inside a co_await expression twice, so lambdas that own
// something are put in named locals before they are awaited.

Engine::Routine UpdateSteps::RunJob(std::shared_ptr<WaitForActionComplete>& slot,
                                    std::function<void()> job) {
    if (slot) {
        // The copy keeps the earlier job alive while it is awaited, even if the slot is given
        // another one meanwhile.
        auto old = slot;
        WaitUntil oldDone{[old] { return old->isDone(); }};
        co_await oldDone;
    }
    auto wait = std::make_shared<WaitForActionComplete>(std::move(job));
    // Stored before the wait, so that if this routine is stopped here the next run still finds the
    // job and waits for it.
    slot = wait;
    WaitUntil done{[wait] { return wait->isDone(); }};
    co_await done;
}

void UpdateSteps::RethrowJobError(const std::shared_ptr<WaitForActionComplete>& slot) {
    if (slot) slot->RethrowIfFailed();
}

Engine::Routine UpdateSteps::LoadLocalList(std::shared_ptr<WaitForActionComplete>& slot,
                                           std::string localPath, std::string builtInPath,
                                           ABList& out, UpdateError& error) {
    std::string text;
    if (fs::exists(localPath)) {
        // The result is shared with the job, and the path is captured by value, because the job
        // can outlive a routine that is stopped while waiting.
        auto read = std::make_shared<std::string>();
        std::function<void()> job = [read, localPath] {
            *read = UpdateFiles::ReadText(localPath).value_or("");
        };
        co_await RunJob(slot, std::move(job));
        // RunJob does not throw for a failed job, so the slot has to be checked before the text is
        // used.
        if (slot->error()) {
            Debugger::LogError("bundle list cannot be read: {0}", localPath);
            error = UpdateError::UnknownError;
            co_return;
        }
        text = *read;
    } else {
        auto load = Engine::WebRequest::Get(Util::GetStreamAssetWWWPath(builtInPath));
        load->Send();
        WaitUntil loaded{[load] { return load->isDone(); }};
        co_await loaded;
        UpdateError e = UpdateErrors::FromText(load->error());
        if (e != UpdateError::None) {
            error = e;
            co_return;
        }
        text = load->text();
    }
    // Empty text counts as an empty list, not an error; a read that returned nullopt also ends
    // here through value_or.
    if (text.empty()) {
        out = ABList();
        co_return;
    }
    auto parsed = std::make_shared<std::optional<ABList>>();
    std::function<void()> parse = [parsed, text] { *parsed = ABList::FromJson(text); };
    co_await RunJob(slot, std::move(parse));
    std::string bad;
    // A parse job that threw leaves the optional empty, so this test covers it without looking at
    // the slot. It must come first, since the name check dereferences the list.
    if (!*parsed || !UpdateFiles::ListNamesAreSafe(**parsed, &bad)) {
        // A list cut short by a crash, or one naming paths outside the roots: a code, not a hang.
        Debugger::LogError("bundle list cannot be used: {0} {1}", localPath, bad);
        error = UpdateError::UnknownError;
        co_return;
    }
    out = std::move(**parsed);
}

// There is no error argument because losing this list costs just the partial downloads, which can
// be fetched again.
Engine::Routine UpdateSteps::LoadTempList(std::shared_ptr<WaitForActionComplete>& slot,
                                          std::string tempListPath, std::string tempRoot,
                                          ABList& out) {
    auto parsed = std::make_shared<std::optional<ABList>>();
    std::function<void()> job = [parsed, tempListPath] {
        auto text = UpdateFiles::ReadText(tempListPath);
        *parsed = text ? ABList::FromJson(*text) : std::optional<ABList>(ABList());
    };
    co_await RunJob(slot, std::move(job));
    if (!*parsed || !UpdateFiles::ListNamesAreSafe(**parsed)) {
        Debugger::LogWarning("temp bundle list unreadable, partial downloads dropped");
        std::error_code ec;
        // The error_code overloads keep a file system failure from throwing out of the routine.
        fs::remove_all(tempRoot, ec);
        fs::create_directories(tempRoot, ec);
        out = ABList();
        co_return;
    }
    out = std::move(**parsed);
}

bool UpdateSteps::StepWorkers(std::vector<std::unique_ptr<UpdateThreadBase>>& threads,
                              std::deque<std::string>& queue, UpdateThreadHost* host, int limit,
                              const UpdateError& error, int64_t& bundleBytes, int64_t& frameBytes) {
    // Walking backwards lets erase shift only entries already visited. A worker that finishes in
    // OnUpdate is dropped on the next call, after its last bytes were counted.
    for (size_t i = threads.size(); i-- > 0;) {
        auto& t = threads[i];
        if (!t || t->isDone) {
            threads.erase(threads.begin() + std::ptrdiff_t(i));
            continue;
        }
        t->OnUpdate();
        // preFrameBytes is the running total of the worker's current request and perFrameBytes
        // just this frame's gain. Both sums are added to, so the caller chooses their starting
        // values.
        bundleBytes += int64_t(t->preFrameBytes);
        frameBytes += int64_t(t->perFrameBytes);
        if (error != UpdateError::None) return false;
    }
    // A worker writing its bundle (digest, write, flush to disk) leaves its download slot to the
    // next bundle, so the disk's flushes overlap the downloads; the installs in flight are
    // bounded too, since each holds a whole bundle in memory.
    int downloading = 0, installing = 0;
    for (const auto& t : threads) (t->installing() ? installing : downloading) += 1;
    // With limit 3, starting stops at 3 downloads or 6 installs. The second bound holds back new
    // starts only: downloads already running may still turn into installs beyond it.
    while (downloading < limit && installing < 2 * limit && !queue.empty()) {
        std::string path = queue.front();
        queue.pop_front();
        auto worker = std::make_unique<UpdateThreadEngineRequest>();
        worker->Init(host, path);
        (worker->installing() ? installing : downloading) += 1;
        threads.push_back(std::move(worker));
        if (error != UpdateError::None) return false;
    }
    return true;
}

}  // namespace Kiv
