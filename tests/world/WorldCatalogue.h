#pragma once
// Test assets for world objects, written as real bundles by kivpack's writer: unit models with
// named joints ("gua_*"), one with a turning part "head", and the animator controllers their
// clips play from. Spawns and despawns go through the resource manager and are counted per
// model path, so a test sees every model that was not handed back.
#include <map>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "kivpack/BuildSet.h"
#include "resources/ResourceManager.h"
#include "world/ObjectBase.h"

namespace KivTest {

class WorldCatalogue {
public:
    static constexpr const char* kSoldier = "Assets/Models/Soldier.prefab";
    static constexpr const char* kTower = "Assets/Models/Tower.prefab";
    static constexpr const char* kUnitController = "Assets/Anim/unit.controller";
    static constexpr const char* kShowController = "Assets/Anim/show.controller";

    // Clip times are multiples of 1/8 s, so a clock stepped by 0.125 s meets them exactly.
    // attack (1 s, once): OnStartEvent 0, OnActionEvent 0.5, OnEffectEvent2 0.625,
    //   OnChangeAnimateEvent 0.75, OnActionEndEvent 1.
    // magic (0.5 s, looping): OnActionEndEvent 0.5. run (0.5 s, looping): OnSoundEvent 0.25.
    // stand (1 s, looping): none. Any state goes to the state whose id "state" holds, in 0.25 s.
    static KivPack::BuildSet Assets() {
        KivPack::BuildSet set;
        set.AddAsset(kUnitController, "Engine.AnimatorController", R"({
            "clips": [
              {"name": "stand", "length": 1, "loop": true},
              {"name": "run", "length": 0.5, "loop": true,
               "events": [{"time": 0.25, "functionName": "OnSoundEvent"}]},
              {"name": "attack", "length": 1,
               "events": [{"time": 0, "functionName": "OnStartEvent"},
                          {"time": 0.5, "functionName": "OnActionEvent"},
                          {"time": 0.625, "functionName": "OnEffectEvent2"},
                          {"time": 0.75, "functionName": "OnChangeAnimateEvent",
                           "stringParameter": "weapon"},
                          {"time": 1, "functionName": "OnActionEndEvent"}]},
              {"name": "magic", "length": 0.5, "loop": true,
               "events": [{"time": 0.5, "functionName": "OnActionEndEvent"}]}],
            "states": [{"name": "stand", "clip": "stand"}, {"name": "run", "clip": "run"},
                       {"name": "attack", "clip": "attack"}, {"name": "magic", "clip": "magic"}],
            "defaultState": "stand",
            "transitions": [
              {"to": "stand", "duration": 0.25,
               "conditions": [{"mode": "Equals", "parameter": "state", "threshold": 0}]},
              {"to": "run", "duration": 0.25,
               "conditions": [{"mode": "Equals", "parameter": "state", "threshold": 1}]},
              {"to": "attack", "duration": 0.25,
               "conditions": [{"mode": "Equals", "parameter": "state", "threshold": 2}]},
              {"to": "magic", "duration": 0.25,
               "conditions": [{"mode": "Equals", "parameter": "state", "threshold": 4}]}]})",
                     "assets/anim_assetbundle");
        set.AddAsset(kShowController, "Engine.AnimatorController", R"({
            "clips": [{"name": "show", "length": 0.5,
                       "events": [{"time": 0.25, "functionName": "OnActionEvent"},
                                  {"time": 0.5, "functionName": "OnActionEndEvent"}]}],
            "states": [{"name": "show", "clip": "show"}]})",
                     "assets/anim_assetbundle");
        const std::string animator = std::string(R"({"type": "Engine.Animator", "fields":
            {"runtimeAnimatorController": {"asset": ")") +
                                     kUnitController +
                                     R"(", "type": "Engine.AnimatorController"}}})";
        // No "head": the unit turns as a whole; an inactive joint is found after the active ones.
        set.AddAsset(kSoldier, "Engine.GameObject", R"({"name": "Soldier",
            "components": [)" + animator + R"(],
            "children": [
              {"name": "spine", "children": [
                {"name": "gua_fire", "active": false},
                {"name": "gua_spine"},
                {"name": "gua_L_hand"}, {"name": "gua_R_hand"}]},
              {"name": "gua_fire"},
              {"name": "gua_hp", "transform": {"position": [0, 2, 0]}}]})",
                     "assets/models_assetbundle");
        // A tower turns its "head", which carries the animator.
        set.AddAsset(kTower, "Engine.GameObject", R"({"name": "Tower",
            "children": [
              {"name": "base", "children": [
                {"name": "head", "transform": {"rotation": [30, 40, 50]},
                 "components": [)" + animator + R"(],
                 "children": [{"name": "gua_fire"}, {"name": "gua_head", "active": false}]}]},
              {"name": "gua_hp"}]})",
                     "assets/models_assetbundle");
        return set;
    }

    // Counting spawns and despawns; models come from the pool at the shells' spawn pose.
    static std::shared_ptr<Engine::GameObject> Spawn(const std::string& path) {
        auto go = Kiv::ResourceManager::Instance()->SpawnGameObject(
            path, Kiv::B3::Base::ObjectBase::INIT_POS, Kiv::B3::Base::ObjectBase::INIT_ROT, true);
        if (go) {
            ++spawned()[path];
            paths()[go->GetInstanceID()] = path;
        }
        return go;
    }
    static void Despawn(const std::shared_ptr<Engine::GameObject>& go) {
        if (!go) return;
        auto it = paths().find(go->GetInstanceID());
        if (it != paths().end()) ++despawned()[it->second];
        go->transform()->SetParent(nullptr);
        Kiv::ResourceManager::Instance()->DeSpawnGameObject(go, 0);
    }
    // Models of the path handed out and not back yet.
    static int Outstanding(const std::string& path) { return spawned()[path] - despawned()[path]; }
    static std::map<std::string, int>& spawned() {
        static std::map<std::string, int> m;
        return m;
    }
    static std::map<std::string, int>& despawned() {
        static std::map<std::string, int> m;
        return m;
    }
    static void ResetCounts() {
        spawned().clear();
        despawned().clear();
        paths().clear();
    }

private:
    static std::map<int64_t, std::string>& paths() {
        static std::map<int64_t, std::string> m;
        return m;
    }
};

}  // namespace KivTest
