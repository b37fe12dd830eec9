#pragma once
// Effects on a real engine, built on the characters' fixture: effect templates packed into real
// bundles next to the unit models, a timed test kind that runs the base's timeline the way the
// timed kinds do, and a Lua recorder of "LuaObjectCallbackDispatcher".
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "effects/CastEffectInfoBase.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "effects/ProjectileBase.h"
#include "engine/lua/LuaClass.h"
#include "support/LuaScript.h"
#include "world/CharacterFixture.h"
#include "world/FightTime.h"

void KivLuaBindings_effects(Engine::LuaState& lua);

namespace KivTest {

// The canonical timeline over a cast record's four timers: delay (the visual shows when it
// passed), start-hit (one hit when it passed), life, end-hit, then the end (when sendEnd) and
// the finish. Placed by its record on the target, at the default position plus the offset.
class TestTimedEffect : public Kiv::B3::Base::Effect {
public:
    bool sendEnd = true;

    void Init(int32_t id) override {
        ObjectBase::Init(id);
        auto* info = SpawnVisual<Kiv::B3::Base::CastEffectInfoBase>();
        if (!info) return;
        TakeBaseTimers(*info);
        _lifeTime = info->_lifeTime;
        _startHitTime = info->_startHitTime;
        Kiv::B3::Base::Character* target = FindCharacter(_targetId);
        Kiv::B3::Base::EffectManager::SetParent(_effect.get(), info, target,
                                                _position + _offsetPosition,
                                                FindCharacter(_attackerId), target, this);
    }
    void Reset() override {
        Effect::Reset();
        sendEnd = true;
        _hitDone = false;
        projectile = nullptr;
    }
    void Update() override {
        if (!IsRegistered() || IsPause() || _finish) return;
        if (!DelayUpdate()) return;
        ShowAfterDelay();
        if (!PreUpdate()) return;
        if (!_hitDone) {
            _hitDone = true;
            const uint64_t use = Use();
            OnHitAction({});
            if (use != Use()) return;
        }
        if (_lifeTime > 0) {
            _lifeTime -= FightTime::deltaTime();
            if (_lifeTime > 0) return;
        }
        if (!SufUpdate() || _finish) return;
        if (sendEnd) {
            const uint64_t use = Use();
            OnEndAction({});
            if (use != Use()) return;
        }
        Finish();
    }
    std::shared_ptr<Engine::GameObject> GetEndAnimateObject() override { return _effect; }
    Kiv::B3::Base::ProjectileBase* GetProjectile() override { return projectile.get(); }

    Engine::WeakRef<Kiv::B3::Base::ProjectileBase> projectile;

private:
    bool _hitDone = false;
};

struct Timers {
    float delay, startHit, life, endHit;
};

class EffectCatalogue {
public:
    static constexpr const char* kBare = "Assets/Effects/bare.prefab";
    static constexpr const char* kFly = "Assets/Effects/fly.prefab";
    static constexpr const char* kFade = "Assets/Effects/fade.prefab";
    static constexpr const char* kOnHp = "Assets/Effects/onhp.prefab";
    static constexpr const char* kMaterial = "Assets/Mat/fx.mat";

    // A cast template with these timers (multiples of 1/8 s).
    static std::string Cast(const Timers& t) {
        char name[96];
        std::snprintf(name, sizeof name, "Assets/Effects/cast_%g_%g_%g_%g.prefab", t.delay,
                      t.startHit, t.life, t.endHit);
        return name;
    }
    static std::vector<Timers>& casts() {
        static std::vector<Timers> all = {{0, 0, 0, 0},
                                          {0.25f, 0, 0, 0},
                                          {0, 0.25f, 0.5f, 0.25f},
                                          {0.375f, 0.125f, 0.25f, 0},
                                          {0, 0, 1, 0.5f},
                                          {0, 0, 0.25f, 0},
                                          {0, 0, 1, 0}};
        return all;
    }

    static void AddTo(KivPack::BuildSet& set) {
        for (const Timers& t : casts()) {
            char fields[160];
            std::snprintf(fields, sizeof fields,
                          R"("_delayTime": %g, "_startHitTime": %g, "_lifeTime": %g,)"
                          R"( "_endHitTime": %g)",
                          t.delay, t.startHit, t.life, t.endHit);
            set.AddAsset(Cast(t), "Engine.GameObject",
                         std::string(R"({"name": "cast", "components": [{"type":
                             "Kiv.B3.Base.CastEffectInfo", "fields": {)") +
                             fields + "}}]}",
                         "assets/effects_assetbundle");
        }
        set.AddAsset(kBare, "Engine.GameObject", R"({"name": "bare"})",
                     "assets/effects_assetbundle");
        set.AddAsset(kFly, "Engine.GameObject",
                     R"({"name": "fly", "components": [{"type": "Kiv.B3.Base.FlyEffectInfo"}]})",
                     "assets/effects_assetbundle");
        set.AddAsset(kMaterial, "Engine.Material",
                     R"({"shader": "Kiv/Fx", "colors": {"_TintColor": [1, 0.5, 0.25, 1]}})",
                     "assets/effects_assetbundle");
        // Hit at once, then half a second of fading before the effect asks to be destroyed.
        set.AddAsset(kFade, "Engine.GameObject",
                     std::string(R"({"name": "fade",
            "components": [{"type": "Kiv.B3.Base.CastEffectInfo", "fields": {"_lifeTime": 5}},
                           {"type": "Kiv.B3.Base.EffectEndAnimate", "fields": {
                               "animateType": 3, "startAlpha": 1, "endAlpha": 0,
                               "animateTime": 0.5}}],
            "children": [{"name": "body", "components": [{"type": "Engine.Renderer",
                "fields": {"sharedMaterials": [{"asset": ")") +
                         kMaterial + R"(", "type": "Engine.Material"}]}}]}]})",
                     "assets/effects_assetbundle");
        set.AddAsset(kOnHp, "Engine.GameObject", R"({"name": "onhp",
            "components": [{"type": "Kiv.B3.Base.CastEffectInfo", "fields": {
                "_joint": 7, "_pointion": 1, "_offsetPosition": [0, 0.5, 0], "_lifeTime": 1}}]})",
                     "assets/effects_assetbundle");
    }
};

// Each record as "frame:callbackId", frames counted from the Init (the first step is 1).
constexpr const char* kRecorder = R"(
    got = {}
    start = FightTime.frameCount
    function LuaObjectCallbackDispatcher(cb)
        got[#got + 1] = (FightTime.frameCount - start) .. ":" .. cb.callbackId
        if onCallback then onCallback(cb) end
    end
    function Got() return table.concat(got, " ") end
)";

// Lua makes an effect of any kind as the battle scripts do (prepare, when set, sees it first).
constexpr const char* kMakeEffect = R"(
    function MakeEffect(kind, id, path, attacker, target, x, y, z)
        local e = ObjectManager.Instance:CreateObject(tostring(id), kind)
        e:InitAssetPath(path)
        e:SetAttackerId(attacker)
        e:SetTargetId(target)
        if x then e:SetDefaultPosition(Vector3(x, y, z)) end
        if prepare then prepare(e) end
        e:Init(id)
        return e
    end
)";

inline bool Near(const Engine::Vector3& a, const Engine::Vector3& b) {
    return Engine::Vector3::Distance(a, b) < 1e-4f;
}

// A test kind registered once per binary, after the effect kinds it may derive from.
template <class T, class Base>
void RegisterTestKindOnce(const char* fullName) {
    static const bool registered = [fullName] {
        Kiv::B3::Base::Effect::RegisterTypes();
        Engine::TypeRegistry::Get().Register<T, Base>(fullName);
        return true;
    }();
    (void)registered;
}

class EffectFixture : public CharacterFixture {
protected:
    void SetUp() override {
        Kiv::B3::Base::Effect::RegisterTypes();
        static const bool registered = [] {
            Engine::TypeRegistry::Get().Register<TestTimedEffect, Kiv::B3::Base::Effect>(
                "Kiv.B3.Base.TestTimedEffect");
            return true;
        }();
        (void)registered;
        CharacterFixture::SetUp();
        RunLua(lua(), kRecorder);
    }
    void AddAssets(KivPack::BuildSet& assets) override { EffectCatalogue::AddTo(assets); }
    void BindLua(Engine::LuaState& state) override {
        KivLuaBindings_effects(state);
        Engine::LuaClass<TestTimedEffect>(state, "Kiv.B3.Base.TestTimedEffect")
            .Base<Kiv::B3::Base::Effect>()
            .Property("sendEnd", &TestTimedEffect::sendEnd);
    }

    std::string Got() { return lua().Eval<std::string>("return Got()"); }
    // Frames count from now.
    void Restart() { RunLua(lua(), "got = {} start = FightTime.frameCount"); }

    std::shared_ptr<TestTimedEffect> MakeEffect(int id, const std::string& path, int attacker = 0,
                                                int target = 0) {
        auto e = std::dynamic_pointer_cast<TestTimedEffect>(
            Kiv::B3::Base::ObjectManager::Instance().CreateObject(std::to_string(id),
                                                                  "TestTimedEffect"));
        e->InitAssetPath(path);
        e->SetAttackerId(attacker);
        e->SetTargetId(target);
        e->Init(id);
        return e;
    }
};

}  // namespace KivTest
