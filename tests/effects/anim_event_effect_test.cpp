// Clip events that spawn effects: the event-effect file and the skill-effect folder (real files
// in a temporary folder) bind each occurrence of an event in the running clip to a template;
// the controller plays clips by name and spawns the first bound template of an event on the
// model's joint; Lua can take the request over. The authoring edits of the records.
#include <fstream>

#include "EffectFixture.h"

#include "effects/AnimPlayController.h"
#include "effects/AnimPlayEventEffect.h"
#include "effects/AnimateManager.h"
#include "effects/EffectBase.h"
#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/assets/AnimatorController.h"
#include "util/FileUtility.h"

namespace {

using Kiv::AnimateManager;
using Kiv::AnimPlayController;
using Kiv::AnimPlayEventEffect;
using KivTest::EffectFixture;

constexpr const char* kFile = "Assets/res/Models/m_1001_effects.json";
constexpr const char* kSpark = "Assets/res/Effects/spark.prefab";
constexpr const char* kMissing = "Assets/res/Effects/missing.prefab";
constexpr const char* kFound = "Assets/res/Effects/e_skill/hero/fx_1001_attack_hit.prefab";

struct AnimEventEffectTest : EffectFixture {
    std::shared_ptr<Engine::GameObject> model;
    std::shared_ptr<Engine::Animator> animator;

    void SetUp() override {
        EffectFixture::SetUp();
        AnimPlayController::RegisterTypes();
        Engine::Application::Roots roots;
        roots.persistentData = (dir / "persist").string();
        Engine::Application::SetRoots(roots);
        Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
        Kiv::FileUtility::ResetResourcesRootPath();
        // The effect file of model 1001: two paths for the hit sparks of "attack", one of them
        // not on disk; nothing for the end, and a key that is no event.
        Write(kFile, R"({"attack": {"OnEffectEvent1": [")" + std::string(kSpark) + R"(", ")" +
                         kMissing + R"("], "OnActionEndEvent": [], "OnActionEvent": ["x"]},
                         "stand": {"OnStartEvent": [")" +
                         kSpark + R"("]}})");
        Write(kSpark, "");
        Write(kFound, "");
        Write("Assets/res/Effects/e_skill/fx_1002_attack.prefab", "");

        // Three hit sparks, a hit and an end in "attack"; "dance" is no animation id.
        auto controller = std::make_shared<Engine::AnimatorController>();
        auto clip = [&](const char* name, std::vector<Engine::AnimationEvent> events) {
            auto c = std::make_shared<Engine::AnimationClip>();
            c->set_name(name);
            c->length = 1;
            c->SetEvents(std::move(events));
            controller->animationClips.push_back(c);
            controller->states.push_back({name, name, 1});
        };
        auto at = [](float time, const char* fn) {
            Engine::AnimationEvent e;
            e.time = time;
            e.functionName = fn;
            return e;
        };
        Engine::AnimationEvent first = at(0.1f, "OnEffectEvent1");
        first.stringParameter = "a";
        first.floatParameter = 1.5f;
        first.intParameter = 7;
        clip("stand", {at(0.1f, "OnStartEvent")});
        clip("attack", {first, at(0.2f, "OnEffectEvent1"), at(0.3f, "OnActionEvent"),
                        at(0.4f, "OnEffectEvent1"), at(0.9f, "OnActionEndEvent")});
        clip("dance", {});
        model = Engine::GameObject::Create("hero_1001");
        auto joint = Engine::GameObject::Create("gua_hp");
        joint->transform()->SetParent(model->transform(), false);
        joint->transform()->set_localPosition({0, 2, 0});
        animator = model->AddComponent<Engine::Animator>();
        animator->set_runtimeAnimatorController(controller);
    }
    void TearDown() override {
        Kiv::FileUtility::ResetResourcesRootPath();
        Engine::Application::Reset();
        EffectFixture::TearDown();
    }
    void AddAssets(KivPack::BuildSet& set) override {
        EffectFixture::AddAssets(set);
        set.AddAsset(kSpark, "Engine.GameObject", R"({"name": "spark", "components": [
            {"type": "Kiv.B3.Base.EffectInfo", "fields": {"_joint": 7,
                                                          "_offsetPosition": [0, 0.5, 0]}}]})",
                     "assets/effects_assetbundle");
    }
    void Write(const std::string& assetPath, const std::string& text) {
        const std::filesystem::path p = Kiv::FileUtility::PathToFullPath(assetPath);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::shared_ptr<AnimPlayController> Controller() {
        // As a template would: the path is there when the component wakes.
        model->SetActive(false);
        auto player = model->AddComponent<AnimPlayController>();
        player->_effectFilePath = kFile;
        model->SetActive(true);
        return player;
    }
    std::vector<std::shared_ptr<Engine::GameObject>> Sparks() {
        std::vector<std::shared_ptr<Engine::GameObject>> out;
        for (auto* go : runtime->AllObjects())
            if (go->name().rfind("spark", 0) == 0 && go->activeInHierarchy())
                out.push_back(go->shared());
        return out;
    }
    static std::string Paths(const AnimateManager::EventList& list) {
        std::string s;
        for (const auto& d : list)
            s += (s.empty() ? "" : " | ") + d.functionName + "=" + d.effectPath;
        return s;
    }
};

TEST_F(AnimEventEffectTest, EachOccurrenceTakesItsPathFromTheFileOrTheFolder) {
    AnimateManager manager(animator.get());
    manager.SetEffectFilePath(kFile);
    manager.SetRuningName("attack");
    EXPECT_TRUE(manager.GetRuningAnimEvents().empty());
    EXPECT_EQ(manager.GetRuningAnimEvents(false).size(), 5u);
    // The first spark has its file, the second's is missing, the third and the end have no
    // entry and take what the folder holds for model 1001's "attack"; the hit gets no effect.
    EXPECT_EQ(Paths(manager.GetAnimationEventData(std::nullopt)),
              std::string("OnEffectEvent1=") + kSpark + " | OnEffectEvent1= | OnActionEvent= | " +
                  "OnEffectEvent1=" + kFound + " | OnActionEndEvent=" + kFound);
    const auto& first = manager.GetAnimationEventData("OnEffectEvent1", 0);
    EXPECT_EQ(first.stringData, "a");
    EXPECT_EQ(first.floatData, 1.5f);
    EXPECT_EQ(first.intData, 7);
    EXPECT_EQ(first.time, 0.1f);
    EXPECT_EQ(&manager.GetAnimationEventData("OnEffectEvent1", 3), &manager.nullData);
    EXPECT_EQ(&manager.GetAnimationEventData("OnSoundEvent", 0), &manager.nullData);

    // Records once built stay as edited; a file that went away changes nothing.
    manager.UpdateEventEffect(1, "Assets/res/Effects/mine.prefab");
    std::filesystem::remove(Kiv::FileUtility::PathToFullPath(kFile));
    manager.LoadAnimateEventsEffect();
    manager.GetRuningAnimEvents(false);
    EXPECT_EQ(manager.GetAnimationEventData("OnEffectEvent1", 1).effectPath,
              "Assets/res/Effects/mine.prefab");
    EXPECT_EQ(manager.animEventEffects.count("attack"), 1u);
    // A broken file is logged and changes nothing either.
    Write(kFile, "{\"attack\": [");
    manager.LoadAnimateEventsEffect();
    EXPECT_EQ(log->Count("event-effect file"), 1);
    EXPECT_EQ(manager.animEventEffects.size(), 2u);
}

TEST_F(AnimEventEffectTest, TheControllerPlaysByNameAndSpawnsTheFirstBoundEffect) {
    auto player = Controller();
    EXPECT_EQ(log->Count("当前动画没有在程序列表中，无法真机加载dance"), 1);
    EXPECT_EQ(player->GetStateInteger("attack"), 2);
    EXPECT_EQ(player->GetStateInteger("dance"), -1);
    EXPECT_EQ(player->GetAnimationClip("dance")->name(), "dance");
    player->Play("dance");
    EXPECT_EQ(player->runingName(), "");
    player->Play("attack");
    EXPECT_EQ(animator->GetInteger("state"), 2);
    EXPECT_EQ(player->runingName(), "attack");
    EXPECT_EQ(player->animateManager().runingName, "attack");

    // The player's delegate hears of the event before the spark appears, each time the first
    // record's; the hit event spawns nothing.
    std::vector<std::string> heard;
    player->EffectEvent = [&](const std::vector<Engine::Value>& args) {
        heard.push_back(*args[0].AsString() + ":" + std::to_string(Sparks().size()));
    };
    model->SendMessage("OnEffectEvent1");
    model->SendMessage("OnEffectEvent1");
    model->SendMessage("OnActionEvent");
    const auto sparks = Sparks();
    EXPECT_EQ(sparks.size(), 2u);
    EXPECT_EQ(heard, (std::vector<std::string>{"OnEffectEvent1:0", "OnEffectEvent1:1"}));
    // A model without a parent is its own attacker: the spark goes on its "gua_hp".
    Step();
    for (auto& s : sparks) {
        auto base = s->GetComponent<Kiv::EffectBase>();
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->attacker.get(), model->transform());
        EXPECT_EQ(s->transform()->parent()->gameObject()->name(), "gua_hp");
        EXPECT_EQ(s->transform()->position(), Engine::Vector3(0, 2.5f, 0));
    }
}

TEST_F(AnimEventEffectTest, ADelegateCanTakeTheSpawnOver) {
    auto holder = Engine::GameObject::Create("unit");
    model->transform()->SetParent(holder->transform(), false);
    auto player = Controller();
    player->Play("attack");
    auto spawner = model->AddComponent<AnimPlayEventEffect>();
    std::vector<Engine::Value> asked;
    spawner->LoadEffectListEvent = [&](const std::vector<Engine::Value>& args) { asked = args; };
    model->SendMessage("OnEffectEvent1");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], Engine::Value(Engine::Value::Array{kSpark}));
    EXPECT_EQ(asked[1], Engine::Value("OnEffectEvent1"));
    EXPECT_EQ(asked[2], Engine::Value("attack"));

    // Without it, each spawn is handed on with the clip's name; a parented model's parent is
    // the attacker.
    spawner->LoadEffectListEvent = nullptr;
    std::shared_ptr<Engine::Object> spawned;
    spawner->OnLoadEffectEvent = [&](const std::vector<Engine::Value>& args) {
        spawned = args[0].AsObject();
        EXPECT_EQ(args[1], Engine::Value("attack"));
    };
    model->SendMessage("OnEffectEvent1");
    auto go = std::dynamic_pointer_cast<Engine::GameObject>(spawned);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<Kiv::EffectBase>()->attacker.get(), holder->transform());
}

TEST_F(AnimEventEffectTest, AuthoringEditsTheRunningClipsRecords) {
    AnimateManager manager(animator.get());
    manager.SetRuningName("walk");
    EXPECT_EQ(manager.GetDefaultEvent(), Kiv::AnimEventsType::OnStartEvent);
    manager.AddEvent("OnStartEvent", 0.5f);
    manager.AddEvent("OnActionEndEvent", 2);
    EXPECT_TRUE(manager.EventHasNotSave("walk"));
    EXPECT_FALSE(manager.EventHasNotSave("run"));
    EXPECT_EQ(manager.GetDefaultEvent(), Kiv::AnimEventsType::OnActionEvent);
    manager.UpdateEventName(1, "OnSoundEvent");
    manager.UpdateEventData(0, "text");
    manager.UpdateEventTime(0, -1);
    // Beyond the records nothing changes.
    manager.UpdateEventName(2, "OnEffectEvent4");
    manager.RemoveEvent(5);
    auto events = manager.GetAnimationEventsByData(1, "walk");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].functionName, "OnStartEvent");
    EXPECT_EQ(events[0].stringParameter, "text");
    EXPECT_EQ(events[0].time, 0);  // clamped
    EXPECT_EQ(events[1].functionName, "OnSoundEvent");
    EXPECT_EQ(events[1].time, 1);
    manager.RemoveEvent(0);
    EXPECT_EQ(manager.GetAnimationEventData(std::nullopt).size(), 1u);
    EXPECT_TRUE(manager.HasNotUseEvent());
    for (const char* name : Kiv::kAnimEventsTypeNames) manager.AddEvent(name, 0);
    EXPECT_FALSE(manager.HasNotUseEvent());
    EXPECT_EQ(manager.GetDefaultEvent(), Kiv::AnimEventsType::OnStartEvent);
    EXPECT_EQ(manager.GetLoadAnimationClipNames(), std::vector<std::string>{"walk"});
}

}  // namespace
