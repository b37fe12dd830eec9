// Pointer routing over canvases: hit order across canvases, masks and non-target graphics,
// clicks reaching buttons and bubbling to a parent handler, the drag threshold, toggles in a
// group and a slider driven by the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphServiceFixed.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace Engine;

namespace {

// Records the events it receives, by name.
class Recorder : public Behaviour,
                 public IPointerClickHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    std::vector<std::string> log;
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(PointerEventData&) override { log.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

class EventSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetResolution(1280, 720);
        auto es = GameObject::Create("EventSystem");
        events = es->AddComponent<EventSystem>();
        keep.push_back(es);
    }

    GameObject* MakeCanvas(int order) {
        auto go = RectTransform::CreateGameObject("Canvas" + std::to_string(order));
        go->AddComponent<Canvas>()->set_sortingOrder(order);
        keep.push_back(go);
        return go.get();
    }
    // An image covering (x0,y0)-(x1,y1) in screen pixels (the canvas is unscaled).
    GameObject* MakeImage(const std::string& name, GameObject* parent, float x0, float y0, float x1,
                          float y1) {
        auto go = RectTransform::CreateGameObject(name, parent->transform());
        auto* rt = RectTransform::Of(go.get());
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_sizeDelta({x1 - x0, y1 - y0});
        rt->set_position({x0, y0, 0});  // world units are screen pixels here
        go->AddComponent<Image>();
        keep.push_back(go);
        return go.get();
    }
    std::string TopName(Vector2 p) {
        std::vector<RaycastResult> hits;
        events->RaycastAll(p, hits);
        return hits.empty() ? "" : hits.front().gameObject->name();
    }
    void Click(Vector2 p, int id = 0) {
        events->PointerDown(id, p);
        events->PointerUp(id, p);
    }

    Runtime engine;
    std::shared_ptr<EventSystem> events;
    std::vector<std::shared_ptr<GameObject>> keep;
};

}  // namespace

TEST_F(EventSystemTest, HitsFollowCanvasOrderHierarchyTargetsAndMasks) {
    GameObject* low = MakeCanvas(0);
    GameObject* high = MakeCanvas(10);
    MakeImage("under", low, 0, 0, 400, 400);
    MakeImage("over", high, 100, 100, 200, 200);
    MakeImage("later sibling", low, 300, 300, 500, 500);
    GameObject* masked = MakeImage("mask", high, 600, 0, 700, 100);
    masked->AddComponent<RectMask2D>();
    masked->GetComponent<Image>()->raycastTarget = false;
    MakeImage("clipped child", masked, 650, 50, 800, 150);

    struct Case {
        Vector2 p;
        const char* top;
    };
    const Case cases[] = {
        {{50, 50}, "under"},
        {{150, 150}, "over"},           // the higher canvas wins
        {{350, 350}, "later sibling"},  // drawn later in the same canvas
        {{450, 450}, "later sibling"},
        {{620, 20}, ""},               // the mask's own image is no target
        {{680, 80}, "clipped child"},  // inside the mask
        {{750, 120}, ""},              // the child outside its mask
        {{400, 200}, ""},              // the max edge is outside
        {{900, 600}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TopName(c.p), c.top) << c.p.x << "," << c.p.y;

    // Reordering the canvases changes the winner; a group that blocks nothing lets hits through.
    high->GetComponent<Canvas>()->set_sortingOrder(-1);
    EXPECT_EQ(TopName({150, 150}), "under");
    high->GetComponent<Canvas>()->set_sortingOrder(10);
    high->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(TopName({150, 150}), "under");
    EXPECT_EQ(TopName({680, 80}), "");
}

TEST_F(EventSystemTest, ClickReachesButtonAndBubblesFromChildrenToAParentHandler) {
    GameObject* canvas = MakeCanvas(0);
    GameObject* panel = MakeImage("panel", canvas, 0, 0, 600, 600);
    auto recorder = panel->AddComponent<Recorder>();
    GameObject* label = MakeImage("label", panel, 10, 10, 50, 50);
    GameObject* buttonGo = MakeImage("button", panel, 100, 100, 200, 200);
    auto button = buttonGo->AddComponent<Button>();
    int clicks = 0;
    int id = button->onClick.AddListener([&] { ++clicks; });
    button->onClick.AddListener([&] { clicks += 10; });

    Click({150, 150});
    EXPECT_EQ(clicks, 11);
    EXPECT_TRUE(recorder->log.empty()) << "the button handles its own click";

    // The label has no handler: its press and click go up to the panel.
    Click({20, 20});
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_NE(label, nullptr);

    // Releasing elsewhere is no click.
    events->PointerDown(0, {150, 150});
    events->PointerUp(0, {400, 400});
    EXPECT_EQ(clicks, 11);

    button->onClick.RemoveListener(id);
    button->onClick.Invoke();
    EXPECT_EQ(clicks, 21);
    button->set_interactable(false);
    Click({150, 150});
    EXPECT_EQ(clicks, 21);
    button->set_interactable(true);
    button->onClick.RemoveAllListeners();
    Click({150, 150});
    EXPECT_EQ(clicks, 21);
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
}

TEST_F(EventSystemTest, DragStartsAtTheThresholdAndCancelsTheClick) {
    GameObject* canvas = MakeCanvas(0);
    GameObject* area = MakeImage("area", canvas, 0, 0, 500, 500);
    auto rec = area->AddComponent<Recorder>();
    events->pixelDragThreshold = 10;

    events->PointerDown(3, {100, 100});
    events->PointerMove(3, {106, 106});  // 8.5 px: still a press
    EXPECT_EQ(rec->log, (std::vector<std::string>{"down"}));
    EXPECT_TRUE(events->IsPointerOverGameObject(3));
    events->PointerMove(3, {108, 107});  // 10.6 px
    events->PointerMove(3, {130, 107});
    events->PointerUp(3, {130, 107});
    // The same object takes press and drag, so the press ends normally and still clicks.
    EXPECT_EQ(rec->log,
              (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "click", "end"}));
    EXPECT_FALSE(events->IsPointerOverGameObject(3)) << "a lifted finger is over nothing";
    EXPECT_FALSE(events->IsPointerOverGameObject(7)) << "a pointer never seen";

    // A button inside a scrolling area: dragging past the threshold hands the pointer to the
    // area, and the button gets no click.
    GameObject* bgo = MakeImage("button", area, 200, 200, 300, 300);
    auto button = bgo->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    rec->log.clear();
    events->PointerDown(0, {250, 250});
    events->PointerMove(0, {250, 290});
    events->PointerUp(0, {250, 290});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"begin", "drag", "end"}));
}

TEST_F(EventSystemTest, TogglesInAGroupAndASliderUnderThePointer) {
    GameObject* canvas = MakeCanvas(0);
    auto groupGo = RectTransform::CreateGameObject("group", canvas->transform());
    keep.push_back(groupGo);
    auto group = groupGo->AddComponent<ToggleGroup>();
    std::vector<std::shared_ptr<Toggle>> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        GameObject* go =
            MakeImage("t" + std::to_string(i), canvas, 100.0f * i, 0, 100.0f * i + 90, 90);
        auto t = go->AddComponent<Toggle>();
        t->onValueChanged.AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        t->set_group(group.get());
        toggles.push_back(t);
    }
    Click({50, 50});
    Click({150, 50});
    EXPECT_EQ(changes, (std::vector<std::string>{"0+", "0-", "1+"}));
    Click({150, 50});  // the last one on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    group->allowSwitchOff = true;
    Click({150, 50});
    EXPECT_FALSE(group->AnyTogglesOn());

    GameObject* sgo = MakeImage("slider", canvas, 0, 200, 200, 240);
    auto slider = sgo->AddComponent<Slider>();
    slider->set_maxValue(10);
    slider->wholeNumbers = true;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    events->PointerDown(0, {50, 220});   // a quarter along
    events->PointerMove(0, {101, 220});  // sliders need no drag threshold
    events->PointerMove(0, {900, 220});  // clamped at the end
    events->PointerUp(0, {900, 220});
    EXPECT_EQ(values, (std::vector<float>{3, 5, 10}));
    slider->set_value(-4);
    EXPECT_EQ(slider->value(), 0);
}

TEST(UiTextTest, PreferredSizeComesFromTheGlyphService) {
    Runtime engine;
    auto font = std::make_shared<Font>("fixed", std::make_unique<GlyphServiceFixed>());
    auto go = RectTransform::CreateGameObject("label");
    auto text = go->AddComponent<Text>();
    text->font = font;
    text->set_text("abc\nlonger");
    int line = font->GetLineMetrics(text->fontSize()).lineHeight;
    EXPECT_FLOAT_EQ(text->preferredWidth(), 60);  // six fixed advances of 10
    EXPECT_FLOAT_EQ(text->preferredHeight(), 2.0f * static_cast<float>(line));
    text->set_text("");
    EXPECT_FLOAT_EQ(text->preferredWidth(), 0);
    auto img = go->AddComponent<Image>();
    img->set_fillAmount(1.7f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);
}
