// The skeletal animation controller as Lua drives it on a stepped engine: completions reaching
// only the latest callback, events starting the listed animators, material and skeletal data
// swaps through the resource manager's hooks, the bad calls, and the clean-up.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/Material.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SkeletalGraphic.h"
#include "support/ClientLogCapture.h"
#include "support/LuaScript.h"
#include "ui/UIResources.h"
#include "ui/UIRigControler.h"
#include "util/Debugger.h"

// The tests run short Lua chunks against one controller, advance the engine in fixed 0.125 s
// ticks, then compare what the Lua callbacks recorded, how many handlers the animation state
// holds, which objects became active and which assets were given back. A fixture puts its own
// functions in the process-wide resource loader and restores the old ones after each test. Its
// graphic has data and an animation state before the controller is added; tests that need another
// order build their own objects. Lua callbacks append to one shared list that is emptied on each
// read, so every expectation covers just the time since the previous read.
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);
void KivLuaBindings_ui(Engine::LuaState& lua);

namespace {

using Engine::GameObject;

// A controller whose "Idle" and "Show" states both play the one-second clip "show".
std::shared_ptr<Engine::AnimatorController> ShowController() {
    auto controller = std::make_shared<Engine::AnimatorController>();
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->set_name("show");
    clip->length = 1;
    // The states refer to this clip by its name, so the name set above and the second field of
    // each state must stay equal.
    controller->animationClips = {clip};
    controller->states = {{"Idle", "show", 1}, {"Show", "show", 1}};
    // Starting in "Idle" gives the later checks for "Show" their meaning: an animator found in
    // "Show" was told to play it and did not merely fall into its default.
    controller->defaultState = "Idle";
    return controller;
}

// "idle" lasts 1 s and raises "hit" at 0.5 s; "attack" lasts 0.5 s.
std::shared_ptr<Engine::SkeletalData> Rig(const std::string& extra = {}) {
    auto data = std::make_shared<Engine::SkeletalData>();
    // Both times are multiples of the 0.125 s tick used by Run, so the "hit" event and the end of
    // either animation fall exactly on a step.
    data->animations = {{"idle", 1.0f, {{0.5f, "hit"}}}, {"attack", 0.5f, {}}};
    // The optional third animation is short and raises "boom" at time 0, so playing it for its
    // 0.25 s shows both the event and the completion.
    if (!extra.empty()) data->animations.push_back({extra, 0.25f, {{0.0f, "boom"}}});
    return data;
}

// Rec returns a closure that notes its tag with the name of the animation that completed, for
// example "second:attack". The tag tells which callback was called, the name which animation it
// was told about. Seen joins the notes with commas and starts a new list, so it gives an empty
// string when nothing completed since the last call.
const char* kScript = R"(
    seen = {}
    function Rec(tag) return function(entry)
        seen[#seen + 1] = tag .. ":" .. entry.animationName
    end end
    function Seen()
        local s = table.concat(seen, ",")
        seen = {}
        return s
    end
)";

// Members are built in order and destroyed in reverse: the engine exists before the game object is
// created and outlives it, and the Lua state outlives both. The controller under test shares its
// game object with the graphic and is reachable from Lua as the global "rig".
struct RigControler : ::testing::Test {
    Engine::LuaState lua;
    Engine::Runtime engine;
    std::shared_ptr<KivTest::ClientLogCapture> log = std::make_shared<KivTest::ClientLogCapture>();
    // A copy, taken while the fixture is constructed and therefore before SetUp replaces the
    // hooks. TearDown puts it back.
    Kiv::UIResources::Loader saved = Kiv::UIResources::loader();
    // What the raw hook can load, by path. A test adds its materials and skeletal data here before
    // Lua asks for them.
    std::map<std::string, std::shared_ptr<Engine::Object>> assets;
    // Names of the objects handed back through the despawn hook, oldest first. It is not cleared
    // within a test, so later expectations repeat the earlier names.
    std::vector<std::string> released;
    std::shared_ptr<GameObject> go = Engine::RectTransform::CreateGameObject("Hero");
    std::shared_ptr<Engine::SkeletalGraphic> graphic;
    std::shared_ptr<Kiv::UIRigControler> rig;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
        // The requested asset type is ignored and an unlisted path loads as null. The lambda holds
        // the fixture's address, which is why the hook may not stay in place after the test.
        Kiv::UIResources::loader().raw = [this](const std::string& path, const Engine::AssetType&) {
            auto it = assets.find(path);
            return it == assets.end() ? nullptr : it->second;
        };
        // A null release is noted as "null" instead of being dereferenced, so it would show up in
        // the comparison.
        Kiv::UIResources::loader().despawnRaw = [this](const std::shared_ptr<Engine::Object>& o) {
            released.push_back(o ? o->name() : "null");
        };
        graphic = go->AddComponent<Engine::SkeletalGraphic>();
        // Data first, then Initialize, then the controller: this way the animation state is
        // already there when the controller wakes. The test with late data covers the opposite
        // order.
        graphic->skeletalData = Rig();
        graphic->Initialize(false);
        rig = go->AddComponent<Kiv::UIRigControler>();
        // The chunks use engine and controller types such as Color and SkeletonAnim, so the
        // bindings are registered before any script runs.
        KivLuaBindings_engine_core(lua);
        KivLuaBindings_engine_ui(lua);
        KivLuaBindings_ui(lua);
        KivTest::RunLua(lua, kScript);
        lua.SetGlobal("rig", rig);
    }
    void TearDown() override {
        // The replaced hooks point into this fixture; left in place, a load in a later test would
        // call into a destroyed object.
        Kiv::UIResources::loader() = saved;
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
    void Run(double seconds) {
        // The number of ticks is rounded to the nearest whole one: 0.375 s gives int(3 + 0.5) = 3
        // steps. A time that is not a multiple of 0.125 is therefore not run exactly.
        for (int i = 0; i < int(seconds / 0.125 + 0.5); ++i) engine.Step(0.125);
    }
    // Reading also empties the list, so calling it twice in a row gives the notes only once.
    std::string Seen() { return lua.Call<std::string>("Seen"); }
};

TEST_F(RigControler, OnlyTheLatestRunAnimationCallbackHearsCompletions) {
    KivTest::RunLua(lua, R"(
        rig:RunAnimation("idle", false, Rec("first"))
        rig:RunAnimation("attack", true, Rec("second"))
    )");
    // Four ticks complete the first loop of "attack". Had the first callback stayed attached to
    // the state, it would have heard this completion too and added "first:attack".
    Run(0.5);
    EXPECT_EQ(Seen(), "second:attack");
    Run(0.5);
    EXPECT_EQ(Seen(), "second:attack") << "a looping animation completes every loop";
    // Without a callback nothing is heard any more.
    KivTest::RunLua(lua, R"(rig:RunAnimation("idle", false))");
    // Longer than the 1 s of "idle", so its completion lies within the run. The handler count
    // below shows that the old callback was detached and not just silent.
    Run(1.5);
    EXPECT_EQ(Seen(), "");
    EXPECT_EQ(graphic->animationState()->completeHandlerCount(), 0u);

    // Speed and freeze are the graphic's.
    KivTest::RunLua(lua, R"(
        rig:RunAnimation("attack", false, Rec("fast"))
        rig:SetTimeScale(2)
        rig:ChangeColor(Color(1, 0, 0, 1))
    )");
    // At double speed the 0.5 s of "attack" pass in 0.25 s of engine time.
    Run(0.25);
    EXPECT_EQ(Seen(), "fast:attack");
    EXPECT_EQ(graphic->color(), Engine::Color(1, 0, 0, 1));
    KivTest::RunLua(lua, R"(
        rig:RunAnimation("attack", false, Rec("frozen"))
        rig:Freeze(true)
    )");
    // Four times what "attack" needs at the speed set above, so silence here comes from the
    // freeze.
    Run(1);
    EXPECT_EQ(Seen(), "");
    KivTest::RunLua(lua, "rig:Freeze(false)");
    // The time scale of 2 is still in force after the new RunAnimation and the freeze, so two
    // ticks are enough again.
    Run(0.25);
    EXPECT_EQ(Seen(), "frozen:attack");

    // The failure reaches Lua as an error, whose message LuaErrorOf returns; an empty string would
    // mean the call went through.
    EXPECT_NE(KivTest::LuaErrorOf(lua, R"(rig:RunAnimation("fly", false))"), "")
        << "an animation the data lacks";
}

TEST_F(RigControler, EventsActivateAndPlayTheAnimatorsListedForTheirName) {
    auto controller = ShowController();
    auto makeAnimator = [&](const std::string& name) {
        auto child = Engine::RectTransform::CreateGameObject(name, go->transform());
        auto a = child->AddComponent<Engine::Animator>();
        a->set_runtimeAnimatorController(controller);
        // Switched off after the animator is added, so an active object later on can only come
        // from an event.
        child->SetActive(false);
        return a;
    };
    auto fx = makeAnimator("fx");
    auto other = makeAnimator("other");
    auto entry = [](const std::shared_ptr<Engine::Animator>& a, const std::string& state) {
        auto e = std::make_shared<Kiv::AnimatorEntity>();
        // The record refers to the animator weakly; the animator's object hangs below the hero's
        // transform.
        e->animator = Engine::WeakRef<Engine::Animator>(a);
        e->state = state;
        return e;
    };
    // Two records whose names differ only in the case of one letter, each with its own animator,
    // so a comparison that ignored case would switch on the wrong object. "fx" begins with "Idle"
    // so that the change made from Lua can be seen.
    auto hit = std::make_shared<Kiv::SkeletonAnim>();
    hit->skeAnimName = "hit";
    hit->animatorList = {entry(fx, "Idle")};
    auto miss = std::make_shared<Kiv::SkeletonAnim>();
    miss->skeAnimName = "Hit";
    miss->animatorList = {entry(other, "Show")};
    // SetRigAnimatorState takes the state, then the record's index, then the animator's index,
    // both from 0, while the lists read from Lua count from 1. So ("Show", 0, 0) changes
    // skeletonAnims[1].animatorList[1]. The third record is null: index 2 is in range, and the
    // call ends there without an error although that record has no animator 5.
    rig->skeletonAnims = {hit, miss, nullptr};
    KivTest::RunLua(lua, R"(
        assert(rig.skeletonAnims[2].skeAnimName == "Hit")
        rig:SetRigAnimatorState("Show", 0, 0)
        assert(rig.skeletonAnims[1].animatorList[1].state == "Show")
        rig:SetRigAnimatorState("Show", 2, 5) -- a null record stops
        local made = SkeletonAnim.New()
        made.skeAnimName = "made"
        made.animatorList = {AnimatorEntity.New()}
        assert(#made.animatorList == 1 and made.animatorList[1].state == "")
        rig:RunAnimation("idle", false)
    )");
    // Three ticks stop short of the event at 0.5 s; the two after them, up to 0.625 s, pass it.
    Run(0.375);
    EXPECT_FALSE(fx->gameObject()->activeSelf());
    Run(0.25);
    EXPECT_TRUE(fx->gameObject()->activeSelf());
    // "Show" is what Lua wrote into the record, so the event handler reads the state when the
    // event arrives.
    EXPECT_TRUE(fx->GetCurrentAnimatorStateInfo(0).IsName("Show"));
    EXPECT_FALSE(other->gameObject()->activeSelf()) << "event names match exactly";

    // Hiding works on the objects of the listed animators and undoes the activation the event
    // made.
    KivTest::RunLua(lua, "rig:HideGobj()");
    EXPECT_FALSE(fx->gameObject()->activeSelf());
    // Lua may raise an event itself.
    KivTest::RunLua(lua, R"(rig:OnEventReceive(nil, SkeletalEvent.New("Hit")))");
    // The first argument was nil, so the choice of animators needs only the event's name.
    EXPECT_TRUE(other->gameObject()->activeSelf());

    // With three records, 3 is one past the end; the first record has one animator, so animator 1
    // is one past its end; the last call is below zero. These raise errors, unlike the null record
    // above.
    for (const char* bad :
         {"rig:SetRigAnimatorState('x', 3, 0)", "rig:SetRigAnimatorState('x', 0, 1)",
          "rig:SetRigAnimatorState('x', -1, 0)"})
        EXPECT_NE(KivTest::LuaErrorOf(lua, bad), "") << bad;
}

// Content lists the animators each event starts; the controller is listed before the graphic,
// so it wakes first.
TEST_F(RigControler, TemplatesListTheAnimatorsEachEventStarts) {
    auto controller = ShowController();
    // The template names its assets by path and the resolver passed to Parse looks them up here.
    std::map<std::string, std::shared_ptr<Engine::Object>> stored{
        {"Rig/boss.asset", Rig()}, {"Anim/spark.controller", controller}};
    // A record is written by position: the event's name, then a list of animators, each as
    // reference, layer and state. The reference "spark" names an id that appears only further
    // down, in the children, so it can be resolved only once the whole tree is known.
    auto templ = Engine::Template::Parse(
        R"({"name": "Boss", "transform": {"rect": {}}, "components": [
            {"type": "Kiv.UIRigControler", "fields": {"skeletonAnims": [
                ["hit", [[{"ref": "spark"}, "Base", "Show"]]], ["roar", []]]}},
            {"type": "Engine.SkeletalGraphic", "fields": {
                "skeletalData": {"asset": "Rig/boss.asset"}}}],
          "children": [{"name": "spark", "id": "spark", "active": false,
            "transform": {"rect": {}}, "components": [{"type": "Engine.Animator", "fields": {
                "runtimeAnimatorController": {"asset": "Anim/spark.controller"}}}]}]})",
        [&](std::string_view path, std::string_view) {
            // The map is keyed by std::string, so the view is copied for the lookup. An unknown
            // path gives null.
            auto it = stored.find(std::string(path));
            return it == stored.end() ? nullptr : it->second;
        });
    // Fatal, since the next line dereferences the template; the size checks below protect the
    // indexing in the same way.
    ASSERT_NE(templ, nullptr);
    auto boss = Engine::Instantiate(*templ);
    auto r = boss->GetComponent<Kiv::UIRigControler>();
    auto spark = boss->transform()->Find("spark")->gameObject();
    auto sparkAnimator = spark->GetComponent<Engine::Animator>();
    ASSERT_EQ(r->skeletonAnims.size(), 2u);
    const auto& hit = r->skeletonAnims[0];
    EXPECT_EQ(hit->skeAnimName, "hit");
    ASSERT_EQ(hit->animatorList.size(), 1u);
    // The reference leads to the animator in this instance's own child.
    EXPECT_EQ(hit->animatorList[0]->animator.get(), sparkAnimator.get());
    EXPECT_EQ(hit->animatorList[0]->layer, "Base");
    EXPECT_EQ(r->skeletonAnims[1]->skeAnimName, "roar");
    // An event with no animators still keeps its record.
    EXPECT_TRUE(r->skeletonAnims[1]->animatorList.empty());
    r->RunAnimation("idle", false, nullptr);
    // Five ticks, past the "hit" event at 0.5 s. The event arrives although this controller was
    // listed before the graphic whose state raises it.
    Run(0.625);
    EXPECT_TRUE(spark->activeSelf());
    EXPECT_TRUE(sparkAnimator->GetCurrentAnimatorStateInfo(0).IsName("Show"));
}

// The graphic gets its data after the controller woke: the controller follows the new state,
// whether Lua then plays an animation or the graphic starts one itself.
TEST_F(RigControler, DataArrivingAfterTheControllerWokeStillRaisesItsEvents) {
    // The second pass never calls RunAnimation, so the controller cannot rely on that call to
    // attach itself to the new state.
    for (bool starting : {false, true}) {
        SCOPED_TRACE(starting ? "starting animation" : "RunAnimation");
        auto late = Engine::RectTransform::CreateGameObject("Late");
        auto g = late->AddComponent<Engine::SkeletalGraphic>();  // no data: no state yet
        // At this point there is no state whose events the controller could listen to.
        auto r = late->AddComponent<Kiv::UIRigControler>();
        auto child = Engine::RectTransform::CreateGameObject("spark", late->transform());
        child->SetActive(false);
        auto entity = std::make_shared<Kiv::AnimatorEntity>();
        // This animator has no controller asset and the record no state name; the test looks only
        // at whether the object is switched on.
        entity->animator =
            Engine::WeakRef<Engine::Animator>(child->AddComponent<Engine::Animator>());
        auto anim = std::make_shared<Kiv::SkeletonAnim>();
        anim->skeAnimName = "hit";
        anim->animatorList = {entity};
        r->skeletonAnims = {anim};
        g->skeletalData = Rig();
        // Set before Initialize, which creates the state and starts this animation.
        if (starting) g->startingAnimation = "idle";
        g->Initialize(false);
        if (!starting) r->RunAnimation("idle", false, nullptr);
        Run(0.75);
        EXPECT_TRUE(child->activeSelf());
        // Exactly one: a second registration on the same state would deliver each event twice.
        EXPECT_EQ(g->animationState()->eventHandlerCount(), 1u);
    }
}

TEST_F(RigControler, MaterialAndSkeletalDataComeFromTheResourceManager) {
    auto red = std::make_shared<Engine::Material>();
    red->set_name("red");
    auto blue = std::make_shared<Engine::Material>();
    blue->set_name("blue");
    assets["Mat/red.mat"] = red;
    assets["Mat/blue.mat"] = blue;
    assets["Rig/dragon.asset"] = Rig("roar");
    KivTest::RunLua(lua, R"(
        rig:ChangeMaterial("Mat/red.mat")
        rig:ChangeMaterial("Mat/blue.mat")
    )");
    EXPECT_EQ(graphic->material, blue);
    // Only the replaced material goes back; blue is still on the graphic.
    EXPECT_EQ(released, std::vector<std::string>{"red"});
    KivTest::RunLua(lua, R"(rig:ChangeMaterial(""))");
    // The list has grown by one name, so each material was released once, in the order of use.
    EXPECT_EQ(released, (std::vector<std::string>{"red", "blue"}));

    // New data: a new state, and the events of its animations still reach the controller.
    auto entity = std::make_shared<Kiv::AnimatorEntity>();
    auto child = Engine::RectTransform::CreateGameObject("boomFx", go->transform());
    child->SetActive(false);
    auto anim = std::make_shared<Kiv::SkeletonAnim>();
    anim->skeAnimName = "boom";
    entity->animator = Engine::WeakRef<Engine::Animator>(child->AddComponent<Engine::Animator>());
    anim->animatorList = {entity};
    rig->skeletonAnims = {anim};
    KivTest::RunLua(lua, R"(
        rig:ChangeRigData("Rig/dragon.asset")
        assert(rig.rigPath == "Rig/dragon.asset")
        rig:RunAnimation("roar", false, Rec("roar"))
    )");
    // Two ticks cover the whole 0.25 s of "roar", including the "boom" at its start.
    Run(0.25);
    EXPECT_EQ(Seen(), "roar:roar");
    EXPECT_TRUE(child->activeSelf());
    // The state is asked for again because the new data replaced the earlier one. One handler
    // means the controller moved over without attaching twice.
    EXPECT_EQ(graphic->animationState()->eventHandlerCount(), 1u);
    KivTest::RunLua(lua, R"(rig:ChangeRigData("") assert(rig.rigPath == ""))");
    // The data loaded before is still on the graphic after the last call.
    EXPECT_EQ(graphic->skeletalData, assets["Rig/dragon.asset"]);
}

TEST_F(RigControler, UninitialisedOrMissingGraphicWarnsAndPlaysNothing) {
    auto bare = Engine::RectTransform::CreateGameObject("Bare");
    auto g = bare->AddComponent<Engine::SkeletalGraphic>();  // no data: no state
    auto r = bare->AddComponent<Kiv::UIRigControler>();
    r->RunAnimation("idle", false, nullptr);
    auto warnings = log->Messages(Kiv::LogLevel::Warning);
    // The capture is new for each test, so this one warning comes from the call above. The check
    // is fatal because the text is read by index.
    ASSERT_EQ(warnings.size(), 1u);
    // The text says that the node was not set active, so its initialisation went wrong. It begins
    // with the name of the game object.
    EXPECT_EQ(warnings[0], "Bare 对应的节点没有设置Active true，导致初始化有问题，查看对应的代码");
    // With the component gone, the same call takes another path: the second warning reports a
    // missing component and names the requested animation.
    Engine::DestroyImmediate(g);
    r->RunAnimation("idle", false, nullptr);
    warnings = log->Messages(Kiv::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[1], "UIRigControler - Bare skeletonGraphic 没有对应的组件，事件名字:idle");

    // Without a graphic the controller switches itself off.
    auto none =
        Engine::RectTransform::CreateGameObject("None")->AddComponent<Kiv::UIRigControler>();
    // No step is needed: the check for a graphic has already happened when AddComponent returns.
    EXPECT_FALSE(none->enabled());
}

TEST_F(RigControler, DestructionUnhooksTheControllerAndReleasesItsMaterial) {
    auto red = std::make_shared<Engine::Material>();
    red->set_name("red");
    assets["Mat/red.mat"] = red;
    KivTest::RunLua(lua, R"(
        rig:ChangeMaterial("Mat/red.mat")
        rig:RunAnimation("idle", true, Rec("gone"))
    )");
    // The state belongs to the graphic, which stays alive, so the pointer can still be read after
    // the controller is destroyed.
    auto* state = graphic->animationState();
    EXPECT_EQ(state->eventHandlerCount(), 1u);
    // Only the component goes; the game object and its graphic remain.
    Engine::DestroyImmediate(rig);
    EXPECT_EQ(state->eventHandlerCount(), 0u);
    EXPECT_EQ(state->completeHandlerCount(), 0u);
    EXPECT_EQ(state->GetCurrent(0), nullptr) << "the graphic is cleared";
    EXPECT_EQ(released, std::vector<std::string>{"red"});
    // Long enough for two loops of "idle", had it still been playing.
    Run(2);
    EXPECT_EQ(Seen(), "");
}

}  // namespace
