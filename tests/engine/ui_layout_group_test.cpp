// Rows and columns laid out by the layout groups: a table of row settings with the child edges
// they must give, a column sized by a content size fitter, children left out of the layout, and
// the sizes the groups report; then an input field's text, limit, typing and end of editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

// These are declared by hand, so their signatures must match the definitions or the test will not
// link.
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);

namespace {

using namespace Engine;

// The runtime is a member, so it exists before SetUp and outlives the body of each test. The fixed
// resolution puts the screen centre at (640, 360), where the input field test presses.
struct LayoutGroupTest : ::testing::Test {
    Runtime engine;
    void SetUp() override { Screen::SetResolution(1280, 720); }

    // A w x h rect (pivot at its centre) with a child per (min, preferred) width.
    template <class G>
    G* Make(float w, float h, const std::vector<std::pair<float, float>>& widths) {
        auto go = RectTransform::CreateGameObject("group");
        RectTransform::Of(go.get())->set_sizeDelta({w, h});
        auto* g = go->AddComponent<G>().get();
        for (size_t i = 0; i < widths.size(); ++i) {
            auto c = RectTransform::CreateGameObject("c" + std::to_string(i), go->transform());
            auto le = c->AddComponent<LayoutElement>();
            le->minWidthValue = widths[i].first;
            le->preferredWidthValue = widths[i].second;
            le->minHeightValue = 10;
            le->preferredHeightValue = 20;
        }
        // Edges and the test bodies work on the group made last, since each call replaces this
        // pointer. Neither it nor the returned component pointer owns anything.
        group = go.get();
        return g;
    }
    // Left, top, width, height of child i, from the group's top-left corner (y down).
    std::vector<float> Edges(int i) const {
        auto* parent = RectTransform::Of(group);
        auto* c = RectTransform::Of(group->transform()->GetChild(i)->gameObject());
        Rect pr = parent->rect(), cr = c->rect();
        Vector3 lp = c->localPosition();
        // Both rects are measured from their own pivots, and localPosition links the two pivots.
        // With centred pivots in a 300 wide group, a 50 wide child at x = -115 gives -115 - 25 +
        // 150 = 10. The sum leaves out scale and rotation, so the objects must have none.
        float left = lp.x + cr.xMin() - pr.xMin();
        float top = pr.yMax() - (lp.y + cr.yMax());
        return {left, top, cr.width, cr.height};
    }
    GameObject* group = nullptr;
};

struct RowCase {
    const char* name;
    float width;
    bool expand;
    TextAnchor align;
    std::vector<std::vector<float>> edges;  // per child: left, top, width, height
};

// The preferred width is 50 + 60 + 70, plus two gaps of 5 and 20 of padding, 210 in total. A 300
// wide group has 90 to spare: forced expansion gives each child 30 more, making 80, 90 and 100,
// while centring moves the row right by 45, from 10 to 55.
TEST_F(LayoutGroupTest, RowsTable) {
    // At width 150 the group lies halfway between its minimum of 90 and its preferred 210, so each
    // child gets half the distance from 20 to its preferred width: 35, 40 and 45. At width 50 the
    // children keep their minimum of 20 and run past the right edge, still starting at the
    // padding.
    const std::vector<RowCase> cases = {
        {"preferred widths, top left",
         300,
         false,
         TextAnchor::UpperLeft,
         {{10, 10, 50, 20}, {65, 10, 60, 20}, {130, 10, 70, 20}}},
        {"surplus shared by forced expansion",
         300,
         true,
         TextAnchor::UpperLeft,
         {{10, 10, 80, 80}, {95, 10, 90, 80}, {190, 10, 100, 80}}},
        {"centred row",
         300,
         false,
         TextAnchor::MiddleCenter,
         {{55, 40, 50, 20}, {110, 40, 60, 20}, {175, 40, 70, 20}}},
        {"between minimum and preferred",
         150,
         false,
         TextAnchor::LowerRight,
         {{10, 70, 35, 20}, {50, 70, 40, 20}, {95, 70, 45, 20}}},
        {"below the minimum",
         50,
         false,
         TextAnchor::UpperLeft,
         {{10, 10, 20, 20}, {35, 10, 20, 20}, {60, 10, 20, 20}}},
    };
    for (const auto& c : cases) {
        auto* g = Make<HorizontalLayoutGroup>(c.width, 100, {{20, 50}, {20, 60}, {20, 70}});
        g->padding = {10, 10, 10, 10};
        g->spacing = 5;
        g->childForceExpandWidth = g->childForceExpandHeight = c.expand;
        g->childAlignment = c.align;
        // No frame is stepped here, so the layout has to be forced once the settings are in place
        // and before the edges are read.
        LayoutRebuilder::ForceRebuildLayoutImmediate(*RectTransform::Of(group));
        for (int i = 0; i < 3; ++i) {
            auto got = Edges(i);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(got[k], c.edges[i][k], 1e-3f) << c.name << " child " << i << " #" << k;
        }
        // The reported sizes come from the children, spacing and padding, so they are the same in
        // each case whatever the group's width or expansion. Height is 10 + 20 + 10 = 40, as the
        // children stand side by side.
        EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(*RectTransform::Of(group)), 210) << c.name;
        EXPECT_FLOAT_EQ(LayoutUtility::GetMinWidth(*RectTransform::Of(group)), 90) << c.name;
        EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(*RectTransform::Of(group)), 40) << c.name;
        // The group is destroyed before the next case builds its own. The pointer must not be used
        // again until Make has replaced it.
        DestroyImmediate(group);
    }
}

TEST_F(LayoutGroupTest, ColumnFittedToItsContent) {
    auto* g = Make<VerticalLayoutGroup>(200, 10, {{0, 30}, {0, 40}, {0, 50}});
    // The last two values are top and bottom. They differ so that the tops of the children and the
    // total height show which is which.
    g->padding = {0, 0, 4, 6};
    g->spacing = 2;
    g->childForceExpandHeight = false;
    auto fitter = group->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // Left out: an inactive child and one that ignores the layout.
    auto off = RectTransform::CreateGameObject("off", group->transform());
    // A height of 500 would dwarf the expected 74, so counting either excluded child would be
    // plain in the result.
    off->AddComponent<LayoutElement>()->preferredHeightValue = 500;
    off->SetActive(false);
    auto free = RectTransform::CreateGameObject("free", group->transform());
    auto le = free->AddComponent<LayoutElement>();
    le->ignoreLayout = true;
    le->preferredHeightValue = 500;
    engine.Step(0.02);  // laid out late in the frame
    EXPECT_FLOAT_EQ(RectTransform::Of(group)->rect().height, 4 + 20 * 3 + 2 * 2 + 6);
    // Tops advance by 20 + 2 from the padding of 4: 4, 26, 48. The children fill the width of 200
    // although they prefer 30 to 50.
    EXPECT_EQ(Edges(0), (std::vector<float>{0, 4, 200, 20}));
    EXPECT_EQ(Edges(1), (std::vector<float>{0, 26, 200, 20}));
    EXPECT_EQ(Edges(2), (std::vector<float>{0, 48, 200, 20}));
    EXPECT_EQ(g->rectChildren().size(), 3u);
}

TEST_F(LayoutGroupTest, InputFieldTextLimitAndTyping) {
    auto canvas = RectTransform::CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto go = RectTransform::CreateGameObject("Field", canvas->transform());
    RectTransform::Of(go.get())->set_sizeDelta({200, 40});
    go->AddComponent<Image>();
    auto field = go->AddComponent<InputField>();
    auto label = RectTransform::CreateGameObject("Text", go->transform())->AddComponent<Text>();
    field->textComponent = WeakRef<Text>(label);
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](std::string t) { changes.push_back(t); });
    field->onEndEdit.AddListener([&](std::string t) { ends.push_back(t); });

    field->set_characterLimit(4);
    field->set_text("héllo");  // four characters kept, not four bytes
    EXPECT_EQ(field->text(), "héll");
    EXPECT_EQ(label->text(), "héll");
    field->set_text("héll");  // unchanged: no event
    field->SetTextWithoutNotify("ab");
    // The single event carries the text already cut to the limit. Neither the repeated value nor
    // the silent change to "ab" adds one.
    EXPECT_EQ(changes, (std::vector<std::string>{"héll"}));

    field->ProcessTyped("x");  // not focused
    EXPECT_EQ(field->text(), "ab");
    auto events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    // Pressing and releasing at the screen centre lands on the field and gives it focus, which
    // typing requires.
    events->PointerDown(-1, {640, 360});
    events->PointerUp(-1, {640, 360});
    ASSERT_TRUE(field->isFocused());
    // Typing continues after "ab": c and d reach the limit of 4, e and f are dropped, the
    // backspace removes d, and g takes the free place.
    field->ProcessTyped("cdef\bg");
    EXPECT_EQ(field->text(), "abcg");
    field->contentType = InputField::ContentType::IntegerNumber;
    field->SetTextWithoutNotify("");
    // The minus is accepted only at the start, so the letter and the second minus are dropped. The
    // limit plays no part, as just three characters remain.
    field->ProcessTyped("-1a2-");
    EXPECT_EQ(field->text(), "-12");
    field->contentType = InputField::ContentType::Password;
    field->set_text("-123");
    // Only the label is masked. The field keeps the real text, which is what onEndEdit receives
    // below.
    EXPECT_EQ(label->text(), "****");
    go->SetActive(false);  // leaving the field ends the editing
    EXPECT_EQ(ends, (std::vector<std::string>{"-123"}));
    EXPECT_FALSE(field->isFocused());

    LuaState lua;
    // The bindings must be registered before the script runs, since it uses GameObject and
    // InputField by name.
    KivLuaBindings_engine_core(lua);
    KivLuaBindings_engine_ui(lua);
    go->SetActive(true);
    // The script leaves password mode first, then checks that setting the text from Lua reaches a
    // Lua listener. "lua" fits within the limit of 4 still in force from above.
    lua.DoString(R"lua(
        local f = GameObject.Find("Field"):GetComponent(InputField)
        local seen
        f.onValueChanged:AddListener(function(t) seen = t end)
        f.contentType = InputField.ContentType.Standard
        f.text = "lua"
        assert(seen == "lua" and f.text == "lua" and f.characterLimit == 4)
    )lua");
}

}  // namespace
