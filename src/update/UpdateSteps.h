#pragma once
// Steps the hot update and the split downloader share.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "resources/ABList.h"
#include "update/UpdateError.h"
#include "update/UpdateThread.h"

namespace Kiv {

class WaitForActionComplete;

struct UpdateSteps {
    // Runs `job` on the thread pool and waits for it; one job at a time per `slot`, so a run
    // resumed after a pause waits for the job the stopped run left behind. The job's error stays
    // in the slot: an exception out of an awaited routine would only end that routine, so the
    // awaiting step calls RethrowJobError where it handles it.
    static Engine::Routine RunJob(std::shared_ptr<WaitForActionComplete>& slot,
                                  std::function<void()> job);
    static void RethrowJobError(const std::shared_ptr<WaitForActionComplete>& slot);

    // The local list: the download root's copy, else the built-in one through the web loader.
    // `error` is set (and `out` untouched) when the built-in list cannot be loaded or either
    // copy is not a valid list with safe names.
    static Engine::Routine LoadLocalList(std::shared_ptr<WaitForActionComplete>& slot,
                                         std::string localPath, std::string builtInPath,
                                         ABList& out, UpdateError& error);
    // The temp list; a missing file is an empty list, an unreadable one drops every partial
    // download (they cannot be trusted without it) and is an empty list too.
    // One frame of a download loop: steps the running workers (the last first, dropping those
    // that finished and adding their bytes to `bundleBytes` and `frameBytes`), then starts workers
    // for queued paths up to `limit`. False as soon as a worker has set `error`.
    static bool StepWorkers(std::vector<std::unique_ptr<UpdateThreadBase>>& threads,
                            std::deque<std::string>& queue, UpdateThreadHost* host, int limit,
                            const UpdateError& error, int64_t& bundleBytes, int64_t& frameBytes);

    static Engine::Routine LoadTempList(std::shared_ptr<WaitForActionComplete>& slot,
                                        std::string tempListPath, std::string tempRoot,
                                        ABList& out);
};

}  // namespace Kiv
