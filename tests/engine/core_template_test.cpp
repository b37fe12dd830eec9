// Templates from JSON and live objects; Instantiate remaps internal references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"

using namespace Engine;

namespace KivTestTypes {

// Has one field for each kind of value a template can fill: object, transform, component, list,
// asset and plain number. Each has to be remapped or copied in its own way.
struct Linker : Behaviour {
    std::shared_ptr<GameObject> other;
    std::shared_ptr<Transform> otherTransform;
    std::shared_ptr<Component> peer;
    std::vector<std::shared_ptr<GameObject>> list;
    std::shared_ptr<Object> asset;
    int count = 0;
    // What Awake saw: fields are set before it runs.
    std::string awakeSaw;
    // Stores the name and not just a flag, so the test can tell that the right object was linked
    // before Awake.
    void Awake() override { awakeSaw = other ? other->name() : "none"; }
};

struct Plain : Component {
    float weight = 0;
};

}  // namespace KivTestTypes

using KivTestTypes::Linker;
using KivTestTypes::Plain;

namespace {

// A "ref" names an id within the same template and may point forward, up to the root or to a
// component. The id "head" feeds both a GameObject and a Transform field, so the type of the field
// decides which of the two it receives. The component type is written "Plain" although it is
// registered as "KivTest.Plain", so the short name has to resolve too.
const char* kPrefab = R"({
  "name": "Unit", "id": "root", "tag": "Player", "layer": 3,
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [
    {"type": "KivTest.Linker", "id": "link", "fields": {
       "other": {"ref": "head"}, "otherTransform": {"ref": "head"}, "peer": {"ref": "weight"},
       "list": [{"ref": "root"}, {"ref": "head"}, null], "count": 7,
       "asset": {"asset": "assets/icon.png", "type": "Engine.Sprite"}}}
  ],
  "children": [
    {"name": "head", "id": "head", "active": false,
     "components": [{"type": "Plain", "id": "weight", "fields": {"weight": 1.5}}]},
    {"name": "tail", "components": [{"type": "KivTest.Linker", "enabled": false,
                                     "fields": {"other": {"ref": "root"}}}]}
  ]
})";

class TemplateTest : public ::testing::Test {
protected:
    // Only fields registered here can be set from data or carried over to a copy, so a new field
    // of Linker needs its own entry. The names must match those in the JSON.
    static void SetUpTestSuite() {
        TypeRegistry::Get()
            .Register<Linker, Behaviour>("KivTest.Linker")
            .Field("other", &Linker::other)
            .Field("otherTransform", &Linker::otherTransform)
            .Field("peer", &Linker::peer)
            .Field("list", &Linker::list)
            .Field("asset", &Linker::asset)
            .Field("count", &Linker::count);
        TypeRegistry::Get()
            .Register<Plain, Component>("KivTest.Plain")
            .Field("weight", &Plain::weight);
    }
    Runtime engine;
};

// A bare Object is enough for an asset, since the template only passes the path and type name to
// the resolver and stores what comes back.
struct Sprite : Object {};

}  // namespace

TEST_F(TemplateTest, InstantiateRemapsInternalReferences) {
    auto icon = std::make_shared<Sprite>();
    std::string error;
    auto t = Template::Parse(
        kPrefab,
        [&](std::string_view path, std::string_view type) -> std::shared_ptr<Object> {
            return path == "assets/icon.png" && type == "Engine.Sprite" ? icon : nullptr;
        },
        &error);
    ASSERT_TRUE(t) << error;
    // Unit, head and tail are held in one flat list, with the root at index 0.
    ASSERT_EQ(t->nodes().size(), 3u);

    auto a = Instantiate(*t);
    // A second copy from the same template, needed to show that references are remapped afresh for
    // each copy.
    auto b = Instantiate(*t);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Unit(Clone)");
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->layer(), 3);
    EXPECT_EQ(a->transform()->localScale(), Vector3(2, 2, 2));
    // Looks among the children and finds head although it is inactive.
    Transform* head = a->transform()->Find("head");
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->gameObject()->activeSelf());

    auto la = a->GetComponent<Linker>();
    auto lb = b->GetComponent<Linker>();
    EXPECT_EQ(la->other.get(), head->gameObject());
    EXPECT_EQ(la->otherTransform.get(), head);
    EXPECT_EQ(la->peer, head->gameObject()->GetComponent<Plain>());
    // The null entry keeps its place, so the list has three elements and later indexes do not
    // shift.
    ASSERT_EQ(la->list.size(), 3u);
    EXPECT_EQ(la->list[0], a);
    EXPECT_EQ(la->list[2], nullptr);
    // Assets are shared: the copy holds the very object the resolver returned.
    EXPECT_EQ(la->asset, icon);
    EXPECT_EQ(la->count, 7);
    EXPECT_EQ(la->awakeSaw, "head");
    EXPECT_FLOAT_EQ(head->gameObject()->GetComponent<Plain>()->weight, 1.5f);
    // Each copy points into itself, not into the other copy.
    EXPECT_NE(la->other, lb->other);
    EXPECT_EQ(lb->other.get(), b->transform()->Find("head")->gameObject());
    auto tail = a->transform()->Find("tail")->gameObject()->GetComponent<Linker>();
    EXPECT_FALSE(tail->enabled());
    // A reference from a child up to the root must lead to this copy's own root.
    EXPECT_EQ(tail->other, a);
    // The template is data: it still holds its own references.
    EXPECT_NE(t->nodes()[0].components[0].fields[0].second.AsLocalRef(), nullptr);
}

TEST_F(TemplateTest, LiveObjectCopyKeepsOutsideReferencesAndLeavesOriginalAlone) {
    auto outside = GameObject::Create("outside");
    auto root = GameObject::Create("root");
    auto child = GameObject::Create("child");
    child->transform()->SetParent(root->transform());
    root->transform()->set_position({5, 0, 0});
    auto l = root->AddComponent<Linker>();
    // One reference leads inside the copied tree and one outside it. The first has to be remapped
    // to the new child, the second has to stay as it is.
    l->other = child;
    l->asset = outside;
    l->count = 3;
    auto copy = Instantiate(*root);
    auto lc = copy->GetComponent<Linker>();
    EXPECT_EQ(copy->name(), "root(Clone)");
    EXPECT_EQ(lc->other.get(), copy->transform()->Find("child")->gameObject());
    EXPECT_EQ(lc->asset, outside);  // outside the tree: shared, not copied
    EXPECT_EQ(lc->count, 3);
    EXPECT_EQ(copy->transform()->position(), Vector3(5, 0, 0));
    // Copying must not redirect the source's own references or attach the new child to it.
    EXPECT_EQ(l->other, child);
    EXPECT_EQ(root->transform()->childCount(), 1);

    // Under a parent, and placed explicitly.
    auto placed =
        Instantiate(*root, Vector3(0, 1, 0), Quaternion::identity(), outside->transform());
    EXPECT_EQ(placed->transform()->parent(), outside->transform());
    // The position passed in replaces the (5, 0, 0) that the copy would otherwise take from the
    // root.
    EXPECT_EQ(placed->transform()->position(), Vector3(0, 1, 0));
}

TEST_F(TemplateTest, MalformedTemplatesAreRefusedWithAReason) {
    struct Case {
        const char* json;
        // Just a fragment of the expected error, matched with find, so the surrounding wording may
        // change without breaking the test.
        const char* reason;
    };
    std::vector<Case> cases = {
        {"{", "malformed JSON"},
        {"[1]", "must be an object"},
        {R"({"name": 5})", "name must be a string"},
        {R"({"components": [{"fields": {}}]})", "needs a type"},
        {R"({"id": "a", "children": [{"id": "a"}]})", "duplicate id"},
        {R"({"components": [{"type": "X", "fields": {"f": {"ref": "nope"}}}]})", "unknown id"},
        {R"({"transform": {"position": [1, 2]}})", "bad position"},
        {R"({"components": [{"type": "X", "fields": {"f": {"what": 1}}}]})",
         "unsupported field value"},
    };
    for (const auto& c : cases) {
        std::string error;
        // An empty resolver is enough, since none of these cases names an asset.
        EXPECT_EQ(Template::Parse(c.json, {}, &error), nullptr) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }
    // Deep nesting is an error, not a stack overflow.
    std::string deep;
    // Each pass opens an object and a list, and the second loop closes both, so the text is valid
    // JSON 601 objects deep. Depth alone can be the reason it is refused.
    for (int i = 0; i < 600; ++i) deep += R"({"children": [)";
    deep += "{}";
    for (int i = 0; i < 600; ++i) deep += "]}";
    std::string error;
    EXPECT_EQ(Template::Parse(deep, {}, &error), nullptr);
    EXPECT_NE(error.find("deeper"), std::string::npos);
}

TEST_F(TemplateTest, UnknownTypesAndFieldsAreLoggedAndSkipped) {
    std::vector<std::string> logs;
    // Installed before Parse and removed after Instantiate, so messages from both stages are
    // collected, in the order they were logged.
    int id = Debug::AddHandler(
        [&](LogType, const std::string& m, const std::string&) { logs.push_back(m); });
    Debug::SetConsoleEcho(false);
    auto t = Template::Parse(R"({"name": "x", "components": [
        {"type": "Nope.Missing"},
        {"type": "KivTest.Plain", "fields": {"weight": "heavy", "colour": 1}}]})");
    // Unknown types and fields do not make the parse fail, unlike the malformed input of the
    // previous test.
    ASSERT_TRUE(t);
    auto go = Instantiate(*t);
    Debug::SetConsoleEcho(true);
    Debug::RemoveHandler(id);
    ASSERT_TRUE(go);
    EXPECT_NE(go->GetComponent<Plain>(), nullptr);
    // "heavy" cannot become a float, so the field keeps its default of 0 while the component
    // itself is still added.
    EXPECT_FLOAT_EQ(go->GetComponent<Plain>()->weight, 0.0f);
    // Exactly three messages, in the order of the data: the missing type, the weight that does not
    // fit, the unknown colour.
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_NE(logs[0].find("unknown component type 'Nope.Missing'"), std::string::npos);
    EXPECT_NE(logs[1].find("does not fit"), std::string::npos);
    EXPECT_NE(logs[2].find("no field 'colour'"), std::string::npos);
}
