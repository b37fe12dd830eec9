/*
 * Test support for flying effects: it packs small projectile prefabs, registers an effect kind
 * that carries one, and gives tests a helper to launch it. A launch sets the two end points first
 * and then calls Init, which spawns the visual and passes the points to its projectile. From then
 * on the effect polls the projectile on each Update and turns its counters into hit, end and
 * finish calls. Handlers may recycle the effect in the middle of an update, so the use number is
 * compared after each call out.
 */
#pragma once
// Projectiles carried by a flying test effect: its visual (a fly record and one projectile kind,
// packed into the bundles) is told the start and end points; each landing is reported to Lua as a
// hit, and once the projectile is done the effect ends and finishes, or lets the projectile shrink
// first through EndDestroy and StarDestroy.
#include <string>

#include "EffectFixture.h"
#include "effects/FlyEffectInfoBase.h"
#include "effects/ProjectileBase.h"
#include "engine/render/Camera.h"

namespace KivTest {

class TestFlyEffect : public Kiv::B3::Base::Effect {
public:
    // Both must be set before Init, which copies them to the projectile once; later changes do not
    // reach the flight.
    Engine::Vector3 from, to;
    bool shrinkAtEnd = false;

    void Init(int32_t id) override {
        ObjectBase::Init(id);
        auto* info = SpawnVisual<Kiv::B3::Base::FlyEffectInfoBase>();
        // Without a fly record there is no projectile either, and Update then returns early on the
        // null pointer, so the effect neither hits nor ends by itself.
        if (!info) return;
        _projectile = _effect->GetComponent<Kiv::B3::Base::ProjectileBase>();
        SetProjectleState(false);
        if (auto* p = _projectile.get()) {
            p->SetStartPosition(from);
            p->SetEndPosition(to);
        }
    }
    // Puts the per-flight state back to its defaults so a reused object does not start with old
    // hits counted or already ending. The end points keep their values, and Fly assigns both
    // before Init.
    void Reset() override {
        Effect::Reset();
        shrinkAtEnd = false;
        _hits = 0;
        _ending = false;
        _projectile = nullptr;
    }
    void Update() override {
        // While _ending is set the effect only waits: the finish then comes from the EndDestroy
        // callback, not from here.
        if (!IsRegistered() || IsPause() || _finish || _ending) return;
        Kiv::B3::Base::ProjectileBase* p = _projectile.get();
        if (!p) return;
        // The single kinds raise the flag, the volley counts.
        const int landed = p->hitPointCount + (p->isHitPoint ? 1 : 0);
        // Catches up on landings since the last update. If hitPointCount went from 1 to 3 in
        // between, the loop reports two hits now. The counter is raised before the handler runs,
        // so a landing is never reported twice.
        while (_hits < landed) {
            ++_hits;
            const uint64_t use = Use();
            OnHitAction({});
            // A changed use number means the handler let this object go and it may already serve
            // another flight, so nothing more of it may be touched.
            if (use != Use()) return;
        }
        // Checked after the hit loop, so every landing is reported before the end. A hit handler
        // may also have finished the effect, hence the second look at _finish.
        if (_finish || !p->IsFinished()) return;
        const uint64_t use = Use();
        OnEndAction({});
        if (use != Use() || _finish) return;
        if (!shrinkAtEnd) {
            Finish();
            return;
        }
        // Set before the shrink starts; otherwise the next Update would find the projectile still
        // finished and report the end again.
        _ending = true;
        // The callback can outlive this flight, so it holds a weak reference plus the use number.
        // It finishes the effect only if the object still exists and is still in the same use.
        Engine::WeakRef<TestFlyEffect> self(this);
        p->set_EndDestroy([self, use] {
            if (TestFlyEffect* e = self.get(); e && e->Use() == use) e->Finish();
        });
        // Called after the callback is set, so the finish is not missed even if the projectile
        // completes at once.
        p->StarDestroy();
    }
    // As the flying kinds do: the flight goes with the visual.
    void Destroy() override {
        SetProjectleState(true);
        Effect::Destroy();
    }
    std::shared_ptr<Engine::GameObject> GetEndAnimateObject() override { return _effect; }
    Kiv::B3::Base::ProjectileBase* GetProjectile() override { return _projectile.get(); }

private:
    // Weak because the component belongs to the visual; get() gives null once that is gone.
    Engine::WeakRef<Kiv::B3::Base::ProjectileBase> _projectile;
    // Landings already reported to the handlers, compared with the projectile's own count.
    int _hits = 0;
    bool _ending = false;
};

// Two layers of prefabs: plain pieces such as the arrow or the impact, and visuals that refer to
// those pieces by path. They all go into the same bundle as the effect catalogue.
class ProjectileCatalogue {
public:
    // The arrow and the beam move 1 unit per 1/8 s frame.
    static constexpr const char* kArrow = "Assets/Effects/arrow.prefab";
    static constexpr const char* kBeamBody = "Assets/Effects/beambody.prefab";
    static constexpr const char* kImpact = "Assets/Effects/impact.prefab";
    static constexpr const char* kShadow = "Assets/Effects/shadow.prefab";
    static constexpr const char* kHead = "Assets/Effects/head.prefab";
    static constexpr const char* kLaserBody = "Assets/Effects/laserbody.prefab";
    static constexpr const char* kFanModel = "Assets/Effects/fanmodel.prefab";

    static constexpr const char* kShot = "Assets/Effects/shot.prefab";
    static constexpr const char* kShotKept = "Assets/Effects/shot_kept.prefab";
    static constexpr const char* kShotOwn = "Assets/Effects/shot_own.prefab";
    static constexpr const char* kVolley = "Assets/Effects/volley.prefab";
    static constexpr const char* kVolleyNone = "Assets/Effects/volley_none.prefab";
    static constexpr const char* kBeam = "Assets/Effects/beam.prefab";
    static constexpr const char* kLaser = "Assets/Effects/laser.prefab";
    static constexpr const char* kLaserBare = "Assets/Effects/laser_bare.prefab";
    static constexpr const char* kFan = "Assets/Effects/fan.prefab";

    static std::string Ref(const char* path) {
        return std::string(R"({"asset": ")") + path + R"(", "type": "Engine.GameObject"})";
    }

    static void AddTo(KivPack::BuildSet& set) {
        auto add = [&set](const char* path, const std::string& json) {
            set.AddAsset(path, "Engine.GameObject", json, "assets/effects_assetbundle");
        };
        add(kArrow, R"({"name": "arrow", "components": [{"type":
            "Kiv.B3.Base.ParabolaTrajectory", "fields": {"trajectoryType": 1, "linearSpeed": 8}}]})");
        add(kBeamBody, R"({"name": "beambody", "components": [{"type":
            "Kiv.B3.Base.ScaleTrajectory", "fields": {"linearSpeed": 8}}]})");
        // The five pieces share one empty template, so only their paths tell them apart.
        for (const char* bare : {kImpact, kShadow, kHead, kLaserBody, kFanModel})
            add(bare, R"({"name": "piece"})");

        // A visual: the fly record, one projectile with these fields, and more components.
        auto visual = [&add](const char* path, const char* kind, const std::string& fields,
                             const std::string& more = "") {
            // The fields text goes inside the braces as it is, and an empty one gives an empty
            // object. The extra components follow a closing brace directly, so that text must
            // begin with its own comma.
            add(path, std::string(R"({"name": "visual", "components": [)") +
                          R"({"type": "Kiv.B3.Base.FlyEffectInfo"}, {"type": "Kiv.B3.Base.)" +
                          kind + R"(", "fields": {)" + fields + "}}" + more + "]}");
        };
        const std::string shot = R"("_flyingPrefab": )" + Ref(kArrow) + R"(, "_hitPrefab": )" +
                                 Ref(kImpact) + R"(, "_shadowPrefab": )" + Ref(kShadow) +
                                 R"(, "_shadowScale": 0.5)";
        visual(kShot, "ProjectileParabola", shot);
        // With an end animation the effect keeps its flight alive after the landing.
        visual(kShotKept, "ProjectileParabola", shot,
               R"(, {"type": "Kiv.B3.Base.EffectEndAnimate", "fields": {"animateType": 1}})");
        // Names no flying prefab; the trajectory sits on the visual itself instead.
        visual(kShotOwn, "ProjectileParabola", "",
               R"(, {"type": "Kiv.B3.Base.ParabolaTrajectory", "fields": {"trajectoryType": 1,
                    "linearSpeed": 8}})");
        // Three shots 0.25 s apart, which is two frames of 1/8 s between launches.
        const std::string volley = R"("playTimes": 3, "interval": 0.25, "_flyingPrefab": )" +
                                   Ref(kArrow) + R"(, "_hitPrefab": )" + Ref(kImpact);
        visual(kVolley, "MutilProjectileParabola", volley);
        // The boundary case of a volley with zero shots.
        visual(kVolleyNone, "MutilProjectileParabola",
               R"("playTimes": 0, "_flyingPrefab": )" + Ref(kArrow));
        visual(kBeam, "ProjectileScaleTrajectory",
               R"("_flyingPrefab": )" + Ref(kBeamBody) + R"(, "_hitPrefab": )" + Ref(kImpact) +
                   R"(, "_headPrefab": )" + Ref(kHead));
        visual(kLaser, "ProjectileLaser",
               R"("_laserHeadPrefab": )" + Ref(kHead) + R"(, "_laserBodyPrefab": )" +
                   Ref(kLaserBody) + R"(, "_laserHitPrefab": )" + Ref(kImpact));
        // Only the head is given, leaving the body and hit prefabs unset.
        visual(kLaserBare, "ProjectileLaser", R"("_laserHeadPrefab": )" + Ref(kHead));
        visual(kFan, "ProjectileFan", R"("_fanPrefab": )" + Ref(kFanModel));
    }
};

class ProjectileFixture : public EffectFixture {
protected:
    // The static makes the registration run once per process, however many tests use the fixture.
    // The effect kinds are registered first because the new kind names Effect as its base.
    void SetUp() override {
        static const bool registered = [] {
            Kiv::B3::Base::Effect::RegisterTypes();
            Engine::TypeRegistry::Get().Register<TestFlyEffect, Kiv::B3::Base::Effect>(
                "Kiv.B3.Base.TestFlyEffect");
            return true;
        }();
        (void)registered;
        EffectFixture::SetUp();
    }
    void TearDown() override {
        // Only tests that called MainCamera have one. It is destroyed at once, while the base
        // fixture has not yet been torn down.
        if (camera) Engine::DestroyImmediate(camera);
        EffectFixture::TearDown();
    }
    void AddAssets(KivPack::BuildSet& assets) override {
        EffectFixture::AddAssets(assets);
        ProjectileCatalogue::AddTo(assets);
    }
    void BindLua(Engine::LuaState& state) override {
        // The base binding runs first, since the class below names Effect as its Lua parent.
        EffectFixture::BindLua(state);
        Engine::LuaClass<TestFlyEffect>(state, "Kiv.B3.Base.TestFlyEffect")
            .Base<Kiv::B3::Base::Effect>();
    }

    std::shared_ptr<TestFlyEffect> Fly(int id, const std::string& path, const Engine::Vector3& from,
                                       const Engine::Vector3& to) {
        auto e = std::dynamic_pointer_cast<TestFlyEffect>(
            Kiv::B3::Base::ObjectManager::Instance().CreateObject(std::to_string(id),
                                                                  "TestFlyEffect"));
        e->InitAssetPath(path);
        e->from = from;
        e->to = to;
        e->Init(id);
        return e;
    }
    // Gives null when the projectile is of another kind or already gone; the pointer is borrowed
    // from the visual.
    template <class Kind>
    Kind* ProjectileOf(TestFlyEffect& e) {
        return dynamic_cast<Kind*>(e.GetProjectile());
    }
    void MainCamera(const Engine::Vector3& at) {
        camera = Engine::GameObject::Create("Camera");
        camera->set_tag("MainCamera");
        camera->AddComponent<Engine::Camera>();
        camera->transform()->set_position(at);
    }
    // A shared pointer can outlast the engine's destruction of its object, so being non-null is
    // not enough.
    static bool Alive(const std::shared_ptr<Engine::GameObject>& go) {
        return go && !go->IsDestroyed();
    }

    std::shared_ptr<Engine::GameObject> camera;
};

}  // namespace KivTest
