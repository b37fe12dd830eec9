/*
 * Keeps an asset at hand while it is in use and lets go of it once idle. When CheckUnused has
 * dropped the strong reference, GetAsset can still win the asset back through the weak one if
 * another holder kept it alive. The constructor's direct reference on the bundle is given back by
 * Unload.
 */
#include "resources/AssetWrap.h"

#include "engine/core/Runtime.h"

namespace Kiv {

namespace {
std::function<double()>& clock() {
    static std::function<double()> c;
    return c;
}
bool Alive(const std::shared_ptr<Engine::Object>& o) {
    return o && !o->IsDestroyed();
}
}  // namespace

void AssetWrap::SetClock(std::function<double()> c) {
    clock() = std::move(c);
}
double AssetWrap::Now() {
    return clock() ? clock()() : 0.0;
}

AssetWrap::AssetWrap(std::shared_ptr<Engine::Object> asset, std::shared_ptr<BundleWrap> bundle,
                     std::string path, const Engine::AssetType& type)
    : _refBundle(std::move(bundle)),
      _path(std::move(path)),
      _weakRefAsset(asset),
      _refAsset(std::move(asset)),
      _type(&type),
      _lastUseTime(Now()) {
    if (_refBundle) _refBundle->Retain(true);
}

void AssetWrap::ResetAsset(std::shared_ptr<Engine::Object> asset) {
    // The weak reference is set first, because the move on the next line empties asset.
    _weakRefAsset = asset;
    _refAsset = std::move(asset);
}

std::shared_ptr<Engine::Object> AssetWrap::GetAsset() {
    if (Alive(_refAsset)) {
        _lastUseTime = Now();
        return _refAsset;
    }
    if (auto weak = _weakRefAsset.lock(); Alive(weak)) {
        _lastUseTime = Now();
        _refAsset = std::move(weak);
        return _refAsset;
    }
    return _refAsset;
}

bool AssetWrap::CheckUnused() {
    // Exactly 30 seconds idle still keeps the asset. After the drop, another holder can make the
    // result false.
    if (Alive(_refAsset) && Now() - _lastUseTime > maxAllowUnusedTime) _refAsset.reset();
    if (Alive(_refAsset)) return false;
    auto weak = _weakRefAsset.lock();
    return !Alive(weak);
}

void AssetWrap::Unload() {
    _refAsset.reset();
    _weakRefAsset.reset();
    if (_refBundle) {
        _refBundle->Release(true, false);
        _refBundle.reset();
    }
}

std::string AssetWrap::GetTypePath() const {
    return _path + "_" + _type->FullName();
}

}  // namespace Kiv
