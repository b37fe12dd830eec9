#pragma once
// The registry of world objects by the id Lua gave them, the shells' prototypes, and the
// effect tables that Lua fills before buildings need them. One per process, never replaced.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "world/BurningConfig.h"
#include "world/ExplodeConfig.h"
#include "world/ObjectBase.h"

namespace Engine {
class GameObject;
}

namespace Kiv::B3::Base {

class ObjectManager {
public:
    static ObjectManager& Instance();
    // Makes ObjectBase, Character and the components of world models known to the type
    // registry (subclasses register with them as base).
    static void RegisterTypes();

    // A reset shell of the registered component type `objType` (full or short type name), named
    // objId, in the active scene; spawned from the type's prototype through the pool.
    std::shared_ptr<ObjectBase> CreateObject(const std::string& objId, const std::string& objType);

    // A duplicate id fails (the earlier object keeps it).
    void AddObject(const std::shared_ptr<ObjectBase>& obj);
    // Null for an id never registered; an entry whose scene object went with its scene is
    // still returned (destroyed) until it is removed.
    std::shared_ptr<ObjectBase> GetObject(int32_t id) const;
    // An absent id fails.
    std::shared_ptr<ObjectBase> RemoveObject(int32_t id);
    // Back to the pool, or destroyed when the pool did not spawn it.
    void DestroyObject(const std::shared_ptr<ObjectBase>& obj);
    // A copy: destroying objects while walking it is safe.
    std::map<int32_t, std::shared_ptr<ObjectBase>> GetObjectList() const { return _objects; }
    const std::map<int32_t, std::shared_ptr<ObjectBase>>& Entries() const { return _objects; }

    // Battle teardown: effect tables and ruins, prototypes, then every live object.
    void Clear();
    // The same teardown for leaving a video scene, keeping the prototypes and the buildings:
    // buildings are hidden and stay registered; every other entry goes.
    void ClearVideo();

    std::shared_ptr<Engine::GameObject> GetRuinGameObject();
    void AddRuinObject(const std::shared_ptr<Engine::GameObject>& go);
    void RemoveRuinObject(const std::shared_ptr<Engine::GameObject>& go);

    void AddExplodeConfigOneItem(const std::string& key, const std::string& path,
                                 int32_t hpPercent);
    const ExplodeConfig& GetExplodeConfig(const std::string& key) const;
    void AddBurningEffect(const std::string& key, int32_t hpPercent, const std::string& path);
    const BurningConfig& GetBurningConfig(const std::string& key) const;
    void AddDamageEffect(const std::string& key, const std::string& path);
    const std::string& GetDamageEffect(const std::string& key) const;
    void AddExplodeEffect(const std::string& key, const std::string& path);
    const std::string& GetExplodeEffect(const std::string& key) const;
    void AddAnimationEffect(const std::string& key, const std::string& path);
    const std::string& GetAnimationEffect(const std::string& key) const;

    // For tests: the prototype of a type, or null.
    std::shared_ptr<Engine::GameObject> Prototype(const std::string& fullName) const;

private:
    void ClearEffectsAndRuins();
    // Destroys each registered object (over a snapshot of the ids) that `keep` does not spare;
    // with `unregister` each visited id that was not spared leaves the registry at once.
    // Answers the first error a Destroy threw.
    std::exception_ptr DestroyObjects(const std::function<bool(ObjectBase&)>& keep,
                                      bool unregister);

    std::map<int32_t, std::shared_ptr<ObjectBase>> _objects;
    std::map<std::string, std::shared_ptr<Engine::GameObject>> _objectProtoList;
    std::vector<std::shared_ptr<Engine::GameObject>> _ruinObject;
    std::shared_ptr<Engine::GameObject> _ruinGameObject;
    std::map<std::string, ExplodeConfig> _explodeConfigs;
    std::map<std::string, BurningConfig> _burningEffects;
    std::map<std::string, std::string> _damageEffects;
    std::map<std::string, std::string> _explodeEffects;
    std::map<std::string, std::string> _animationEffects;
};

}  // namespace Kiv::B3::Base
