#pragma once
// One entry of the asset cache: the asset (strongly for 30 s after its last use, weakly always)
// and a direct reference on the bundle it came from.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/AssetType.h"
#include "engine/core/Object.h"
#include "resources/BundleWrap.h"

namespace Kiv {

class AssetWrap {
public:
    static constexpr float maxAllowUnusedTime = 30;

    AssetWrap(std::shared_ptr<Engine::Object> asset, std::shared_ptr<BundleWrap> bundle,
              std::string path, const Engine::AssetType& type);

    void ResetAsset(std::shared_ptr<Engine::Object> asset);
    // The asset when it is still alive (refreshing its last use), else the dead or null one.
    std::shared_ptr<Engine::Object> GetAsset();
    // Drops the strong reference after 30 s without use; true when nothing holds the asset any
    // more (no strong reference and the weak target gone).
    bool CheckUnused();
    void Unload();

    const std::string& GetPath() const { return _path; }
    const Engine::AssetType& GetType() const { return *_type; }
    const std::shared_ptr<BundleWrap>& GetRefBundle() const { return _refBundle; }
    std::string GetTypePath() const;
    double lastUseTime() const { return _lastUseTime; }

    // The game clock (scaled seconds since start) entries measure their idle time with.
    static void SetClock(std::function<double()> clock);
    static double Now();

private:
    std::shared_ptr<BundleWrap> _refBundle;
    std::string _path;
    std::weak_ptr<Engine::Object> _weakRefAsset;
    std::shared_ptr<Engine::Object> _refAsset;
    const Engine::AssetType* _type;
    double _lastUseTime;
};

}  // namespace Kiv
