// The state machine, its blackboard and the shared settings driven from real Lua scripts on
// LuaJIT through the binding.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "frame/GlobalSettings.h"
#include "frame/fsm/Machine.h"
#include "util/Debugger.h"

// Declared at global scope on purpose: inside the namespace below, these lines would declare
// different functions.
void KivLuaBindings_frame(Engine::LuaState& lua);
void KivLuaBindings_util(Engine::LuaState& lua);

namespace KivFrameLuaTest {

using Creator::FSM::Machine;

// A state whose code is Lua: its Enter and Update call the script's globals with the machine.
struct ScriptState : Creator::FSM::IEnterState,
                     Creator::FSM::IUpdateState,
                     Creator::FSM::IExitState {
    // Shared by the state types because AddState creates a state from its type alone, with no
    // arguments to pass a Lua state in. SetUp sets it and TearDown clears it before the fixture's
    // Lua state is destroyed.
    static inline Engine::LuaState* lua = nullptr;
    virtual const char* Name() const = 0;
    void Call(const char* what, Machine* m) {
        // The name joins state and event, such as "Loading_Enter". A global that the script
        // doesn't define is skipped, so a script writes just the handlers it needs.
        std::string fn = std::string(Name()) + "_" + what;
        if (lua->GetFunction(fn)) lua->Call<void>(fn, m);
    }
    void Enter(Machine* m) override { Call("Enter", m); }
    void Update(Machine* m) override { Call("Update", m); }
    void Exit(Machine* m) override { Call("Exit", m); }
};
struct Loading : ScriptState {
    const char* Name() const override { return "Loading"; }
};
struct Playing : ScriptState {
    const char* Name() const override { return "Playing"; }
};

struct LuaMachineTest : ::testing::Test {
    Engine::LuaState lua;
    std::shared_ptr<Machine> m = std::make_shared<Machine>();
    int loading = 0, playing = 0;
    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        // The bindings are loaded before the machine becomes a global, so that its methods are
        // known to Lua when scripts use it.
        KivLuaBindings_frame(lua);
        KivLuaBindings_util(lua);
        ScriptState::lua = &lua;
        // AddState returns the number that stands for the state. Scripts get these numbers as
        // LOADING and PLAYING, since they can't name a C++ type.
        loading = m->AddState<Loading>();
        playing = m->AddState<Playing>();
        lua.SetGlobal("machine", m);
        lua.SetGlobal("LOADING", loading);
        lua.SetGlobal("PLAYING", playing);
    }
    void TearDown() override {
        ScriptState::lua = nullptr;
        Kiv::GlobalSettings::Reset();
        Engine::Debug::SetConsoleEcho(true);
    }
};

TEST_F(LuaMachineTest, ALuaStateRaisesTheTriggerThatItsLuaGuardTests) {
    // The first update counts to 1 and leaves the trigger alone; the second counts to 2 and raises
    // it, and the guard then lets the machine move in that same update.
    lua.DoString(R"(
        journal = {}
        local function note(s) journal[#journal + 1] = s end
        function Loading_Enter(m) note("enter loading") end
        function Loading_Update(m)
            note("update loading")
            local n = m:GetInteger("frames", 0) + 1
            m:SetInteger("frames", n)
            if n == 2 then m:SetTrigger("NextState") end
        end
        function Loading_Exit(m) note("exit loading") end
        function Playing_Enter(m) note("enter playing " .. tostring(m:GetTrigger("NextState"))) end

        local guard = function(m) return m:GetTrigger("NextState") and not m:GetBool("ShowEscapePannel") end
        machine:AddTransition(LOADING, PLAYING, guard)
        machine:AddTransition(LOADING, PLAYING, guard)   -- the same function: dropped
        machine:AddTransition(LOADING, PLAYING, function(m) return false end)
        machine:SetEntryPoint(LOADING)
    )",
                 "=setup");
    // Three transitions were added and two remain. The repeated guard is the same function value
    // and is dropped, while the third is a different function and counts, although it joins the
    // same two states.
    EXPECT_EQ(m->TransitionsOf(loading).size(), 2u);
    EXPECT_EQ(lua.Eval<int>("return machine:GetEntryPoint()"), loading);
    m->Update(nullptr);
    EXPECT_EQ(m->GetEntryPoint(), loading);
    // The second update comes from Lua without an argument, where the first came from C++ with a
    // null one. GetEntryPoint then gives the playing state, so it follows the current state and
    // doesn't keep the one first set.
    lua.DoString("machine:Update()", "=tick");
    EXPECT_EQ(m->GetEntryPoint(), playing);
    EXPECT_EQ(lua.Eval<int>("return machine.CurState"), playing);
    EXPECT_EQ(lua.Eval<int>("return machine.LastState"), loading);
    // The closing "false" shows that the trigger the guard saw as true is already used up when the
    // next state is entered.
    EXPECT_EQ(lua.Eval<std::string>("return table.concat(journal, ',')"),
              "enter loading,update loading,update loading,exit loading,enter playing false");
}

TEST_F(LuaMachineTest, LuaErrorsInsideTheTickAreLoggedAndRaised) {
    struct Capture : Kiv::IDebugger {
        std::vector<Kiv::LogEventArgs> events;
        void Message(const Kiv::LogEventArgs& e) override { events.push_back(e); }
    };
    auto capture = std::make_shared<Capture>();
    Kiv::Debugger::AddDebugger(capture);
    // pcall catches the error inside the script, so DoString returns normally and leaves the
    // outcome in the globals `ok` and `err`.
    lua.DoString(R"(
        machine:AddTransition(LOADING, PLAYING, function(m) error("guard broke") end)
        machine:SetEntryPoint(LOADING)
        ok, err = pcall(function() machine:Update() end)
    )",
                 "=errors");
    // The debugger list is shared by the process, so the capture is taken out before the checks.
    Kiv::Debugger::RemoveDebugger(capture);
    EXPECT_FALSE(lua.Eval<bool>("return ok"));
    EXPECT_NE(lua.Eval<std::string>("return tostring(err)").find("guard broke"), std::string::npos);
    size_t exceptions = 0;
    // Adds 1 for each event of the exception level. The total must be 1: an error passing through
    // the update is logged once, even though it is also raised to the caller.
    for (auto& e : capture->events) exceptions += e.Level == Kiv::LogLevel::Exception;
    EXPECT_EQ(exceptions, 1u);
    // A guard that fails counts as no move, so the machine rests where it was.
    EXPECT_EQ(m->GetEntryPoint(), loading);
    // With no pcall around them, these errors leave DoString as C++ exceptions. The first names a
    // state that was not added, the second asks a machine that has no states.
    EXPECT_THROW(lua.DoString("machine:SetEntryPoint(12345678)", "=missing"), Engine::LuaError);
    EXPECT_THROW(lua.DoString("Creator.FSM.Machine.New():GetEntryPoint()", "=empty"),
                 Engine::LuaError);
}

TEST_F(LuaMachineTest, TheBlackboardFromLua) {
    auto go = std::make_shared<Machine>();  // any engine object
    // Stored before the script sets its event handler, so this entry appears among the keys but
    // not among the events.
    m->blackboard().AddData("native", go);
    lua.DoString(R"(
        events = {}
        local bb = machine.Blackboard
        bb.UpdateEvent = function(board, name, kind) events[#events + 1] = name .. ":" .. kind end
        bb:AddData("n", 3)
        bb:AddData("n", 4)
        bb:AddData("t", { a = 1 })
        removed = bb:RemoveData("n")
        missing = bb:RemoveData("none")
        bb:set_Item("quiet", "x")
        found, value = bb:TryGetValue("quiet")
        keys = table.concat(bb.Keys, ",")
        count = bb.Count
        sameTable = bb:get_Item("t").a
        nativeIsMachine = bb:get_Item("native"):GetBool("x", true)
        has = bb:HasData("t") and bb:HasDatas() and not bb:ContainsKey("n")
        fresh = Creator.FSM.Blackboard.New()
        freshEmpty = not fresh:HasDatas()
    )",
                 "=blackboard");
    // Kind 0 is an addition, 2 a changed value and 1 a removal: "n" is added, overwritten, and
    // removed after "t" came in. Removing the absent "none" raises no event, and neither does
    // storing "quiet" through set_Item.
    EXPECT_EQ(lua.Eval<std::string>("return table.concat(events, ' ')"), "n:0 n:2 t:0 n:1");
    // RemoveData hands back the value it took out, here the later 4; for a missing name it gives
    // nil.
    EXPECT_EQ(lua.Eval<int>("return removed"), 4);
    EXPECT_TRUE(lua.Eval<bool>("return missing == nil"));
    EXPECT_TRUE(lua.Eval<bool>("return found and value == 'x'"));
    // The names come in the order they were added, with "n" gone.
    EXPECT_EQ(lua.Eval<std::string>("return keys"), "native,t,quiet");
    EXPECT_EQ(lua.Eval<int>("return count"), 3);
    EXPECT_EQ(lua.Eval<int>("return sameTable"), 1);
    // The stored object comes back to Lua as a usable machine: GetBool finds no "x" on it and
    // returns the given default, true.
    EXPECT_TRUE(lua.Eval<bool>("return nativeIsMachine"));
    EXPECT_TRUE(lua.Eval<bool>("return has and freshEmpty"));
    EXPECT_EQ(m->blackboard().GetData<std::string>("quiet"), "x");
}

TEST_F(LuaMachineTest, SettingsLoggingAndTheStoreFromLua) {
    struct Capture : Kiv::IDebugger {
        std::vector<Kiv::LogEventArgs> events;
        void Message(const Kiv::LogEventArgs& e) override { events.push_back(e); }
    };
    auto capture = std::make_shared<Capture>();
    Kiv::Debugger::AddDebugger(capture);
    lua.DoString(R"(
        GlobalSettings.UserName = "ann"
        GlobalSettings.ServerIndex = 7
        wasNil = GlobalSettings.UpdateInfo == nil
        GlobalSettings.highQuality = false
        quality = GlobalSettings.IsHighQuality()
        Debugger.Log("plain {0}")
        Debugger.LogWarning("{0} of {1}", 3, nil)
        Debugger.LogError(nil)
        Debugger.Assert(true, "never")
        Debugger.Assert(false, "failed {0}", "check")
        levels = LogLevel.AllOfError == 112 and Debugger.level == LogLevel.All
    )",
                 "=settings");
    Kiv::Debugger::RemoveDebugger(capture);
    // The script's assignments go to the C++ statics themselves, so they stay after the script
    // ends and TearDown has to reset them.
    EXPECT_EQ(Kiv::GlobalSettings::UserName, "ann");
    EXPECT_EQ(Kiv::GlobalSettings::ServerIndex, 7);
    EXPECT_TRUE(lua.Eval<bool>("return wasNil"));
    EXPECT_FALSE(Kiv::GlobalSettings::IsHighQuality());
    EXPECT_FALSE(lua.Eval<bool>("return quality"));
    EXPECT_TRUE(lua.Eval<bool>("return levels"));
    // Log, LogWarning, LogError and the failed Assert give one event each; the Assert whose
    // condition holds gives none.
    ASSERT_EQ(capture->events.size(), 4u);
    // Without arguments the text is not treated as a format, so the braces stay.
    EXPECT_EQ(capture->events[0].Message, "plain {0}");
    // A nil in last place still counts as an argument and is written as "Null".
    EXPECT_EQ(capture->events[1].Message, "3 of Null");
    EXPECT_EQ(capture->events[1].Level, Kiv::LogLevel::Warning);
    EXPECT_EQ(capture->events[2].Message, "Null");
    EXPECT_EQ(capture->events[3].Message, "failed check");
    EXPECT_EQ(capture->events[3].Level, Kiv::LogLevel::Assert);
    // The trace names the Lua chunk. The leading "=" in "=settings" tells Lua to use the rest as
    // the chunk's name unchanged.
    EXPECT_NE(capture->events[3].StackTrace.find("settings"), std::string::npos)
        << capture->events[3].StackTrace;
}

}  // namespace KivFrameLuaTest
