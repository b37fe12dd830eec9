// The helpers around the standard scroll view on a stepped engine: the cells' fly-in, the cell
// that follows the scroll, the grid that thins out its cells, the curve-driven scroll, the bar
// marker and the grid layout they read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/FollowProcess.h"
#include "ui/GridControl.h"
#include "ui/ScrollPositionPercentUpdateCell.h"
#include "ui/ScrollRectAnimation.h"
#include "ui/ScrollingCalendar.h"
#include "ui/UIScrollRectAnimate.h"

// The tests place rects by hand, step the engine by known times and compare positions, anchors and
// flags with values worked out from the sizes. Two tests pass their component to Lua and start it
// there, so the bindings are loaded for every test; the others call it directly from C++. Most
// objects stand at the origin with centred anchors, so a size given to a rect is its real size and
// local positions can be read as distances from the view's centre. Helpers that react to the
// scroll view are checked either after a step or by invoking its change event by hand.
void KivLuaBindings_ui(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);

namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector3;

struct ScrollHelpers : ::testing::Test {
    Engine::LuaState lua;
    Engine::Runtime engine;

    void SetUp() override {
        KivLuaBindings_engine_ui(lua);
        KivLuaBindings_ui(lua);
    }
    // The anchors of a new rect coincide, which makes sizeDelta its width and height. Without a
    // parent the object is a root.
    static std::shared_ptr<GameObject> Rect(const std::string& name, float w, float h,
                                            GameObject* parent = nullptr) {
        auto go = RectTransform::CreateGameObject(name, parent ? parent->transform() : nullptr);
        RectTransform::Of(go.get())->set_sizeDelta({w, h});
        return go;
    }
    // A cell of 100 x 100 at a local position, with one child to show or hide.
    static std::shared_ptr<GameObject> Cell(GameObject* content, int i, Vector3 pos) {
        auto cell = Rect("Cell" + std::to_string(i), 100, 100, content);
        cell->transform()->set_localPosition(pos);
        Rect("Icon", 50, 50, cell.get());
        return cell;
    }
    // Relies on the icon being the cell's first child, as Cell creates it.
    static GameObject* Icon(const std::shared_ptr<GameObject>& cell) {
        return cell->transform()->GetChild(0)->gameObject();
    }
};

TEST_F(ScrollHelpers, TheCellsInViewFlyInOneAfterAnother) {
    auto list = Rect("List", 300, 300);
    auto scroll = list->AddComponent<Engine::ScrollRect>();
    auto content = Rect("Content", 300, 300, list.get());
    std::vector<std::shared_ptr<GameObject>> cells;
    // The list spans y -150 to 150. The first three cells lie inside it; the tops of the last two
    // are at -350 and -450, well below.
    for (float y : {100.f, 0.f, -100.f, -400.f, -500.f})
        cells.push_back(Cell(content.get(), int(cells.size()), {0, y, 0}));
    auto origin = Rect("Origin", 10, 10);
    // World y -600 is the point the cells fly in from. The list sits at the world origin, so the
    // cells' local and world y agree.
    origin->transform()->set_position({0, -600, 0});
    auto anim = list->AddComponent<Kiv::ScrollRectAnimation>();
    lua.SetGlobal("anim", anim);
    lua.SetGlobal("content", RectTransform::Of(content.get()));
    lua.SetGlobal("view", RectTransform::Of(list.get()));
    lua.SetGlobal("origin", origin->transform());
    // The first call has no origin and leaves nothing running, otherwise the later one would be
    // refused. The call after that starts the animation and the last is ignored. The duration is
    // compared with a range because it comes to Lua from a C++ float, and 0.2 has no exact binary
    // form.
    lua.DoString(R"lua(
        anim:RunAnimation()  -- no origin yet: nothing starts
        anim.content = content
        anim.viewRect = view
        anim.originTransform = origin
        assert(anim.lerpDuration > 0.19 and anim.lerpDuration < 0.21)
        anim:RunAnimation()
        anim:RunAnimation()  -- one at a time
    )lua");

    engine.Step(0.1);  // the waited frame: gathered
    EXPECT_FALSE(scroll->enabled());
    EXPECT_TRUE(anim->runningAnimation);
    // Only the cells in view are queued, and all three are moved to the origin before the first
    // one flies.
    ASSERT_EQ(anim->animationQueue.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(cells[size_t(i)]->transform()->position().y, -600);
    EXPECT_FLOAT_EQ(cells[3]->transform()->localPosition().y, -400) << "out of view: untouched";

    engine.Step(0.1);  // halfway along the linear curve
    // 0.1 s of the 0.2 s flight from -600 to 100: -600 + 0.5 * 700 = -250.
    EXPECT_FLOAT_EQ(cells[0]->transform()->position().y, -250);
    EXPECT_FLOAT_EQ(cells[1]->transform()->position().y, -600) << "still waiting";
    // Brings the flight time to 0.5 s. Each cell takes 0.2 s, so the third is halfway and the list
    // must still be locked.
    for (int i = 0; i < 4; ++i) engine.Step(0.1);
    EXPECT_TRUE(anim->runningAnimation);
    EXPECT_FALSE(scroll->enabled());
    engine.Step(0.1);  // 0.6 s after the start the third cell lands
    EXPECT_FALSE(anim->runningAnimation);
    EXPECT_TRUE(scroll->enabled());
    // Each cell ends where it was before the animation: 100, 0 and -100.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(cells[size_t(i)]->transform()->localPosition().y, 100.f - 100.f * float(i));

    // With no cell in view the list is released at once.
    for (auto& c : cells) c->transform()->set_localPosition({0, -2000, 0});
    anim->RunAnimation();
    // The single waited frame finds nothing to queue and ends the run, so the scroll view does not
    // stay disabled.
    engine.Step(0.1);
    EXPECT_FALSE(anim->runningAnimation);
    EXPECT_TRUE(scroll->enabled());
    // A null rect gives bounds of zero size.
    EXPECT_TRUE(Kiv::ScrollRectAnimation::GetWorldBounds(nullptr).size() == Vector3());
}

TEST_F(ScrollHelpers, ThePartOfACellFollowsTheHorizontalScroll) {
    auto view = Rect("Scroll", 300, 100);
    auto scroll = view->AddComponent<Engine::ScrollRect>();
    scroll->vertical = false;
    auto content = Rect("Content", 1200, 100, view.get());
    scroll->content = Engine::WeakRef<RectTransform>(RectTransform::Of(content.get()));
    auto cell = Rect("Cell", 100, 100, content.get());
    cell->transform()->set_localPosition({250, 0, 0});
    auto part = Rect("Move", 10, 10, cell.get());
    auto follow = cell->AddComponent<Kiv::ScrollPositionPercentUpdateCell>();
    follow->_move = Engine::WeakRef<Engine::Transform>(part->transform());
    lua.SetGlobal("follow", follow);
    lua.DoString("follow:InitComponent()");
    // 0.75 is the part of the 1200 wide content that lies beyond the 300 wide view, (1200 - 300) /
    // 1200. The distance follows from it: 100 * 0.75 = 75.
    EXPECT_FLOAT_EQ(follow->_percent2, 0.75f);
    EXPECT_FLOAT_EQ(follow->_percent, 0.25f);
    EXPECT_FLOAT_EQ(follow->runDistance, 75);
    scroll->set_horizontalNormalizedPosition(0.2f);
    engine.Step(0.016);
    // Read back after the step, so the expected height uses the position the scroll view really
    // has. At exactly 0.2 it would be 75 * (0.25 - 0.15) - 100 = -92.5.
    float x = scroll->horizontalNormalizedPosition();
    EXPECT_NEAR(part->transform()->localPosition().y, 75 * (0.25f - x * 0.75f) - 100, 1e-3);
    // The horizontal scroll moves the part only up and down.
    EXPECT_FLOAT_EQ(part->transform()->localPosition().x, 0);

    // In a content narrower than its view the whole distance applies.
    RectTransform::Of(content.get())->set_sizeDelta({200, 100});
    // With this flag the next step takes the sizes again, so InitComponent need not be called a
    // second time.
    follow->_isTest = true;
    engine.Step(0.016);
    EXPECT_FLOAT_EQ(follow->_percent2, 1);
    EXPECT_FLOAT_EQ(follow->runDistance, 100);

    // Without a scroll view above it the component switches itself off.
    auto lone = Rect("Lone", 100, 100)->AddComponent<Kiv::ScrollPositionPercentUpdateCell>();
    lone->InitComponent();
    EXPECT_FALSE(lone->enabled());
}

TEST_F(ScrollHelpers, TheGridKeepsOnlyCellsNearTheViewportPopulated) {
    auto view = Rect("Scroll", 300, 300);
    auto scroll = view->AddComponent<Engine::ScrollRect>();
    scroll->horizontal = false;
    auto content = Rect("Content", 300, 300, view.get());
    auto grid = content->AddComponent<Engine::GridLayoutGroup>();
    grid->cellSize = {100, 100};
    // An enabled grid would lay the cells out itself. Disabled, it still supplies the cell size
    // and column count that GridControl reads.
    grid->set_enabled(false);  // the cells keep the positions set here
    // The view spans y -150..150; one cell beyond each edge stays populated (strictly).
    const float ys[] = {249, 250, 0, -249, -250};
    std::vector<std::shared_ptr<GameObject>> cells;
    for (float y : ys) cells.push_back(Cell(content.get(), int(cells.size()), {0, y, 0}));
    // Lies in the middle of the view, so only its being inactive can keep it from being reported.
    auto hidden = Cell(content.get(), 5, {0, 0, 0});
    hidden->SetActive(false);

    auto control = content->AddComponent<Kiv::GridControl>();
    std::vector<int> reported;
    // The handler receives the cell's position in the list, counted from 1, and the cell itself.
    control->SetCellUpdateHandler([&](const std::vector<Engine::Value>& args) {
        int64_t pos = 0;
        ASSERT_EQ(args.size(), 2u);
        ASSERT_TRUE(args[0].TryInt(pos));
        EXPECT_TRUE(args[1].isObject());
        reported.push_back(int(pos));
    });
    engine.Step(0.016);
    EXPECT_EQ(control->ConstraintCount, 1);
    EXPECT_FLOAT_EQ(control->cell_y, 100);
    // The cells at 249, 0 and -249. The sixth, inactive one is missing.
    EXPECT_EQ(reported, (std::vector<int>{1, 3, 4}));
    const bool shown[] = {true, false, true, true, false};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(Icon(cells[i])->activeSelf(), shown[i]) << i;
    EXPECT_TRUE(Icon(hidden)->activeSelf()) << "an inactive cell is left alone";

    // A scroll change re-checks: the content moved down by 100.
    reported.clear();
    // The centres are now at 149, 150, -100, -349 and -350, so the first three are in range. Cells
    // 1 and 3 are reported again although they were already populated.
    content->transform()->set_localPosition({0, -100, 0});
    // Invoked by hand and checked without a step: the grid reacts within the event.
    scroll->onValueChanged.Invoke({0, 0});
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(Icon(cells[1])->activeSelf());
    EXPECT_FALSE(Icon(cells[3])->activeSelf());
    control->ResetPosition();
    EXPECT_FLOAT_EQ(content->transform()->localPosition().y, 0);

    // Once the grid is gone, scroll changes reach nothing.
    Engine::DestroyImmediate(control.get());
    reported.clear();
    scroll->onValueChanged.Invoke({0, 0});
    EXPECT_TRUE(reported.empty());
}

TEST_F(ScrollHelpers, TheCurveDrivesTheScrollPosition) {
    auto view = Rect("Scroll", 300, 300);
    auto scroll = view->AddComponent<Engine::ScrollRect>();
    auto content = Rect("Content", 300, 900, view.get());
    scroll->content = Engine::WeakRef<RectTransform>(RectTransform::Of(content.get()));
    scroll->horizontal = false;
    auto go = Rect("Animate", 1, 1);
    // Inactive until the curve and the scroll view are set, because activation leads to the start
    // of the animation.
    go->SetActive(false);
    auto animate = go->AddComponent<Kiv::UIScrollRectAnimate>();
    // Rises from 0 at time 0 to 1 at 2 s, so half a second gives 0.25.
    animate->_cure = Engine::AnimationCurve::Linear(0, 0, 2, 1);
    animate->scrollRect = scroll;
    go->SetActive(true);
    engine.Step(0.5);  // started, then the first step
    // The length is the time of the curve's last key.
    EXPECT_FLOAT_EQ(animate->_allTime, 2);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4);
    for (int i = 0; i < 3; ++i) engine.Step(0.5);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);
    EXPECT_FALSE(animate->_isStart) << "stopped at the last key";
    // Stopping also rewinds the time, so the next start begins at the front of the curve.
    EXPECT_EQ(animate->_curTime, 0);

    // Without autoStop the time runs past the last key until it is ended.
    animate->autoStop = false;
    animate->StartScrollRectAnimate();
    // Six half-second steps reach 3 s, one second past the last key.
    for (int i = 0; i < 6; ++i) engine.Step(0.5);
    EXPECT_TRUE(animate->_isStart);
    EXPECT_FLOAT_EQ(animate->_curTime, 3);
    animate->EndAnimate();
    EXPECT_FALSE(animate->_isStart);

    // Without a curve it never starts.
    animate->_cure = Engine::AnimationCurve();
    animate->StartScrollRectAnimate();
    EXPECT_FALSE(animate->_isStart);
}

TEST_F(ScrollHelpers, TheMarkerSitsAtTheEndOfAHorizontalFill) {
    auto bar = Rect("Bar", 200, 20);
    auto image = bar->AddComponent<Engine::Image>();
    image->type = Engine::Image::Type::Filled;
    image->fillMethod = Engine::Image::FillMethod::Horizontal;
    image->set_fillAmount(0.3f);
    auto marker = Rect("Marker", 10, 10, bar.get());
    auto* m = RectTransform::Of(marker.get());
    // Both offsets start away from zero, to show that x is cleared while y is kept.
    m->set_anchoredPosition({7, 3});
    auto follow = bar->AddComponent<Kiv::FollowProcess>();
    follow->target = Engine::WeakRef<RectTransform>(m);
    engine.Step(0.016);
    // Both x anchors move to the fill amount, which on the 200 wide bar is 60 from its left edge;
    // the y anchors stay in the middle.
    EXPECT_FLOAT_EQ(m->anchorMin().x, 0.3f);
    EXPECT_FLOAT_EQ(m->anchorMax().x, 0.3f);
    EXPECT_FLOAT_EQ(m->anchorMin().y, 0.5f);
    EXPECT_FLOAT_EQ(m->anchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(m->anchoredPosition().y, 3);
    EXPECT_FLOAT_EQ(follow->width, 200);

    image->fillMethod = Engine::Image::FillMethod::Vertical;
    // The amount changes too, so a marker that still followed the fill would move to 0.8.
    image->set_fillAmount(0.8f);
    engine.Step(0.016);
    EXPECT_FLOAT_EQ(m->anchorMin().x, 0.3f) << "not a horizontal fill: left alone";

    Kiv::ScrollingCalendar calendar;
    // Init alone creates the buttons; no game object or step is involved.
    calendar.Init();
    EXPECT_EQ(calendar.Buttons.size(), 50u);
}

TEST_F(ScrollHelpers, TheGridLayoutPlacesCellsFromItsCorner) {
    auto content = Rect("Grid", 230, 400);
    // Puts the grid's local origin at its upper left corner, so the expected corners can be
    // written down directly: x grows to the right and y is negative downwards.
    RectTransform::Of(content.get())->set_pivot({0, 1});
    auto grid = content->AddComponent<Engine::GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    grid->constraint = Engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    std::vector<RectTransform*> cells;
    // Created 1 x 1 so that the width of 100 checked below must come from the layout. The raw
    // pointers stay valid because the parent keeps its children.
    for (int i = 0; i < 5; ++i)
        cells.push_back(
            RectTransform::Of(Rect("C" + std::to_string(i), 1, 1, content.get()).get()));
    // Lays the cells out at once, without a step of the engine.
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*RectTransform::Of(content.get()));
    // Corners in the grid's local space: columns at 0 and 110, rows at 0, -55, -110.
    struct Want {
        float left, top;
    };
    const Want want[] = {{0, 0}, {110, 0}, {0, -55}, {110, -55}, {0, -110}};
    for (size_t i = 0; i < 5; ++i) {
        auto corners = cells[i]->GetLocalCorners();
        Vector3 pos = cells[i]->localPosition();
        // Corner 1 is the upper left one, relative to the cell's own pivot. Adding the local
        // position turns it into the grid's space, whatever pivot the cell has.
        EXPECT_FLOAT_EQ(corners[1].x + pos.x, want[i].left) << i;
        EXPECT_FLOAT_EQ(corners[1].y + pos.y, want[i].top) << i;
        EXPECT_FLOAT_EQ(cells[i]->rect().width, 100);
    }
    // Three rows of 50 with two gaps of 5 make 160; counting 55 per row adds one gap too many.
    EXPECT_FLOAT_EQ(grid->preferredHeight(), 3 * 55 - 5);

    // From the lower right the order runs backwards.
    grid->startCorner = Engine::GridLayoutGroup::Corner::UpperRight;
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*RectTransform::Of(content.get()));
    // The first cell takes the right column. Its left edge is at 110 and not at 130: the two
    // columns need 210 of the 230, and the spare 20 stays on the right.
    EXPECT_FLOAT_EQ(cells[0]->GetLocalCorners()[1].x + cells[0]->localPosition().x, 110);
}

}  // namespace
