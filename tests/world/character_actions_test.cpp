// Character actions through Lua: clip events of the model's animator reach
// "LuaObjectCallbackDispatcher" at their exact times with the callback id of the latest action.
#include "CharacterFixture.h"

#include "engine/anim/Animator.h"
#include "engine/lua/LuaError.h"
#include "world/AnimationPlayer.h"

namespace {

using Kiv::AnimationID;
using KivTest::CharacterFixture;
using KivTest::TestSoldier;
using KivTest::WorldCatalogue;

// Each record as "frame:callbackId:parameters", frames counted from the play.
constexpr const char* kRecorder = R"(
    got = {}
    function LuaObjectCallbackDispatcher(cb)
        local p = cb.parameters and table.concat(cb.parameters, ",") or "nil"
        got[#got + 1] = (FightTime.frameCount - start) .. ":" .. cb.callbackId .. ":" .. p
    end
    function Got() return table.concat(got, " ") end
)";

// Records how actions report to Lua. In the expected strings 1 is a hit, 2 an end and 6 an effect;
// an effect's first parameter is the action's callback id, and its second, where there is one, the
// effect's number.
struct CharacterActionsTest : CharacterFixture {
    void SetUp() override {
        CharacterFixture::SetUp();
        // The recorder subtracts the global `start`, which is nil until a script sets it, so a
        // test whose events reach the dispatcher must set it before the first frame runs.
        lua().DoString(kRecorder);
    }
    std::string Got() { return lua().Eval<std::string>("return Got()"); }
};

TEST_F(CharacterActionsTest, ClipEventsArriveAtTheirTimesWithTheLatestCallbackId) {
    lua().DoString(R"(
        u = ObjectManager.Instance:CreateObject("11", "TestSoldier")
        u:Init(11)
        start = FightTime.frameCount
        u:PlayAnimation(AnimationID.attack, true, 7)
        playing = u:IsPlaying(AnimationID.attack, false)
        length = u:GetActionLength(AnimationID.attack)
    )");
    EXPECT_TRUE(lua().GetGlobal<bool>("playing"));
    EXPECT_DOUBLE_EQ(lua().GetGlobal<double>("length"), 1.0);
    Step(2);
    // A second play of the clip already playing, before its hit: the clip goes on, and every
    // later event carries the new id; one hit in all.
    lua().DoString("u:PlayAnimation(AnimationID.attack, false, 8)");
    // Runs to frame 12, four past the clip's end at frame 8, so a hit or an end sent twice, or a
    // clip that restarted, would show up as extra records.
    Step(10);
    // The 1.0 s clip takes 8 frames, so its end lands on frame 8. Only the record of frame 1
    // precedes the second play and has id 7; the event at frame 6 has no number and sends the id
    // alone.
    EXPECT_EQ(Got(), "1:6:7,0 4:1:8 5:6:8,5 6:6:8 8:6:8,1 8:2:8");
}

TEST_F(CharacterActionsTest, ALoopingEndEventReportsEffectThenEndAtEveryLoop) {
    auto unit = Make(12);
    lua().DoString("start = FightTime.frameCount");
    // Not immediate: the controller's transition on "state" takes 0.25 s.
    unit->PlayAnimation(AnimationID::magic, false, 3);
    Step();
    // While a transition runs, IsPlaying returns its second argument, so the same question gets
    // true here and false on the next line. After the second frame the 0.25 s are over and the
    // real state decides.
    EXPECT_TRUE(unit->IsPlaying(AnimationID::magic, true));  // in transition: the caller's answer
    EXPECT_FALSE(unit->IsPlaying(AnimationID::magic, false));
    Step();
    EXPECT_TRUE(unit->IsPlaying(AnimationID::magic, false));
    Step(6);
    // Clip time counts from the play, not from the end of the transition: the first loop closes at
    // frame 4, the next at frame 8. At each, one event gives two records, effect first.
    EXPECT_EQ(Got(), "4:6:3,1 4:2:3 8:6:3,1 8:2:3");
}

TEST_F(CharacterActionsTest, ChangeCallbackOnlyForANewIdAndEveryPlayArmsOneHit) {
    lua().DoString(R"(
        changes = {}
        u = ObjectManager.Instance:CreateObject("13", "TestSoldier")
        u:Init(13)
        u:SetOnChangeAnimationCallback(function(id) changes[#changes + 1] = id end)
        start = FightTime.frameCount
        u:PlayAnimation(AnimationID.stand, true, 1)   -- stand is the last id already
        u:PlayAnimation(AnimationID.attack, true, 2)
    )");
    Step(5);                                                         // past the hit
    lua().DoString("u:PlayAnimation(AnimationID.attack, true, 3)");  // same id, clip restarts
    // The immediate flag makes this a restart at frame 5, unlike a non-immediate play of a running
    // clip, which lets it go on.
    Step(5);
    lua().DoString("u:PlayAnimation(AnimationID.run, true, 4)");
    // Four plays, two calls: stand and the second attack repeat the last id, so only the first
    // attack (2) and the run (1) are reported.
    EXPECT_EQ(lua().Eval<std::string>("return table.concat(changes, ',')"), "2,1");
    // The restart shifts the clip's times by 5: effect 0 at 5 + 1 = 6, the hit at 5 + 4 = 9,
    // effect 5 at 10. The second hit shows that the new play armed one again.
    EXPECT_EQ(Got(), "1:6:2,0 4:1:2 5:6:2,5 6:6:3,0 9:1:3 10:6:3,5");
}

TEST_F(CharacterActionsTest, AHandlerMayDestroyTheCharacterInsideItsCallback) {
    // The wrapper records first and destroys afterwards, so the effect that triggers the
    // destruction is itself in the list. Lua counts from 1, so parameters[2] is the effect number.
    lua().DoString(R"(
        local record = LuaObjectCallbackDispatcher
        function LuaObjectCallbackDispatcher(cb)
            record(cb)
            if cb.callbackId == CallbackCs2LuaType.OnEffectAction and cb.parameters[2] == 1
                    and not destroyed then
                destroyed = true
                ObjectManager.Instance:GetObject(cb.objectId):Destroy()
            end
        end
        u = ObjectManager.Instance:CreateObject("14", "TestSoldier")
        u:Init(14)
        start = FightTime.frameCount
        u:PlayAnimation(AnimationID.magic, true, 5)
    )");
    // The looping clip would report again at frames 8 and 12; running that far shows that nothing
    // more comes from the destroyed unit.
    Step(12);
    // The end record that would follow the effect record is not sent for a destroyed unit,
    // and its model went back to the pool.
    EXPECT_EQ(Got(), "4:6:5,1");
    EXPECT_EQ(Kiv::B3::Base::ObjectManager::Instance().GetObject(14), nullptr);
    EXPECT_EQ(WorldCatalogue::Outstanding(WorldCatalogue::kSoldier), 0);

    // The shell and the model come back for the next unit with the freed id, clean.
    auto again = Make(14);
    // The destroying dispatcher is still installed, but the global `destroyed` stays true, so
    // effect 1 at frame 8 leaves this second unit alive. The recorder looks up `got` on each call,
    // so a fresh table is enough to clear it.
    lua().DoString("start = FightTime.frameCount; got = {}");
    again->PlayAnimation(AnimationID::attack, true, 9);
    Step(8);
    EXPECT_EQ(Got(), "1:6:9,0 4:1:9 5:6:9,5 6:6:9 8:6:9,1 8:2:9");
    EXPECT_EQ(WorldCatalogue::spawned()[WorldCatalogue::kSoldier], 2);
}

TEST_F(CharacterActionsTest, RunAnimationFollowsTheSwitchAndTheRunSpeed) {
    auto unit = Make(15);
    unit->SetAnimationSpeed(0.5f);
    unit->SetAutoRunSwitch(false);
    unit->PlayRunAnimation();
    // With the switch off the call changes neither the last animation nor the speed set above.
    EXPECT_EQ(unit->lastAnimationId(), AnimationID::stand);
    EXPECT_FLOAT_EQ(unit->GetAnimationSpeed(), 0.5f);
    unit->SetAutoRunSwitch(true);
    unit->SetRunAnimationId(AnimationID::magic);
    unit->PlayRunAnimation();
    EXPECT_EQ(unit->lastAnimationId(), AnimationID::magic);
    EXPECT_FLOAT_EQ(unit->GetAnimationSpeed(), 1.0f);  // the kind's run speed
    // No frame has run since the play, so a false fallback answered with true means that the run
    // animation starts at once, without a transition.
    EXPECT_TRUE(unit->IsPlaying(AnimationID::magic, false));
    EXPECT_EQ(unit->animationCallbackId(), 0);
}

TEST_F(CharacterActionsTest, WithoutAModelActionsFailAsLuaErrorsAndQueriesAnswerZero) {
    // Only the two calls expected to fail sit in a pcall. An error from any of the others would
    // end the script there.
    lua().DoString(R"(
        c = ObjectManager.Instance:CreateObject("16", "Character")
        c:Init(16)
        okPlay = pcall(function() c:PlayAnimation(AnimationID.attack, true, 1) end)
        okSpeed = pcall(function() return c:GetAnimationSpeed() end)
        length = c:GetActionLength(AnimationID.attack)
        c:SetAnimationState(false)   -- no player: nothing to switch
        c:SetScale(Vector3(2, 2, 2), 1)
        model = c.ViewTransform
    )");
    EXPECT_FALSE(lua().GetGlobal<bool>("okPlay"));
    EXPECT_FALSE(lua().GetGlobal<bool>("okSpeed"));
    EXPECT_EQ(lua().GetGlobal<double>("length"), 0);
    EXPECT_EQ(log->Count("当前没有gameObject"), 1);
    // Compared inside Lua on purpose: a userdata holding a null pointer would not equal nil.
    EXPECT_TRUE(lua().Eval<bool>("return model == nil"));
}

TEST_F(CharacterActionsTest, ShowAnimationWrapsTheModelAndReportsHitAndEnd) {
    auto unit = Make(17);
    auto model = unit->GetModel();
    lua().DoString("start = FightTime.frameCount");
    unit->PlayShowAnimation(WorldCatalogue::kShowController);
    // The show animator sits on an extra node put between the unit and its model, so the model's
    // own animator keeps its place.
    Engine::Transform* wrapper = model->transform()->parent();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->gameObject()->name(), model->name());
    EXPECT_EQ(wrapper->parent(), unit->transform());
    auto animator = wrapper->gameObject()->GetComponent<Engine::Animator>();
    ASSERT_TRUE(animator);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("show"));
    Step(4);
    // No effect delegate on the show player: hit and end only, with the latest callback id 0.
    EXPECT_EQ(Got(), "2:1:0 4:2:0");

    unit->SetModelParentScale(2, 2, 2);
    // Removal takes off the wrapper's animator but not the wrapper; the raw pointer above is still
    // used below and depends on that. The unit's own scale stays 1 although the model's parent was
    // scaled.
    unit->RemovePlayShowAnimation();
    Step();
    EXPECT_FALSE(wrapper->gameObject()->GetComponent<Engine::Animator>());
    EXPECT_EQ(model->transform()->parent(), wrapper);
    EXPECT_FLOAT_EQ(unit->transform()->localScale().x, 1);
}

}  // namespace

namespace {

TEST_F(CharacterActionsTest, AnErrorInTheDispatcherEndsOnlyThatEventsReport) {
    std::vector<std::string> exceptions;
    // The handler holds a reference to the local `exceptions`, so it must be gone before the test
    // returns. It is removed ahead of the ASSERT below, which can leave the function early.
    const int engineLog = Engine::Debug::AddHandler(
        [&](Engine::LogType type, const std::string& m, const std::string&) {
            if (type == Engine::LogType::Exception) exceptions.push_back(m);
        });
    lua().DoString(R"(
        local record = LuaObjectCallbackDispatcher
        function LuaObjectCallbackDispatcher(cb)
            if cb.callbackId == CallbackCs2LuaType.OnHitAction then error("bad hit") end
            record(cb)
        end
        u = ObjectManager.Instance:CreateObject("18", "TestSoldier")
        u:Init(18)
        start = FightTime.frameCount
        u:PlayAnimation(AnimationID.attack, true, 4)
    )");
    Step(8);
    Engine::Debug::RemoveHandler(engineLog);
    // The hit's report failed (logged); the clip and its later events went on.
    EXPECT_EQ(Got(), "1:6:4,0 5:6:4,5 6:6:4 8:6:4,1 8:2:4");
    ASSERT_EQ(exceptions.size(), 1u);
    // A substring search, because Lua's error() puts the script position in front of the message.
    EXPECT_NE(exceptions[0].find("bad hit"), std::string::npos);
}

}  // namespace

namespace {

// Drives the player without the clip's clock: the messages sent to the model stand for the clip
// events, so no frame is stepped.
TEST_F(CharacterActionsTest, LuaSetsAPlayersDelegatesAndTheyGetTheEventsArgument) {
    auto unit = Make(19);
    std::shared_ptr<Kiv::AnimationPlayer> player =
        unit->CreateAnimationPlayer(unit->GetModel().get());
    lua().SetGlobal("player", player);
    lua().DoString(R"(
        seen = {}
        player.HitEvent = function(arg) seen[#seen + 1] = "hit " .. tostring(arg) end
        player.EffectEvent = function(name) seen[#seen + 1] = name end
        armed = player.HitEvent
        player:YaPlay(AnimationID.attack, 12, 13, true)
    )");
    EXPECT_TRUE(lua().GetGlobal<bool>("armed"));
    // The hit handler receives 12, the second argument of YaPlay, and is dropped after this one
    // call. The effect handler receives the name of the message and stays until it is set to nil,
    // so the second OnSoundEvent adds nothing.
    unit->GetModel()->SendMessage("OnActionEvent");
    unit->GetModel()->SendMessage("OnSoundEvent");
    lua().DoString("player.EffectEvent = nil");
    unit->GetModel()->SendMessage("OnSoundEvent");
    EXPECT_EQ(lua().Eval<std::string>("return table.concat(seen, ',')"), "hit 12,OnSoundEvent");
    EXPECT_FALSE(lua().Eval<bool>("return player.HitEvent"));  // spent
}

}  // namespace
