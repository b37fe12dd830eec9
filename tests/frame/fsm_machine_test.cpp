/*
 * Drives a state machine through ticks and compares what its states and guards did with an
 * expected journal, then checks the blackboard store on its own. The states are told by string and
 * bool parameters in the machine itself which trigger to raise or when to throw, so a case is set
 * up without writing a new state class. A table covers the order of update, guards, exit and enter
 * within a tick. Separate tests cover parameters, registration, errors, duplicate transitions and
 * nesting. The journal is a global that callbacks and guards append to, so it has to be cleared
 * before the part a test compares.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/fsm/Machine.h"
#include "util/Debugger.h"

namespace {

using namespace Creator::FSM;
using Kiv::Debugger;
using Kiv::LogLevel;

// Callbacks and guards write to the same list, which is what lets a case check their order
// relative to each other.
std::vector<std::string> g_journal;

// A state that records its callbacks and, as the machine's parameters say, raises a trigger or
// throws: string "<X>.enter" / "<X>.update" / "<X>.exit" names the trigger, bool "<X>.throwEnter"
// / "<X>.throwExit" makes the callback throw.
template <char X>
struct Rec : IEnterState, IUpdateState, IExitState {
    static std::string Name() { return std::string(1, X); }
    // The order matters: the call is journaled first, then the trigger is raised, then the
    // exception is thrown, so a failing callback still leaves its entry. Keys are built from the
    // lowercase callback name; for A's exit they are "A.exit" and "A.throwexit".
    void Act(Machine* m, const char* what) {
        g_journal.push_back(Name() + "." + what);
        std::string trigger = m->GetString(Name() + "." + what, "");
        if (!trigger.empty()) m->SetTrigger(trigger);
        if (m->GetBool(Name() + ".throw" + what, false))
            throw std::runtime_error(Name() + " failed in " + what);
    }
    void Enter(Machine* m) override { Act(m, "enter"); }
    void Update(Machine* m) override { Act(m, "update"); }
    void Exit(Machine* m) override { Act(m, "exit"); }
};
using A = Rec<'A'>;
using B = Rec<'B'>;
using C = Rec<'C'>;

// A machine whose ResetTrigger is reachable, as a subclass may reach it.
struct TestMachine : Machine {
    using Machine::ResetTrigger;
};

// A plain function rather than a lambda, so two uses of it count as the same guard when duplicates
// are dropped. Reading the trigger does not use it up.
bool Go(Machine& m) {
    return m.GetTrigger("go");
}

// A guard that records each call under its name.
Predicate Recorded(std::string name, bool answer) {
    // The name is captured by value because the guard runs long after this function's argument is
    // gone. The "?" keeps guard entries apart from callback entries in the journal.
    return Predicate([name, answer](Machine&) {
        g_journal.push_back("?" + name);
        return answer;
    });
}

// Keeps each log event, with its exception pointer, so a test can look at level, text and
// exception afterwards.
struct Capture : Kiv::IDebugger {
    std::vector<Kiv::LogEventArgs> events;
    void Message(const Kiv::LogEventArgs& e) override { events.push_back(e); }
    size_t Count(LogLevel lv) const {
        size_t n = 0;
        // The comparison adds 1 for a matching level and 0 otherwise.
        for (auto& e : events) n += e.Level == lv;
        return n;
    }
};

// The keys AddState returned for A, B and C, handed to a case so that it can wire transitions.
struct Keys {
    int a, b, c;
};

struct Case {
    const char* name;
    std::function<void(TestMachine&, Keys&)> build;  // runs after the three states are added
    int ticks;
    // With zero ticks nothing is cleared after build, so this then lists what build left in the
    // journal.
    std::vector<std::string> journal;  // from the first tick on
    char finalState;
};

const Case kCases[] = {
    {"trigger raised in Enter fires on the next tick, not in the entering tick",
     [](TestMachine& m, Keys& k) {
         // Must be set before SetEntryPoint, which runs A's Enter at once. The trigger raised
         // there waits: the single tick updates A, finds "go" set and moves to B.
         m.SetString("A.enter", "go");
         m.AddTransition(k.a, k.b, Go);
         m.SetEntryPoint(k.a);
     },
     1,
     {"A.update", "A.exit", "B.enter"},
     'B'},
    {"one move per tick along a chain whose states all raise the trigger in Enter",
     [](TestMachine& m, Keys& k) {
         // Entering A raises "go", so tick 1 moves to B. Entering B raises it again, so tick 2
         // moves to C. Each tick stops after one move although the next guard would already pass.
         m.SetString("A.enter", "go");
         m.SetString("B.enter", "go");
         m.SetString("C.enter", "go");
         m.AddTransition(k.a, k.b, Go).AddTransition(k.b, k.c, Go).AddTransition(k.c, k.a, Go);
         m.SetEntryPoint(k.a);
     },
     2,
     {"A.update", "A.exit", "B.enter", "B.update", "B.exit", "C.enter"},
     'C'},
    {"trigger raised in Update fires in the same tick",
     [](TestMachine& m, Keys& k) {
         // Passes because transitions are tested after the state's Update, within the same tick.
         m.SetString("A.update", "go");
         m.AddTransition(k.a, k.b, Go);
         m.SetEntryPoint(k.a);
     },
     1,
     {"A.update", "A.exit", "B.enter"},
     'B'},
    {"trigger raised in Exit is lost",
     [](TestMachine& m, Keys& k) {
         // Update raises "go" and causes the move to B, then A's Exit raises it again. Triggers
         // are cleared between Exit and Enter, so on tick 2 the guard from B to C finds nothing
         // and B stays.
         m.SetString("A.update", "go");
         m.SetString("A.exit", "go");
         m.AddTransition(k.a, k.b, Go).AddTransition(k.b, k.c, Go);
         m.SetEntryPoint(k.a);
     },
     2,
     {"A.update", "A.exit", "B.enter", "B.update"},
     'B'},
    {"triggers set before the first SetEntryPoint are cleared by it",
     [](TestMachine& m, Keys& k) {
         // If the first entry kept old triggers, the tick would move on to B; the expected journal
         // holds only A's update.
         m.SetTrigger("go");
         m.AddTransition(k.a, k.b, Go);
         m.SetEntryPoint(k.a);
     },
     1,
     {"A.update"},
     'A'},
    {"transitions are tested in insertion order and the first that passes wins",
     [](TestMachine& m, Keys& k) {
         // "no" is asked and refuses, "yes" passes and ends the search. "?late" is absent from the
         // journal, so guards behind the winner are not called.
         m.AddTransition(k.a, k.c, Recorded("no", false));
         m.AddTransition(k.a, k.b, Recorded("yes", true));
         m.AddTransition(k.a, k.c, Recorded("late", true));
         m.SetEntryPoint(k.a);
     },
     1,
     {"A.update", "?no", "?yes", "A.exit", "B.enter"},
     'B'},
    {"a removed target is skipped without calling its guard",
     [](TestMachine& m, Keys& k) {
         // The transition is added while C is still registered and stays in A's list after C is
         // removed. The walk has to look up the target before asking the guard, or "?removed"
         // would show up in the journal.
         m.AddTransition(k.a, k.c, Recorded("removed", true));
         m.AddTransition(k.a, k.b, Recorded("next", true));
         m.RemoveState(k.c);
         m.SetEntryPoint(k.a);
     },
     1,
     {"A.update", "?next", "A.exit", "B.enter"},
     'B'},
    {"an unregistered target is skipped without calling its guard",
     [](TestMachine& m, Keys& k) {
         // AddTransition accepts a key that no state has, unlike SetEntryPoint, which throws for
         // one. The check is left to the tick.
         int d = 999999;  // never registered
         m.AddTransition(k.a, d, Recorded("ghost", true));
         m.SetEntryPoint(k.a);
     },
     1,
     {"A.update"},
     'A'},
    {"a transition without a guard never passes",
     [](TestMachine& m, Keys& k) {
         // A null guard means "never", not "unconditional". Two ticks show that A is simply
         // updated again.
         m.AddTransition(k.a, k.b, nullptr);
         m.SetEntryPoint(k.a);
     },
     2,
     {"A.update", "A.update"},
     'A'},
    {"SetEntryPoint with the current state does nothing",
     [](TestMachine& m, Keys& k) {
         // The first call enters A and fills the journal, which is cleared before the second. As
         // this case has no ticks, the empty expected journal proves that the second call neither
         // exits nor enters A, and the trigger shows that nothing was reset.
         m.SetEntryPoint(k.a);
         m.SetTrigger("kept");
         g_journal.clear();
         m.SetEntryPoint(k.a);
         EXPECT_TRUE(m.GetTrigger("kept"));
     },
     0,
     {},
     'A'},
    {"a removed current state stays current and is not exited",
     [](TestMachine& m, Keys& k) {
         // The machine holds on to its current state apart from the registered ones. After
         // RemoveState, A is still updated, its transitions are still followed, and its Exit runs
         // when it is left, not when it is removed.
         m.SetEntryPoint(k.a);
         m.AddTransition(k.a, k.b, Go);
         m.RemoveState(k.a);
         m.SetTrigger("go");
     },
     1,
     {"A.update", "A.exit", "B.enter"},
     'B'},
};

class MachineCases : public ::testing::TestWithParam<Case> {};

// Registers the three states, lets the case wire them, runs its ticks, then compares the journal
// and the state the machine ended in.
TEST_P(MachineCases, Run) {
    const Case& c = GetParam();
    auto m = std::make_shared<TestMachine>();
    // Braced initialisers are evaluated left to right, so the states are registered in the order
    // A, B, C.
    Keys k{m->AddState<A>(), m->AddState<B>(), m->AddState<C>()};
    g_journal.clear();
    c.build(*m, k);
    // Only what the ticks do is compared; entering the first state is checked elsewhere.
    if (c.ticks > 0) g_journal.clear();
    // A machine is itself a state, so Update takes the machine that owns it; null stands for the
    // outermost one.
    for (int i = 0; i < c.ticks; ++i) m->Update(nullptr);
    EXPECT_EQ(g_journal, c.journal);
    ASSERT_TRUE(m->CurState());
    // All three states are instances of one template and share this short name, so only the key
    // compared next tells them apart.
    EXPECT_EQ(ShortTypeName(*m->CurState()), "Rec") << "state type";
    EXPECT_EQ(m->CurState()->GetHashCode(), (c.finalState == 'A'   ? k.a
                                             : c.finalState == 'B' ? k.b
                                                                   : k.c));
}

INSTANTIATE_TEST_SUITE_P(Fsm, MachineCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string n;
                             // gtest accepts only letters, digits and underscores in a test name,
                             // so other characters become "_": "trigger raised in Exit is lost"
                             // turns into "trigger_raised_in_Exit_is_lost". The cast is needed
                             // because isalnum is undefined for negative char values.
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Gives each test a fresh machine and an empty journal, and listens to the log while the test
// runs.
struct MachineTest : ::testing::Test {
    std::shared_ptr<Capture> log = std::make_shared<Capture>();
    std::shared_ptr<TestMachine> m = std::make_shared<TestMachine>();
    void SetUp() override {
        g_journal.clear();
        Debugger::AddDebugger(log);
    }
    // The list of debuggers is static, so a capture left in it would go on receiving events from
    // later tests.
    void TearDown() override { Debugger::RemoveDebugger(log); }
};

// One name, "n", is used for all four value types to show that none overwrites another.
TEST_F(MachineTest, ParametersAreSeparateNameSpacesWithDefaults) {
    EXPECT_EQ(m->GetInteger("n", 7), 7);
    m->SetInteger("n", 0);
    // A stored 0 wins over the default 7: the default stands for "never set", not for "zero".
    EXPECT_EQ(m->GetInteger("n", 7), 0);
    m->SetBool("n", true);
    m->SetFloat("n", 2.5f);
    m->SetString("n", "text");
    EXPECT_EQ(m->GetInteger("n", 7), 0);
    EXPECT_TRUE(m->GetBool("n", false));
    EXPECT_FLOAT_EQ(m->GetFloat("n", 0), 2.5f);
    EXPECT_EQ(m->GetString("n", ""), "text");
    EXPECT_EQ(m->GetString("other", "dflt"), "dflt");

    EXPECT_FALSE(m->GetTrigger("t"));
    m->SetTrigger("t");
    EXPECT_TRUE(m->GetTrigger("t"));
    EXPECT_FALSE(m->GetBool("t", false)) << "a trigger is not a bool";
    m->ResetTrigger();
    EXPECT_FALSE(m->GetTrigger("t"));
}

TEST_F(MachineTest, StatesAreRegisteredOncePerExactType) {
    // Inherits A's callbacks unchanged, so just the type itself can tell the two apart.
    struct Derived : A {};
    int a1 = m->AddState<A>();
    int a2 = m->AddState<A>();
    EXPECT_EQ(a1, a2);
    EXPECT_NE(a1, 0);
    EXPECT_EQ(m->GetState<Derived>(), 0) << "a subclass does not match";
    int d = m->AddState<Derived>();
    EXPECT_NE(d, a1);
    EXPECT_EQ(m->GetState<Derived>(), d);
    EXPECT_TRUE(g_journal.empty()) << "registering enters nothing";
    m->RemoveState<A>();
    EXPECT_EQ(m->GetState<A>(), 0);
    EXPECT_EQ(m->GetState<Derived>(), d);
}

TEST_F(MachineTest, EntryPointErrors) {
    try {
        m->GetEntryPoint();
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "EntryPoint has not be setted");
    }
    int a = m->AddState<A>();
    m->SetEntryPoint(a);
    try {
        // The lookup fails before anything changes: A remains the entry point, and the journal
        // below has no "A.exit".
        m->SetEntryPoint(424242);
        FAIL();
    } catch (const StateNotFoundException& e) {
        EXPECT_STREQ(e.what(), "Could not found state: Hash Code - 424242");
    }
    EXPECT_EQ(m->GetEntryPoint(), a);
    EXPECT_EQ(g_journal, (std::vector<std::string>{"A.enter"}));
}

TEST_F(MachineTest, ChangeOfStateIsTraced) {
    int a = m->AddState<A>(), b = m->AddState<B>();
    m->SetEntryPoint(a);
    m->SetEntryPoint(b);
    std::vector<std::string> traces;
    for (auto& e : log->events)
        if (e.Level == LogLevel::Trace) traces.push_back(e.Message);
    // The first move has no state to leave and prints "null". A and B both print as "Rec".
    EXPECT_EQ(traces, (std::vector<std::string>{"null -> Rec", "Rec -> Rec"}));
    EXPECT_EQ(m->LastState(), m->FindState(a));
}

// Exit throws in the middle of a move. Since triggers are cleared and the current state replaced
// only after Exit returns, A stays current and "go" stays set. Update logs the exception and then
// passes it on.
TEST_F(MachineTest, ExceptionInExitKeepsTheOldStateAndItsTriggers) {
    int a = m->AddState<A>(), b = m->AddState<B>();
    m->SetEntryPoint(a);
    m->AddTransition(a, b, Go);
    m->SetBool("A.throwexit", true);
    m->SetTrigger("go");
    EXPECT_THROW(m->Update(nullptr), std::runtime_error);
    EXPECT_EQ(m->GetEntryPoint(), a);
    EXPECT_TRUE(m->GetTrigger("go"));
    EXPECT_EQ(log->Count(LogLevel::Exception), 1u);
    EXPECT_EQ(log->events.back().Message, "A failed in exit");
    ASSERT_TRUE(log->events.back().Exception);
    EXPECT_THROW(std::rethrow_exception(log->events.back().Exception), std::runtime_error);
}

// By the time Enter runs, the machine has already switched, so a failure there is not rolled back:
// B is current and A is the last state.
TEST_F(MachineTest, ExceptionInEnterLeavesTheNewStateCurrent) {
    int a = m->AddState<A>(), b = m->AddState<B>();
    m->SetEntryPoint(a);
    m->AddTransition(a, b, Go);
    m->SetBool("B.throwenter", true);
    m->SetTrigger("go");
    EXPECT_THROW(m->Update(nullptr), std::runtime_error);
    EXPECT_EQ(m->GetEntryPoint(), b);
    EXPECT_EQ(m->LastState(), m->FindState(a));
    EXPECT_EQ(log->Count(LogLevel::Exception), 1u);

    // SetEntryPoint has no catch: the error reaches the caller unlogged.
    m->SetBool("A.throwenter", true);
    // B is current, so this is a real change of state and A's Enter does run.
    EXPECT_THROW(m->SetEntryPoint(a), std::runtime_error);
    EXPECT_EQ(log->Count(LogLevel::Exception), 1u);
}

// The guard throws before any move, so A stays current. The second Update shows that the first
// failure did not block the machine.
TEST_F(MachineTest, ExceptionInAGuardIsLoggedAndRaised) {
    int a = m->AddState<A>(), b = m->AddState<B>();
    m->SetEntryPoint(a);
    m->AddTransition(a, b, [](Machine&) -> bool { throw std::logic_error("guard broke"); });
    EXPECT_THROW(m->Update(nullptr), std::logic_error);
    EXPECT_EQ(m->GetEntryPoint(), a);
    EXPECT_EQ(log->Count(LogLevel::Exception), 1u);
    // The next tick runs again.
    EXPECT_THROW(m->Update(nullptr), std::logic_error);
    EXPECT_EQ(log->Count(LogLevel::Exception), 2u);
}

// Two methods of one signature, so a bound guard can differ by object alone or by method alone.
struct Owner {
    int calls = 0;
    bool Check(Machine&) {
        ++calls;
        return false;
    }
    bool Other(Machine&) { return false; }
};

// A transition is dropped when the source already has one with the same target and the same guard.
// Same means the same function, a copy of the same predicate, or the same object and method pair,
// never equal logic.
TEST_F(MachineTest, DuplicateTransitionsAreDroppedByGuardIdentity) {
    Owner o1, o2;
    int a = m->AddState<A>(), b = m->AddState<B>(), c = m->AddState<C>();
    Predicate shared([](Machine&) { return false; });
    int counter = 0;
    // Has the same body as the next one, yet each predicate made from a lambda has its own
    // identity.
    Predicate capturing([&counter](Machine&) { return ++counter > 100; });
    Predicate sameLogic([&counter](Machine&) { return ++counter > 100; });

    m->AddTransition(a, b, Go).AddTransition(a, b, Go);                // same function
    m->AddTransition(a, b, capturing).AddTransition(a, b, capturing);  // same object
    m->AddTransition(a, b, sameLogic);                                 // another object
    m->AddTransition(a, b, Predicate::Bind(&o1, &Owner::Check));
    m->AddTransition(a, b, Predicate::Bind(&o1, &Owner::Check));            // same pair
    m->AddTransition(a, b, Predicate::Bind(&o2, &Owner::Check));            // other object
    m->AddTransition(a, b, Predicate::Bind(&o1, &Owner::Other));            // other method
    m->AddTransition(a, c, Go);                                             // other target
    m->AddTransition(*m->FindState(a), *m->FindState(c), Go);               // same, by object
    m->AddTransition(a, b, shared).AddTransition(a, b, Predicate(shared));  // copies
    // Kept: Go, capturing, sameLogic, o1 with Check, o2 with Check and o1 with Other, which makes
    // six; then Go to c, and shared. The repeated additions change nothing.
    EXPECT_EQ(m->TransitionsOf(a).size(), 8u);
    m->AddTransition(a, b, nullptr).AddTransition(a, b, nullptr);
    // Two null guards count as equal, so the pair adds one entry.
    EXPECT_EQ(m->TransitionsOf(a).size(), 9u);
    EXPECT_EQ(m->TransitionsOf(b).size(), 0u);
}

TEST_F(MachineTest, AGuardMayAddTransitionsWhileTheListIsWalked) {
    int a = m->AddState<A>(), b = m->AddState<B>();
    m->SetEntryPoint(a);
    m->AddTransition(a, b, [this, a, b](Machine&) {
        // Growing the list by 64 during the walk would move a vector's storage, so the walk must
        // not depend on references into it. Each lambda becomes its own predicate and none is
        // dropped: 1 + 64 = 65. None of them passes, as i is never below 0.
        for (int i = 0; i < 64; ++i) m->AddTransition(a, b, [i](Machine&) { return i < 0; });
        return false;
    });
    m->Update(nullptr);
    EXPECT_EQ(m->TransitionsOf(a).size(), 65u);
    EXPECT_EQ(m->GetEntryPoint(), a);
}

TEST_F(MachineTest, AMachineServesAsAStateOfAnother) {
    auto outer = std::make_shared<TestMachine>();
    struct Inner : Machine {
        // Member initialisers run before the constructor body, so both states are registered and
        // both keys valid when SetEntryPoint uses them.
        int innerA = AddState<A>();
        int innerB = AddState<B>();
        Inner() {
            SetEntryPoint(innerA);
            AddTransition(innerA, innerB, [](Machine& m) { return m.GetTrigger("go"); });
        }
    };
    int inner = outer->AddState<Inner>();
    outer->SetEntryPoint(inner);
    auto* in = dynamic_cast<Inner*>(outer->CurState().get());
    ASSERT_NE(in, nullptr);
    in->SetTrigger("go");
    // The outer tick updates its current state, the inner machine, which makes its own move. Each
    // machine has its own triggers and its own current state.
    outer->Update(nullptr);
    EXPECT_EQ(in->GetEntryPoint(), in->innerB);
    EXPECT_EQ(outer->GetEntryPoint(), inner);
}

// AddData and RemoveData report to UpdateEvent, while Set, Add, Remove and Clear change the same
// store silently.
TEST(BlackboardTest, NotificationsAndTypedReads) {
    Blackboard bb;
    std::vector<std::pair<std::string, BlackboardUpdateType>> seen;
    bb.UpdateEvent = [&](Blackboard& self, const std::string& name, BlackboardUpdateType type) {
        EXPECT_EQ(&self, &bb);
        seen.emplace_back(name, type);
    };
    bb.AddData("n", 1);
    // AddData overwrites an existing entry and reports Modify, whereas Add further down throws for
    // one.
    bb.AddData("n", 2);
    bb.AddData("s", "text");
    bb.AddData("empty", std::any());
    // Removing a name that is not there returns an empty value and raises no event.
    EXPECT_FALSE(bb.RemoveData("absent").has_value());
    bb.Set("quiet", 5);
    bb.Remove("quiet");
    bb.Add("quiet2", 6);
    EXPECT_THROW(bb.Add("quiet2", 7), DuplicateKeyException);
    std::any removed = bb.RemoveData("n");
    EXPECT_EQ(std::any_cast<int>(removed), 2);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, BlackboardUpdateType>>{
                        {"n", BlackboardUpdateType::Add},
                        {"n", BlackboardUpdateType::Modify},
                        {"s", BlackboardUpdateType::Add},
                        {"empty", BlackboardUpdateType::Add},
                        {"n", BlackboardUpdateType::Remove}}));

    EXPECT_EQ(bb.GetData<std::string>("s"), "text");
    EXPECT_THROW(bb.GetData<int>("s"), InvalidCastException);
    EXPECT_THROW(bb.GetData<std::string>("absent"), KeyNotFoundException);
    // An empty entry reads as a null pointer, but a name that was never stored throws.
    EXPECT_EQ(bb.GetData<std::shared_ptr<Machine>>("empty"), nullptr);
    EXPECT_TRUE(bb.HasData("empty"));
    EXPECT_TRUE(bb.HasDatas());
    // In the order of insertion: "n" and "quiet" are gone, and the silently added "quiet2" is
    // listed like the rest.
    EXPECT_EQ(bb.Keys(), (std::vector<std::string>{"s", "empty", "quiet2"}));
    bb.Clear();
    EXPECT_FALSE(bb.HasDatas());
    EXPECT_EQ(seen.size(), 5u) << "dictionary writes notify nothing";
}

// std::any_cast matches exact types only, so reading a stored Machine pointer as its base class
// needs the blackboard's own conversion. A pointer to an unrelated type throws, a null one reads
// as null.
TEST(BlackboardTest, EngineObjectsReadBackAsTheirOwnTypes) {
    Blackboard bb;
    auto machine = std::make_shared<Machine>();
    auto plain = std::make_shared<Engine::Object>("plain");
    bb.AddData("machine", machine);
    bb.AddData("plain", plain);
    bb.AddData("none", std::shared_ptr<Machine>());
    EXPECT_EQ(bb.GetData<std::shared_ptr<Machine>>("machine"), machine);
    EXPECT_EQ(bb.GetData<std::shared_ptr<Engine::Object>>("machine"), machine);
    EXPECT_THROW(bb.GetData<std::shared_ptr<Machine>>("plain"), InvalidCastException);
    EXPECT_EQ(bb.GetData<std::shared_ptr<Machine>>("none"), nullptr);
    EXPECT_TRUE(bb.ContainsValue(std::any(std::static_pointer_cast<Engine::Object>(plain))));
    // The text equals the name given to the object, yet a string never matches an object entry.
    EXPECT_FALSE(bb.ContainsValue(std::any(std::string("plain"))));
}

}  // namespace
