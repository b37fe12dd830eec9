#pragma once
// One loaded bundle of the resource manager: the open handle, the dependencies it holds a
// reference on, and two reference counts (total, and the part held by direct users: cached
// assets, scenes, the shader cache). Only the bundle cache may drop the last reference.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Routine.h"

namespace Kiv {

class BundleWrap {
public:
    BundleWrap(std::string name, std::shared_ptr<Engine::AssetBundle> bundle);

    void Retain(bool isDirect);
    void Release(bool isDirect, bool isReleaseByCache);
    void ReleaseForce(bool isSelfOnly);
    void AddDependBundle(const std::shared_ptr<BundleWrap>& dep);

    std::shared_ptr<Engine::Object> LoadAsset(const std::string& path,
                                              const Engine::AssetType& type);
    std::shared_ptr<Engine::AssetBundleRequest> LoadAssetAsync(const std::string& path,
                                                               const Engine::AssetType& type);
    // A routine: starts the asynchronous load, waits for it (at least one frame) and calls
    // callback with the asset (null when absent).
    Engine::Routine LoadAssetCoroutine(
        std::string path, const Engine::AssetType& type,
        std::function<void(std::shared_ptr<Engine::Object>)> callback);
    std::vector<std::shared_ptr<Engine::Object>> LoadAllAssets(const Engine::AssetType& type);

    const std::string& GetName() const { return _name; }
    const std::vector<std::shared_ptr<BundleWrap>>& GetDependBundles() const {
        return _dependBudles;
    }
    int GetRetainCount() const { return _retainCount; }
    int GetDirectRetainCount() const { return _directRetain; }
    const std::shared_ptr<Engine::AssetBundle>& bundle() const { return _bundle; }

private:
    void _ReleaseImpl(bool isForce, bool isSelfOnly);

    std::string _name;
    std::shared_ptr<Engine::AssetBundle> _bundle;
    std::vector<std::shared_ptr<BundleWrap>> _dependBudles;
    int _retainCount = 0;
    int _directRetain = 0;
};

}  // namespace Kiv
