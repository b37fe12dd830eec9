#pragma once
// The object pool: instances of a template handed out and taken back, parked as inactive
// children of the pool's object in a stack per template, halved after 20 s and dropped after
// 100 s without a spawn (real time), at most 512 parked per template.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Kiv {

class PrefabPoolManager : public Engine::Behaviour {
public:
    static constexpr float DEFAULT_CHECK_INTERVAL = 20;
    static constexpr float DEFAULT_HALF_CACHE_TIME = 20;
    static constexpr float DEFAULT_MAX_CACHE_TIME = 100;
    static constexpr int DEFAULT_MAX_OBJECT_CACHE_COUNT = 512;

    PrefabPoolManager();
    ~PrefabPoolManager() override;
    // The live pool (ioo.prefabPoolManager holds the same one); null when there is none.
    static PrefabPoolManager* Instance();

    // `original` is a template (Engine::Template) or a live scene object.
    std::shared_ptr<Engine::GameObject> Spawn(const std::shared_ptr<Engine::Object>& original);
    // False when the instance did not come from the pool.
    bool Despawn(const std::shared_ptr<Engine::GameObject>& instance);
    std::shared_ptr<Engine::GameObject> Clone(const std::shared_ptr<Engine::Object>& original);
    void CheckUnusedGo();
    void ClearCache();
    void Reset();
    void SetCheckInterval(float seconds);
    void SetHalfCacheTime(float seconds);
    void SetMaxCacheTime(float seconds);
    void SetMaxObjectCacheCount(int count);

    // For tests and the debug console.
    size_t ParkedCount(const std::shared_ptr<Engine::Object>& original) const;
    size_t HandedOutCount() const { return _go2asset.size(); }
    bool Knows(const std::shared_ptr<Engine::Object>& original) const;

    // Instantiates a template or a live object (named "<name>(Clone)").
    static std::shared_ptr<Engine::GameObject> Instantiate(
        const std::shared_ptr<Engine::Object>& original);

protected:
    void Awake() override;
    void Update() override { CheckUnusedGo(); }
    void OnDestroy() override;

private:
    double Now() const;

    std::unordered_map<int64_t, std::vector<Engine::WeakRef<Engine::GameObject>>> _assetGoPool;
    std::unordered_map<int64_t, double> _assetLastUseTime;
    struct HandedOut {
        int64_t key;  // the template's instance id
        Engine::WeakRef<Engine::GameObject> instance;
    };
    std::unordered_map<int64_t, HandedOut> _go2asset;
    float _checkInterval = DEFAULT_CHECK_INTERVAL;
    float _halfCacheTime = DEFAULT_HALF_CACHE_TIME;
    float _maxCacheTime = DEFAULT_MAX_CACHE_TIME;
    int _maxObjectCacheCount = DEFAULT_MAX_OBJECT_CACHE_COUNT;
    double _lastCheckTime = 0;
};

}  // namespace Kiv
