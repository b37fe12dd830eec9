/*
 * Counts references on an open bundle and closes it when the last one goes, passing the release on
 * to its dependencies. AddDependBundle takes one indirect reference per dependency, and
 * _ReleaseImpl gives it back. ReleaseForce ignores the remaining count; with isSelfOnly false it
 * also closes the dependencies outright, whoever else holds them.
 */
#include "resources/BundleWrap.h"

#include "resources/ResourceAssert.h"
#include "util/Debugger.h"

namespace Kiv {

BundleWrap::BundleWrap(std::string name, std::shared_ptr<Engine::AssetBundle> bundle)
    : _name(std::move(name)), _bundle(std::move(bundle)) {}

void BundleWrap::Retain(bool isDirect) {
    ResourceAssert(_retainCount >= 0, "");
    ++_retainCount;
    if (isDirect) ++_directRetain;
}

void BundleWrap::Release(bool isDirect, bool isReleaseByCache) {
    // The shader bundle stays for the whole session.
    if (_name.find("assets/code/shaders_assetbundle") != std::string::npos) return;
    // After a forced release the earlier holders may still give back their references; these late
    // calls end here quietly.
    if (_retainCount == 0 && !_bundle) return;
    ResourceAssert(_retainCount > 0, "");
    --_retainCount;
    if (isDirect) --_directRetain;
    if (_retainCount > 0) return;
    if (isReleaseByCache) {
        _ReleaseImpl(false, false);
        return;
    }
    // A caller other than the cache took the count from 1 to 0. It is put back to 1 and logged, so
    // the bundle stays open for the cache to release.
    _retainCount = 1;
    Debugger::LogError(
        "BundleWrap retain count error: {0}, isDirect: {1}, dirCount: {2} bundle: {3}", _name,
        isDirect, _directRetain, _bundle ? _bundle->name() : "null");
}

void BundleWrap::_ReleaseImpl(bool isForce, bool isSelfOnly) {
    if (_bundle) {
        _bundle->Unload(true);
        _bundle.reset();
    }
    // Taken out first: a dependency cycle leads back here and finds an empty list.
    auto deps = std::move(_dependBudles);
    _dependBudles.clear();
    for (auto& dep : deps) {
        if (isForce && !isSelfOnly) {
            if (dep->_retainCount > 0) {
                // Zeroed before the recursion, so a cycle that returns to this dependency finds no
                // count and stops.
                dep->_retainCount = 0;
                dep->_ReleaseImpl(true, false);
            }
        } else {
            // Matches the Retain(false) in AddDependBundle. Passing false for the cache flag means
            // this step cannot close the dependency.
            dep->Release(false, false);
        }
    }
}

void BundleWrap::ReleaseForce(bool isSelfOnly) {
    if (_retainCount <= 0) return;
    _retainCount = 0;
    _ReleaseImpl(true, isSelfOnly);
}

void BundleWrap::AddDependBundle(const std::shared_ptr<BundleWrap>& dep) {
    dep->Retain(false);
    _dependBudles.push_back(dep);
}

std::shared_ptr<Engine::Object> BundleWrap::LoadAsset(const std::string& path,
                                                      const Engine::AssetType& type) {
    // (The profiling markers around this load are not kept: nothing here profiles.)
    return _bundle ? _bundle->LoadAsset(path, type) : nullptr;
}

std::shared_ptr<Engine::AssetBundleRequest> BundleWrap::LoadAssetAsync(
    const std::string& path, const Engine::AssetType& type) {
    return _bundle ? _bundle->LoadAssetAsync(path, type) : nullptr;
}

Engine::Routine BundleWrap::LoadAssetCoroutine(
    std::string path, const Engine::AssetType& type,
    std::function<void(std::shared_ptr<Engine::Object>)> callback) {
    // The caller keeps this record alive until the routine ends.
    auto request = LoadAssetAsync(path, type);
    std::shared_ptr<Engine::Object> asset;
    if (request) {
        co_await request;
        asset = request->asset();
    }
    // Without an open bundle there is no request, so the callback gets null with no wait.
    if (callback) callback(asset);
}

std::vector<std::shared_ptr<Engine::Object>> BundleWrap::LoadAllAssets(
    const Engine::AssetType& type) {
    return _bundle ? _bundle->LoadAllAssets(type) : std::vector<std::shared_ptr<Engine::Object>>{};
}

}  // namespace Kiv
