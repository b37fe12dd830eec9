// The recycling list on a real canvas: drags go in through the event system, frames are
// stepped one by one, and a real Lua script owns the cells (creating, pooling, filling and
// releasing them) while it records the order of the list's requests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIReelScrollRect.h"
#include "util/Debugger.h"

void KivLuaBindings_ui(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);
void KivLuaBindings_engine_core(Engine::LuaState& lua);

namespace {

using namespace Engine;
using UIWidget::UIReelScrollRect;

struct Capture : Kiv::IDebugger {
    std::vector<std::string> errors;
    void Message(const Kiv::LogEventArgs& e) override {
        if (e.Level == Kiv::LogLevel::Error) errors.push_back(e.Message);
    }
};

// The screen script: a pool of cells under the content, a map index -> cell, and a log of
// requests ("+i" filled at the end, "^i" filled at the head, "-i" released).
const char* kScript = R"lua(
    events = {}
    local pool, shown = {}, {}
    function size_of(i)
        if measured then return 50 + (i % 3) * 25 end
        return 100
    end
    refuse = {}  -- indices refused once
    function fill_cell(index, isend)
        if refuse[index] then
            refuse[index] = nil
            events[#events + 1] = "!" .. index
            return false
        end
        local go = table.remove(pool)
        if go == nil then go = Engine.RectTransform.CreateGameObject("cell", content) end
        go.name = "cell" .. index
        local rt = go.transform
        if vertical then
            rt.sizeDelta = Engine.Vector2(200, size_of(index))
        else
            rt.sizeDelta = Engine.Vector2(size_of(index), 200)
        end
        go:SetActive(true)
        if isend then rt:SetAsLastSibling() else rt:SetAsFirstSibling() end
        shown[index] = go
        events[#events + 1] = (isend and "+" or "^") .. index
        return true
    end
    function release_cell(index)
        events[#events + 1] = "-" .. index
        local go = shown[index]
        if go == nil then return false end
        shown[index] = nil
        go:SetActive(false)
        pool[#pool + 1] = go
        return true
    end
    list.cellWillUpdate = fill_cell
    list.cellWillRecycled = release_cell
    if measured then list.cellMeasure = size_of end
    function take()
        local s = table.concat(events, " ")
        events = {}
        return s
    end
)lua";

constexpr float kView = 300;  // the view's length along the list; 100 across

struct ReelList : ::testing::Test {
    // The state outlives the engine, so the list drops its Lua callbacks first.
    LuaState lua;
    Runtime engine;
    EventSystem* events = nullptr;
    UIReelScrollRect* list = nullptr;
    RectTransform* content = nullptr;
    std::shared_ptr<Capture> log = std::make_shared<Capture>();
    bool vertical = true, measured = false;
    float spacing = 0;
    int minIndex = 0;

    void SetUp() override {
        Debug::SetConsoleEcho(false);
        Kiv::Debugger::AddDebugger(log);
        KivLuaBindings_engine_core(lua);
        KivLuaBindings_engine_ui(lua);
        KivLuaBindings_ui(lua);
        Screen::SetResolution(1280, 720);
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>().get();
    }
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        Debug::SetConsoleEcho(true);
    }

    // A view of 200x300 (or 300x200) at the screen centre; the content hangs from the head
    // edge and grows with its cells.
    // With gridColumns (vertical lists), a grid of that many 100-high cells per row.
    void Build(bool isVertical, bool isMeasured, float gap, int gridColumns = 0) {
        vertical = isVertical;
        measured = isMeasured;
        spacing = gap;
        auto canvas = RectTransform::CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        auto view = RectTransform::CreateGameObject("List", canvas->transform());
        RectTransform::Of(view.get())
            ->set_sizeDelta(vertical ? Vector2(200, kView) : Vector2(kView, 200));
        view->AddComponent<Image>();
        list = view->AddComponent<UIReelScrollRect>().get();
        auto c = RectTransform::CreateGameObject("Content", view->transform());
        content = RectTransform::Of(c.get());
        Vector2 anchor = vertical ? Vector2(0.5f, 1) : Vector2(0, 0.5f);
        content->set_anchorMin(anchor);
        content->set_anchorMax(anchor);
        content->set_pivot(anchor);
        content->set_sizeDelta(vertical ? Vector2(200, 0) : Vector2(0, 200));
        if (gridColumns > 0) {
            auto grid = c->AddComponent<GridLayoutGroup>();
            grid->cellSize = Vector2(200.0f / float(gridColumns), 100);
            grid->spacing = Vector2(0, spacing);
            grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
            grid->constraintCount = gridColumns;
        } else {
            HorizontalOrVerticalLayoutGroup* group;
            if (vertical)
                group = c->AddComponent<VerticalLayoutGroup>().get();
            else
                group = c->AddComponent<HorizontalLayoutGroup>().get();
            group->childControlWidth = group->childControlHeight = false;
            group->childForceExpandWidth = group->childForceExpandHeight = false;
            group->spacing = spacing;
        }
        auto fitter = c->AddComponent<ContentSizeFitter>();
        (vertical ? fitter->verticalFit : fitter->horizontalFit) =
            ContentSizeFitter::FitMode::PreferredSize;
        list->horizontal = !vertical;
        list->vertical = vertical;
        list->verticalLayout = vertical;
        list->set_content(content);  // reads the spacing (and a grid's row) from the group
        if (!measured && gridColumns == 0) list->fixedCellMeasure = 100;
        lua.SetGlobal("list", list->shared_from_this());
        lua.SetGlobal("content", static_cast<Transform*>(content));
        lua.SetGlobal("vertical", vertical);
        lua.SetGlobal("measured", measured);
        lua.DoString(kScript);
        engine.Step(0.02);
    }

    float Size(int i) const { return measured ? 50.0f + static_cast<float>(i % 3) * 25 : 100; }
    std::string Take() { return lua.Eval<std::string>("return take()"); }
    void Rebuild(bool normal, int min, int max) {
        if (normal) minIndex = min;
        lua.DoString("list:RebuildChild(" + std::string(normal ? "true" : "false") + ", " +
                     std::to_string(min) + ", " + std::to_string(max) + ")");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02);
    }
    void Settle() {
        list->StopMovement();
        Frames(30);
        list->StopMovement();
        Frames(5);
    }

    // The indices of the active cells, in sibling order.
    std::vector<int> Window() const {
        std::vector<int> out;
        for (int k = 0; k < content->childCount(); ++k) {
            GameObject* go = content->GetChild(k)->gameObject();
            if (go->activeSelf()) out.push_back(std::stoi(go->name().substr(4)));
        }
        return out;
    }
    // Where the view's head edge lies along the whole list, from the start of index minIndex:
    // the content's own offset plus what was released before the head.
    float ListOffset() const {
        float offset = vertical ? content->anchoredPosition().y : -content->anchoredPosition().x;
        for (int i = minIndex; i < list->cellHeadIndicator; ++i) offset += Size(i) + spacing;
        return offset;
    }
    // Whether the cells present are a window the list may rest on: contiguous from the head
    // indicator, the head cell reaching the view's near edge (or the first index) without lying
    // wholly beyond it, and the last cell reaching the far edge (or the last index) without
    // lying wholly beyond it. A cell edge on a view edge (or an elastic edge still settling by
    // a fraction) allows either neighbour.
    ::testing::AssertionResult AtRest(int maxIndex) const {
        std::vector<int> w = Window();
        auto fail = [&](const char* why) {
            std::string ids;
            for (int i : w) ids += std::to_string(i) + " ";
            return ::testing::AssertionFailure()
                   << why << ": window [ " << ids << "] at offset " << ListOffset();
        };
        if (w.empty()) return fail("no cells");
        for (size_t k = 0; k < w.size(); ++k)
            if (w[k] != list->cellHeadIndicator + static_cast<int>(k)) return fail("not the range");
        if (list->cellTailIndicator != w.back() + 1) return fail("tail indicator");
        const float eps = 0.5f, offset = ListOffset(), far = offset + kView;
        auto start = [&](int i) {
            float at = 0;
            for (int k = minIndex; k < i; ++k) at += Size(k) + spacing;
            return at;
        };
        int h = w.front(), t = w.back() + 1;
        if (h > minIndex && start(h) > offset + eps) return fail("room before the head");
        if (start(h + 1) < offset - eps) return fail("head cell beyond the view");
        if (t <= maxIndex && start(t) - spacing < far - eps) return fail("room after the tail");
        if (start(t - 1) - spacing > far + eps) return fail("tail cell beyond the view");
        return ::testing::AssertionSuccess();
    }

    // Drags the content by `amount` along the list (positive scrolls toward the end) in small
    // steps, checking at every step that the list's shifts never move what is on screen.
    void Drag(float amount, bool checkFollow) {
        Vector2 axis = vertical ? Vector2(0, 1) : Vector2(-1, 0);
        Vector2 at(640, 360);
        events->PointerDown(-1, at);
        float sign = amount < 0 ? -1.0f : 1.0f;
        at = at + axis * (20 * sign);
        events->PointerMove(-1, at);
        ASSERT_TRUE(list->dragging());
        float begin = ListOffset();
        float moved = 0;
        const float step = 20;
        while (std::fabs(moved) < std::fabs(amount)) {
            float d = std::min(step, std::fabs(amount) - std::fabs(moved)) * sign;
            moved += d;
            at = at + axis * d;
            events->PointerMove(-1, at);
            if (checkFollow) {
                // A step past the present cells is pulled back elastically until the next
                // update fills them; a shift that moved the cells would be off by a row.
                ASSERT_NEAR(ListOffset() - begin, moved, 10) << "moved " << moved;
            }
        }
        events->PointerUp(-1, at);
    }
};

struct Op {
    enum Kind { DragBy, Restart, Refresh } kind;
    float amount = 0;  // DragBy: along the list, positive toward the end
    int min = 0, max = 0;
    const char* expect = nullptr;  // DragBy and Restart: the requests, when checked
    bool follows = true;           // DragBy: no edge is reached, the content follows exactly
    bool keeps = true;             // Refresh: the window stays and is filled again in order
};

struct Case {
    const char* name;
    bool vertical, measured;
    float spacing;
    int max;
    const char* fill;  // requests of the first frames after the restart
    std::vector<Op> ops;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::string Requests(char sign, const std::vector<int>& window) {
    std::string out;
    for (int i : window) out += (out.empty() ? "" : " ") + std::string(1, sign) + std::to_string(i);
    return out;
}

struct ReelListCases : ReelList, ::testing::WithParamInterface<Case> {};

TEST_P(ReelListCases, FillsScrollsAndRecyclesAtBothEnds) {
    const Case& c = GetParam();
    Build(c.vertical, c.measured, c.spacing);
    Frames(3);
    EXPECT_EQ(Take(), "");  // nothing is asked for before the first restart
    Rebuild(true, 0, c.max);
    Frames(8);
    EXPECT_EQ(Take(), c.fill);
    int max = c.max;
    EXPECT_TRUE(AtRest(max));
    for (size_t k = 0; k < c.ops.size(); ++k) {
        const Op& op = c.ops[k];
        SCOPED_TRACE("op " + std::to_string(k));
        std::vector<int> before = Window();
        if (op.kind == Op::DragBy) {
            Drag(op.amount, op.follows);
        } else {
            Rebuild(op.kind == Op::Restart, op.min, op.max);
            max = op.max;
        }
        Settle();
        std::string requests = Take();
        if (op.kind == Op::Refresh) {
            // Every present cell is released in sibling order first.
            std::string released = Requests('-', before);
            EXPECT_EQ(requests.substr(0, released.size()), released);
            if (op.keeps) {
                // ... then filled again in order; a longer list may go on filling after.
                std::string refill = released + " " + Requests('+', before);
                EXPECT_EQ(requests.substr(0, refill.size()), refill);
            }
        } else if (op.expect) {
            EXPECT_EQ(requests, op.expect);
        }
        EXPECT_TRUE(AtRest(max)) << "requests " << requests;
    }
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ReelListCases,
    ::testing::Values(
        Case{"ShortList",
             true,
             false,
             0,
             1,
             "+0 +1",
             {{Op::DragBy, 150, 0, 0, "", false}, {Op::DragBy, -150, 0, 0, "", false}}},
        Case{"ExactlyOneScreen",
             true,
             false,
             0,
             2,
             "+0 +1 +2",
             {{Op::DragBy, 80, 0, 0, "", false}, {Op::DragBy, -80, 0, 0, "", false}}},
        Case{"LongListDownAndBack",
             true,
             false,
             0,
             99,
             "+0 +1 +2",
             {{Op::DragBy, 150, 0, 0, "+3 +4 -0"},
              {Op::DragBy, 300},
              {Op::DragBy, 2000},
              {Op::DragBy, -1200},
              {Op::DragBy, -1250},
              {Op::DragBy, -100, 0, 0, nullptr, false}}},
        Case{"MeasuredCellsWithSpacing",
             true,
             true,
             10,
             99,
             "+0 +1 +2 +3",
             {{Op::DragBy, 730}, {Op::DragBy, -300}, {Op::DragBy, 1000}, {Op::DragBy, -1430}}},
        Case{"HorizontalList",
             false,
             false,
             0,
             99,
             "+0 +1 +2",
             {{Op::DragBy, 450}, {Op::DragBy, -250}, {Op::DragBy, -200, 0, 0, nullptr, false}}},
        Case{"JumpToAnIndex",
             true,
             false,
             0,
             99,
             "+0 +1 +2",
             {{Op::DragBy, 250},
              {Op::Restart, 0, 40, 99, "-2 -3 -4 -5 +40 +41 +42"},
              {Op::DragBy, 130},
              {Op::DragBy, -150, 0, 0, nullptr, false}}},
        Case{"RefreshedInPlaceAtTheEnd",
             true,
             false,
             0,
             9,
             "+0 +1 +2",
             {{Op::DragBy, 790, 0, 0, nullptr, false},
              {Op::Refresh, 0, 0, 9},
              {Op::Refresh, 0, 0, 29},
              {Op::DragBy, 350}}},
        Case{"ShrunkWhileScrolled",
             true,
             false,
             0,
             99,
             "+0 +1 +2",
             {{Op::DragBy, 450}, {Op::Refresh, 0, 0, 5, nullptr, true, false}, {Op::DragBy, 40}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(ReelList, RestartFromInsideACallbackWaitsForTheMoveToEnd) {
    Build(true, false, 0);
    lua.DoString(R"lua(
        restarted = false
        list.cellWillUpdate = function(index, isend)
            local placed = fill_cell(index, isend)
            if index == 2 and not restarted then
                restarted = true
                list:RebuildChild(true, 50, 99)
            end
            return placed
        end
    )lua");
    Rebuild(true, 0, 99);
    Frames(8);
    minIndex = 50;
    EXPECT_EQ(Take(), "+0 +1 +2 -0 -1 -2 +50 +51 +52");
    EXPECT_TRUE(AtRest(99));
    EXPECT_TRUE(log->errors.empty());
}

TEST_F(ReelList, MissingOrFailingCallbacksRefuseAndLog) {
    Build(true, false, 0);
    lua.DoString("list.cellWillUpdate = nil");
    Rebuild(true, 0, 9);
    Frames(5);
    EXPECT_TRUE(Window().empty());
    ASSERT_EQ(log->errors.size(), 1u);  // once per restart, not once per frame
    EXPECT_EQ(log->errors[0], "UIReelScrollRect List: cellWillUpdate is not set");

    log->errors.clear();
    lua.DoString(R"lua(
        list.cellWillUpdate = function(index, isend)
            if index == 1 then error("no data for " .. index) end
            return fill_cell(index, isend)
        end
    )lua");
    Rebuild(true, 0, 9);
    Frames(3);
    EXPECT_EQ(Window(), std::vector<int>{0});  // the failing index ends the fill
    ASSERT_FALSE(log->errors.empty());
    EXPECT_NE(log->errors[0].find("no data for 1"), std::string::npos) << log->errors[0];

    // An empty range releases everything and asks for nothing more.
    log->errors.clear();
    Take();
    Rebuild(true, 5, 4);
    Frames(3);
    EXPECT_EQ(Take(), "-0");
    EXPECT_TRUE(Window().empty());
    EXPECT_TRUE(list->stopCellsCheck);
    EXPECT_TRUE(log->errors.empty());
}

TEST_F(ReelList, ValueChangedReportsTheNormalizedPositionToLua) {
    Build(true, false, 0);
    lua.DoString(R"lua(
        values = {}
        list.onValueChanged:AddListener(function(v) values[#values + 1] = v.y end)
    )lua");
    Rebuild(true, 0, 99);
    Frames(8);
    Drag(150, true);
    Settle();
    int n = lua.Eval<int>("return #values");
    ASSERT_GT(n, 0);
    // The position is that of the cells present: the view's top 50 into a 400 high window.
    EXPECT_NEAR(lua.Eval<float>("return values[#values]"), 1 - 50.0f / 100, 1e-3f);
    EXPECT_NEAR(list->verticalNormalizedPosition(), 0.5f, 1e-3f);
}

// A grid of four columns: whole rows come and go, a refusal ends a row early, and the partial
// last row is released whole.
TEST_F(ReelList, GridRowsAreFilledAndReleasedWhole) {
    Build(true, false, 10, 4);
    EXPECT_EQ(list->constraintCount, 4);
    EXPECT_FLOAT_EQ(list->cushionSpacing, 10);
    EXPECT_FLOAT_EQ(list->fixedCellMeasure, 100) << "the grid's cell height";

    Rebuild(true, 0, 13);  // rows 0-3, 4-7, 8-11, 12-13
    Frames(8);
    // Three rows of 100 with gaps of 10 cover the 300 of the view.
    EXPECT_EQ(Take(), "+0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +10 +11");
    EXPECT_EQ(Window(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    const float rowTop = content->GetChild(4)->position().y;

    // To the end: the short last row comes, the first row goes.
    Drag(200, false);
    Settle();
    EXPECT_EQ(Take(), "+12 +13 -0 -1 -2 -3");
    EXPECT_EQ(list->cellHeadIndicator, 4);
    EXPECT_EQ(list->cellTailIndicator, 14);
    // Back to the start: the first row returns and the two cells of the last row go together.
    Drag(-300, false);
    Settle();
    EXPECT_EQ(Take(), "^3 ^2 ^1 ^0 -13 -12");
    EXPECT_EQ(Window(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_NEAR(content->GetChild(4)->position().y, rowTop, 0.5f) << "rows back where they were";

    // A refusal ends the row; the next update goes on from the refused index.
    lua.DoString("refuse[2] = true");
    Rebuild(true, 0, 13);
    Frames(8);
    EXPECT_EQ(Take(), "-0 -1 -2 -3 -4 -5 -6 -7 -8 -9 -10 -11 +0 +1 !2 +2 +3 +4 +5 +6 +7 +8 +9");
}

}  // namespace
