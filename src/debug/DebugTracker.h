#pragma once
// The console's instance-tracker page: counts the instances of client classes that report
// themselves, by class name, lists the classes of which no instance was ever reported destroyed
// as leak candidates, and exports the list as Markdown. It holds the instances weakly.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debug/DebugBase.h"
#include "debug/PageSlot.h"
#include "engine/core/Object.h"

namespace Kiv {

class DebugTracker : public DebugBase, public PageSlot<DebugTracker> {
public:
    struct CTracker {
        std::string mName;
        Engine::WeakRef<Engine::Object> mWeakRef;
        std::string mClsName;
        bool mIsBehavior = false;
    };
    struct CInfo {
        std::vector<CTracker> mTrackers;
        bool mFlag = true;
    };

    DebugTracker();

    void Init() override;
    // Routes CompTracker's reports to this page (made on the first report).
    static void InstallHooks();

    // Keyed by the short class name of the target's run-time class.
    void AddCompTracker(const std::string& goName, Engine::Object* target, bool isBehavior);
    // Applied at the next listing.
    void TrackerOnDestroy(const std::string& className);
    void Clean() override;
    void UpdateLogic() override;
    std::optional<std::string> Export() override;

    std::map<std::string, CInfo> mCompTrackerMap;
    std::deque<std::string> mCacheDestroy;
    std::vector<std::string> mKeys;
    bool mIsFold = false;

private:
    void ApplyDestroyReports();
};

}  // namespace Kiv
