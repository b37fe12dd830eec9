// SendMessage / BroadcastMessage to handlers declared in the TypeRegistry, and fields by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

using namespace Engine;

namespace KivTestTypes {

// Serves as the registered component whose handlers and fields the tests reach by name. The
// fixture maps names to these members once, and the tests then send messages through the object
// tree or write Value arguments through FieldInfo. Messages that arrive are recorded in seen and
// pings, so a test can tell which components were reached and how often. The remaining members
// cover different conversions, from numbers and lists to object references.
struct Quality : Behaviour {
    std::vector<bool> seen;
    int pings = 0;
    float speed = 1;
    std::string title;
    Vector3 offset;
    Color tint;
    std::vector<int> levels;
    std::shared_ptr<GameObject> target;
    WeakRef<Transform> anchor;
    void SetQuality(bool high) { seen.push_back(high); }
    void Ping() { ++pings; }
    const std::string& GetTitle() const { return title; }
    // The brackets prove that a write by name went through this setter: "hi" is stored as "[hi]",
    // which a direct write would not give.
    void SetTitle(const std::string& t) { title = "[" + t + "]"; }
};

// Adds nothing of its own, so whatever it answers to by name comes from the base it is registered
// with.
struct Derived : Quality {};

}  // namespace KivTestTypes

using KivTestTypes::Derived;
using KivTestTypes::Quality;

namespace {

class MessageTest : public ::testing::Test {
protected:
    // Runs once for the suite, because the registry is reached through a static Get and does not
    // belong to the Runtime each test creates. Quality is registered before Derived, which names
    // it as its base.
    static void SetUpTestSuite() {
        TypeRegistry::Get()
            .Register<Quality, Behaviour>("KivTest.Quality")
            .Field("speed", &Quality::speed)
            .Field("offset", &Quality::offset)
            .Field("tint", &Quality::tint)
            .Field("levels", &Quality::levels)
            .Field("target", &Quality::target)
            .Field("anchor", &Quality::anchor)
            .Property("title", &Quality::GetTitle, &Quality::SetTitle)
            .Message("SetQuality", &Quality::SetQuality)
            .Message("Ping", &Quality::Ping);
        TypeRegistry::Get().Register<Derived, Quality>("KivTest.Sub.Derived");
    }
    Runtime engine;
};

}  // namespace

TEST_F(MessageTest, BroadcastReachesActiveDescendantsOnly) {
    auto root = GameObject::Create("root");
    auto child = GameObject::Create("child");
    auto hidden = GameObject::Create("hidden");
    child->transform()->SetParent(root->transform());
    hidden->transform()->SetParent(root->transform());
    auto a = root->AddComponent<Quality>();
    auto b = child->AddComponent<Derived>();  // handlers come from the base type
    auto c = hidden->AddComponent<Quality>();
    hidden->SetActive(false);
    b->set_enabled(false);  // disabled behaviours still receive messages

    root->BroadcastMessage("SetQuality", true);
    EXPECT_EQ(a->seen, std::vector<bool>{true});
    EXPECT_EQ(b->seen, std::vector<bool>{true});
    EXPECT_TRUE(c->seen.empty());

    // SendMessage stays on its own object, so the child's count remains 1.
    root->SendMessage("SetQuality", false);
    EXPECT_EQ(a->seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(b->seen.size(), 1u);
    // The message starts at the child itself and climbs to the root, so both get one ping.
    child->SendMessageUpwards("Ping");
    EXPECT_EQ(a->pings, 1);
    EXPECT_EQ(b->pings, 1);
}

TEST_F(MessageTest, MissingReceiversAndBadArguments) {
    std::vector<std::pair<LogType, std::string>> logs;
    // The handler refers to the local list and must be removed before that goes out of scope.
    int id = Debug::AddHandler(
        [&](LogType t, const std::string& m, const std::string&) { logs.emplace_back(t, m); });
    Debug::SetConsoleEcho(false);
    auto go = GameObject::Create("plain");
    go->SendMessage("Nobody");  // ignored
    EXPECT_TRUE(logs.empty());
    // The option turns the silent case above into one logged error.
    go->SendMessage("Nobody", {}, SendMessageOptions::RequireReceiver);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].first, LogType::Error);
    auto q = go->AddComponent<Quality>();
    // The text does not convert to bool, so the handler is not called and the failure is logged as
    // an exception instead of reaching the caller.
    go->SendMessage("SetQuality", "not a bool");  // logged, nothing delivered
    Debug::SetConsoleEcho(true);
    Debug::RemoveHandler(id);
    EXPECT_TRUE(q->seen.empty());
    EXPECT_EQ(logs.back().first, LogType::Exception);
}

TEST_F(MessageTest, FieldsByNameReadAndWriteValues) {
    auto go = GameObject::Create("a");
    auto q = go->AddComponent<Quality>();
    const TypeInfo& info = TypeRegistry::Get().InfoOf<Quality>();
    EXPECT_EQ(q->TypeName(), "KivTest.Quality");
    EXPECT_EQ(TypeRegistry::Get().Find("Quality"), &info);
    EXPECT_EQ(go->GetComponent("KivTest.Quality"), q);
    EXPECT_EQ(go->GetComponent("Behaviour"), q);  // base types match by name too
    // The short name is enough to create the component, which still reports its full registered
    // name.
    EXPECT_EQ(go->AddComponent("Derived")->TypeName(), "KivTest.Sub.Derived");

    struct Case {
        const char* field;
        Value in;
        bool fits;
    };
    std::vector<Case> cases = {
        {"speed", 2.5, true},
        {"speed", int64_t{3}, true},
        {"speed", "fast", false},
        {"offset", Value::Array{1, 2, 3}, true},
        {"offset", Value::Array{1}, false},
        {"tint", "#FF000080", true},
        {"levels", Value::Array{1, 2, 3}, true},
        {"levels", Value::Array{1, "x"}, false},
        {"title", "hi", true},
        {"target", std::static_pointer_cast<Object>(go), true},
        {"target", std::static_pointer_cast<Object>(q), true},   // a component means its object
        {"anchor", std::static_pointer_cast<Object>(go), true},  // an object means its transform
    };
    // The cases write to one component in turn, so a refused value must leave the earlier one
    // whole. speed goes to 2.5, then 3, and keeps 3 after "fast"; levels stays 1, 2, 3 although
    // the refused list begins with a valid 1.
    for (const auto& c : cases) {
        const FieldInfo* f = info.FindField(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(f->set(*q, c.in), c.fits) << c.field << " " << c.in.ToString();
    }
    EXPECT_FLOAT_EQ(q->speed, 3.0f);
    EXPECT_EQ(q->offset, Vector3(1, 2, 3));
    // The last two hex digits are the alpha: 0x80 is 128, or about 0.502 of 255.
    EXPECT_NEAR(q->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(q->levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(q->title, "[hi]");
    EXPECT_EQ(q->target, go);
    EXPECT_EQ(q->anchor.get(), go->transform());
    // The fixture registers no "enabled" field, so the lookup finds it through the Behaviour base.
    EXPECT_EQ(info.FindField("enabled")->get(*q), Value(true));
    // Fields of destroyed objects read as null.
    auto other = GameObject::Create("b");
    // target keeps the C++ object in memory after the destruction, so the null below comes from
    // its destroyed state and not from an empty pointer.
    q->target = other;
    DestroyImmediate(other);
    EXPECT_TRUE(info.FindField("target")->get(*q).isNull());
}

TEST_F(MessageTest, UnregisteredTypesGetANameFromTheirCppType) {
    struct Local : Component {};
    auto go = GameObject::Create("a");
    auto l = go->AddComponent<Local>();
    // The C++ name of a local type also carries its surroundings, in a form that depends on the
    // compiler, so just the type's own part is looked for.
    EXPECT_NE(l->TypeName().find("Local"), std::string::npos);
    // The name is built from the C++ type alone, with a dot for "::", and ignores the registered
    // "KivTest.Quality".
    EXPECT_EQ(TypeRegistry::NameFromCpp(typeid(KivTestTypes::Quality)), "KivTestTypes.Quality");
}
