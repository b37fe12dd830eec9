// The carousel and the story pager on a real canvas: items placed along curves, turned by the
// tween on stepped frames, by drags injected through the event system, by buttons and item
// choices, with a real Lua script receiving the index and centre reports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/SwivelItemNormal.h"
#include "ui/SwivelItemStory.h"
#include "ui/SwivelScrollView.h"
#include "ui/SwivelScrollViewStory.h"
#include "ui/UDragSwivelView.h"
#include "util/Debugger.h"

void KivLuaBindings_ui(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);
void KivLuaBindings_engine_core(Engine::LuaState& lua);

namespace {

using namespace Engine;
using namespace UIWidget;

struct Capture : Kiv::IDebugger {
    std::vector<std::string> errors;
    void Message(const Kiv::LogEventArgs& e) override {
        if (e.Level == Kiv::LogLevel::Error) errors.push_back(e.Message);
    }
};

AnimationCurve Looping(AnimationCurve c) {
    c.preWrapMode = c.postWrapMode = WrapMode::Loop;
    return c;
}

struct Swivel : ::testing::Test {
    LuaState lua;
    Runtime engine;
    EventSystem* events = nullptr;
    std::shared_ptr<GameObject> canvas;
    SwivelScrollView* view = nullptr;
    std::vector<SwivelItem*> items;
    std::shared_ptr<Capture> log = std::make_shared<Capture>();

    void SetUp() override {
        Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
        KivLuaBindings_engine_core(lua);
        KivLuaBindings_engine_ui(lua);
        KivLuaBindings_ui(lua);
        Screen::SetResolution(1280, 720);
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>().get();
        canvas = RectTransform::CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        Debug::SetConsoleEcho(true);
    }

    // A 600x200 carousel at the screen centre with n items of 100x100 (linear curves: x over
    // 0..500, scale 1, the default depth curve); Lua logs each item's reports.
    template <class View = SwivelScrollView, class Item = SwivelItemNormal>
    View* Build(int n, int startCenterIndex, bool loop = false, bool itemDrags = false) {
        auto go = RectTransform::CreateGameObject("Swivel", canvas->transform());
        RectTransform::Of(go.get())->set_sizeDelta({600, 200});
        go->AddComponent<Image>();
        items.clear();
        std::vector<WeakRef<SwivelItem>> list;
        for (int i = 0; i < n; ++i) {
            auto itemGo =
                RectTransform::CreateGameObject("item" + std::to_string(i), go->transform());
            RectTransform::Of(itemGo.get())->set_sizeDelta({100, 100});
            if (itemDrags) {
                itemGo->AddComponent<Image>();
                itemGo->AddComponent<UDragSwivelView>();
            }
            auto item = itemGo->AddComponent<Item>();
            items.push_back(item.get());
            list.emplace_back(item.get());
        }
        auto v = go->AddComponent<View>();
        view = v.get();
        view->listSwivelItems = list;
        view->startCenterIndex = startCenterIndex;
        view->xPositionCurve = AnimationCurve::Linear(0, 0, 1, 1);
        view->scaleCurve = AnimationCurve::Constant(0, 1, 1);
        if (loop) {
            view->xPositionCurve = Looping(view->xPositionCurve);
            view->depthCurve = Looping(view->depthCurve);
        }
        lua.SetGlobal("view", v);
        lua.DoString("reports = {}");
        for (int i = 0; i < n; ++i) {
            lua.SetGlobal("item", items[static_cast<size_t>(i)]->shared_from_this());
            if constexpr (std::is_same_v<Item, SwivelItemNormal>)
                lua.DoString(R"lua(
                    item.OnIndexChange = function(go, index)
                        reports[#reports + 1] = go.name .. "=" .. index
                    end
                    item.OnSelectState = function(go, on)
                        if on then reports[#reports + 1] = go.name .. "*" end
                    end
                )lua");
        }
        engine.Step(0.02);  // the carousel sets itself up when it starts
        return v.get();
    }
    std::string Reports() {
        return lua.Eval<std::string>(
            "local s = table.concat(reports, ' '); reports = {}; return s");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02);
    }
    float X(int i) const { return items[static_cast<size_t>(i)]->transform()->localPosition().x; }
    // Presses at p, crosses the drag threshold, moves dx in steps and lets go.
    void DragX(Vector2 p, float dx, float step = 20) {
        events->PointerDown(-1, p);
        float moved = 0;
        while (std::fabs(moved) < std::fabs(dx)) {
            float d = std::copysign(std::min(step, std::fabs(dx) - std::fabs(moved)), dx);
            moved += d;
            events->PointerMove(-1, p + Vector2(moved, 0));
        }
        events->PointerUp(-1, p + Vector2(moved, 0));
    }
};

TEST_F(Swivel, SetUpPlacesItemsAroundTheCentreAndDrawsItOnTop) {
    Build(5, 2);
    const float offsets[] = {-0.4f, -0.2f, 0, 0.2f, 0.4f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(items[static_cast<size_t>(i)]->CenterOffSet(), offsets[i], 1e-6f) << i;
        EXPECT_EQ(items[static_cast<size_t>(i)]->Index(), i);
        EXPECT_NEAR(X(i), (0.5f + offsets[i]) * 500, 1e-3f) << i;
    }
    EXPECT_FLOAT_EQ(view->curHorizontalValue, 0.5f);
    EXPECT_EQ(view->curCenterItem.get(), items[2]);
    EXPECT_FALSE(view->enableLerpTween);
    Transform* parent = view->transform();
    EXPECT_EQ(parent->GetChild(parent->childCount() - 1), items[2]->transform());
    EXPECT_EQ(Reports(), "");  // no index reports during set-up, nobody is centred yet
    EXPECT_TRUE(log->errors.empty());
}

TEST_F(Swivel, SetUpRefusesNoItemsAndReplacesABadStartIndex) {
    Build(0, 0);
    EXPECT_FALSE(view->isInit);
    ASSERT_EQ(log->errors.size(), 1u);
    EXPECT_NE(log->errors[0].find("no items"), std::string::npos);
    log->errors.clear();

    Build(4, 7);
    ASSERT_EQ(log->errors.size(), 1u);
    EXPECT_EQ(
        log->errors[0],
        "## startCenterIndex < 0 || startCenterIndex >= listSwivelItems.Count  out of index ##");
    EXPECT_EQ(view->curCenterItem.get(), items[1]);  // the middle of four
    EXPECT_TRUE(view->isInit);
}

TEST_F(Swivel, ButtonsWrapTweenAndIgnoreASecondPress) {
    // Repeating curves: the items form a ring; item k shows at x = 500 * frac(value + offset).
    Build(5, 4, true);
    EXPECT_FLOAT_EQ(view->curHorizontalValue, 0.1f);
    lua.DoString("view:OnBtnRightClick()");  // past the last item in list order: the first
    // Item 0 sits one place right of the centre, so the ring turns down by one step.
    EXPECT_NEAR(view->curHorizontalValue, -0.1f, 1e-5f);
    Frames(3);
    lua.DoString("view:OnBtnRightClick()");  // still turning: ignored
    EXPECT_NEAR(view->curHorizontalValue, -0.1f, 1e-5f);
    Frames(10);
    EXPECT_FALSE(view->enableLerpTween);
    EXPECT_EQ(view->curCenterItem.get(), items[0]);
    EXPECT_NEAR(X(0), 250, 1e-3f);
    // Item 2 crossed time 0 going down: it wraps to the back with the next data index.
    EXPECT_EQ(Reports(), "item2=5 item0*");
    EXPECT_EQ(view->indexStart, 1);
    EXPECT_EQ(view->indexEnd, 5);

    lua.DoString("view:OnBtnLeftClick()");  // before the first: the last
    Frames(12);
    EXPECT_EQ(view->curCenterItem.get(), items[4]);
    EXPECT_NEAR(view->curHorizontalValue, 0.1f, 1e-5f);
    EXPECT_EQ(Reports(), "item2=0 item4*");
    EXPECT_EQ(view->indexStart, 0);
}

TEST_F(Swivel, DragsTurnByFactorWithAnOptionalSpeedLimit) {
    Build(5, 2);
    DragX({640, 360}, 300);
    // The snap at the end picks a target; before the tween the value is where the drag left it.
    EXPECT_NEAR(view->originHorizontalValue, 0.5f + 0.3f, 1e-4f);
    Frames(12);

    view->isSpeedLimit = true;
    view->limitSpeed = 50;
    float before = view->curHorizontalValue;
    events->PointerDown(-1, {640, 360});
    events->PointerMove(-1, {640 + 200, 360});  // one step of 200 moves as 50 would
    EXPECT_NEAR(view->curHorizontalValue - before, 0.05f, 1e-5f);
    events->PointerUp(-1, {640 + 200, 360});
    Frames(12);

    view->EnableDrag(false);
    before = view->curHorizontalValue;
    DragX({640, 360}, 200);
    Frames(12);
    EXPECT_FLOAT_EQ(view->curHorizontalValue, before);
}

TEST_F(Swivel, DragEndSnapsTheNearestItemToTheCentre) {
    Build(5, 2);
    struct Case {
        float value, target;
        int item;
    };
    for (const Case& c : {Case{0.63f, 0.7f, 1}, Case{-0.37f, -0.3f, 1}, Case{1.45f, 1.5f, 2},
                          Case{0.52f, 0.5f, 2}, Case{0.22f, 0.3f, 3}}) {
        SCOPED_TRACE(c.value);
        view->curHorizontalValue = c.value;
        lua.DoString("view:OnDragSwivelViewEnd()");
        EXPECT_FALSE(view->canChangeItem);
        EXPECT_EQ(view->curCenterItem.get(), items[static_cast<size_t>(c.item)]);
        Frames(12);
        EXPECT_NEAR(view->curHorizontalValue, c.target, 1e-5f);
        EXPECT_TRUE(view->canChangeItem);
    }
}

TEST_F(Swivel, ItemDragsTurnEvenWithTheCarouselsDragOff) {
    Build(5, 2, false, true);
    view->EnableDrag(false);
    // Item 2 sits at x 250 in the carousel, whose centre is the screen centre.
    DragX({640 + 250, 360}, -120);
    EXPECT_NEAR(view->originHorizontalValue, 0.5f - 0.12f, 1e-4f);
    Frames(12);
    EXPECT_EQ(view->curCenterItem.get(), items[3]);
    EXPECT_NEAR(view->curHorizontalValue, 0.3f, 1e-5f);
    // Item 0's time went below 0: it wrapped to the back as data index 5.
    EXPECT_EQ(Reports(), "item0=5 item3*");
    DragX({390, 360}, 100);  // beside the items, on the carousel itself: its drag is off
    EXPECT_NEAR(view->curHorizontalValue, 0.3f, 1e-5f);
}

TEST_F(Swivel, StoryPagerTurnsOnePageAtMostAndSnapsAcrossTheEnds) {
    auto* story = Build<SwivelScrollViewStory, SwivelItemStory>(4, 0);
    std::vector<std::string> centred;
    for (auto* item : items)
        static_cast<SwivelItemStory*>(item)->OnValueChenged = [&centred, item](bool on) {
            if (on) centred.push_back(item->gameObject()->name());
        };
    EXPECT_FLOAT_EQ(story->curHorizontalValue, 1.0f);  // 0.5 - (-0.5)
    EXPECT_EQ(story->count, 4);

    DragX({640, 360}, 600);  // a drag moves one page at most
    EXPECT_NEAR(story->originHorizontalValue, 1.25f, 1e-5f);
    Frames(12);
    EXPECT_EQ(story->curCenterItem.get(), items[3]);
    EXPECT_NEAR(story->curHorizontalValue, 1.25f, 1e-5f);

    DragX({640, 360}, -600);
    Frames(12);
    EXPECT_EQ(story->curCenterItem.get(), items[0]);
    EXPECT_NEAR(story->curHorizontalValue, 1.0f, 1e-5f);

    // A small drag snaps back to the page it left, counted across the end of the ring.
    DragX({640, 360}, 30);
    Frames(12);
    EXPECT_EQ(story->curCenterItem.get(), items[0]);
    EXPECT_NEAR(story->curHorizontalValue, 1.0f, 1e-5f);

    story->lockLeft = true;
    DragX({640, 360}, 200);
    EXPECT_NEAR(story->originHorizontalValue, 1.0f, 1e-5f);
    Frames(12);
    DragX({640, 360}, -200);
    EXPECT_NEAR(story->originHorizontalValue, 0.8f, 1e-4f);
    Frames(12);
    EXPECT_NEAR(story->curHorizontalValue, 0.75f, 1e-5f);
    EXPECT_EQ(story->curCenterItem.get(), items[1]);
    EXPECT_EQ(centred, (std::vector<std::string>{"item3", "item0", "item0", "item0", "item1"}));
}

}  // namespace
