// UI nodes in templates: a "rect" in a node's transform makes it a RectTransform with those
// anchors, pivot and size, and copies of live UI objects keep their rectangles.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace Engine;

const char* kPanel = R"({"name": "Bar", "transform": {"rect": {}},
  "children": [
    {"name": "Fill", "transform": {"position": [4, 5, 0],
       "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [1, 0.5],
                "sizeDelta": [-10, 6]}}},
    {"name": "Plain"}]})";

TEST(TemplateRectTest, RectNodesBecomeRectTransformsAndCopiesKeepThem) {
    Runtime runtime;
    std::string error;
    auto t = Template::Parse(kPanel, {}, &error);
    ASSERT_TRUE(t) << error;
    auto bar = t->Instantiate();
    auto* root = RectTransform::Of(bar.get());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->sizeDelta(), Vector2(100, 100));  // an empty rect takes the defaults
    EXPECT_EQ(RectTransform::Of(bar->transform()->Find("Plain")), nullptr);

    for (auto copy : {bar, Instantiate(*bar)}) {
        auto* fill = RectTransform::Of(copy->transform()->Find("Fill"));
        ASSERT_TRUE(fill);
        EXPECT_EQ(fill->anchorMin(), Vector2(0, 0));
        EXPECT_EQ(fill->anchorMax(), Vector2(1, 1));
        EXPECT_EQ(fill->pivot(), Vector2(1, 0.5f));
        EXPECT_EQ(fill->sizeDelta(), Vector2(-10, 6));
        EXPECT_EQ(fill->localPosition(), Vector3(4, 5, 0));
        EXPECT_FLOAT_EQ(fill->rect().width, 90);  // stretched across the 100 wide parent
    }
}

TEST(TemplateRectTest, ABadRectIsAParseError) {
    for (const char* bad :
         {R"({"transform": {"rect": [1, 2]}})", R"({"transform": {"rect": {"pivot": [1]}}})",
          R"({"transform": {"rect": {"sizeDelta": ["a", 1]}}})"}) {
        std::string error;
        EXPECT_FALSE(Template::Parse(bad, {}, &error)) << bad;
        EXPECT_NE(error.find("rect"), std::string::npos) << error;
    }
}

}  // namespace
