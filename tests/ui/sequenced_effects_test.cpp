// The sequenced entrances stepped frame by frame with their callbacks in real Lua: a layout that
// slides in from a screen away, children popping in one by one with their fades and animator
// states, and reward cells growing one after another.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/app/Screen.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "support/LuaScript.h"
#include "ui/UIAlpha.h"
#include "ui/UIEnterLayoutAnim.h"
#include "ui/UIFade.h"
#include "ui/UIRewardAnimCtrlor.h"
#include "ui/UIScaleFadeManager.h"
#include "ui/UiLuaFixture.h"
#include "util/Debugger.h"

void KivLuaBindings_engine_core(Engine::LuaState& lua);

namespace {

using namespace Engine;

// Shared fixture for tests that compare both the order and the frame number of callbacks. Time
// advances only through Step, so every expected frame number below can be counted by hand from the
// Step calls.
struct SequencedEffectsTest : KivTest::UiLuaFixture {
    // Counts the Step calls of the current test, including those with dt 0. The first Step is
    // frame 1.
    int frame = 0;

    // The Lua recorder is installed last, once the base fixture is up. rec joins its arguments
    // with spaces into one entry. Take joins the entries with "|" and empties the list, so two
    // calls give "once 0 3|once 1 5".
    void SetUp() override {
        KivLuaBindings_engine_core(lua);
        UiLuaFixture::SetUp();
        KivTest::RunLua(lua, R"(
            calls = {}
            function rec(...) calls[#calls + 1] = table.concat({...}, " ") end
            function Take()
                local out = table.concat(calls, "|")
                calls = {}
                return out
            end)");
    }
    // The resolution is static state that outlives the test, so it is reset here. Otherwise the
    // next test would start with this one's screen size.
    void TearDown() override {
        UiLuaFixture::TearDown();
        Screen::Reset();
    }
    // The counter reaches Lua before the engine steps, so a callback fired inside this step reads
    // the number of the frame it runs in, not the previous one.
    void Step(double dt = 0.1) {
        ++frame;
        lua.SetGlobal("frame", frame);
        engine.Step(dt);
    }
    // Reading also clears, so each expectation covers only the callbacks since the previous Take.
    std::string Take() { return lua.Call<std::string>("Take"); }
};

TEST_F(SequencedEffectsTest, VerticalLayoutSlidesInOverItsHeightAndRestoresItsValues) {
    Screen::SetResolution(1080, 1920);
    auto go = RectTransform::CreateGameObject("List");
    auto layout = go->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 10;
    layout->padding.top = 20;
    layout->padding.left = 7;
    auto anim = go->AddComponent<Kiv::UIEnterLayoutAnim>();
    anim->speed = 2;
    Step();  // Start pushes the rows out, then the first 0.1 s
    EXPECT_EQ(anim->layoutEnum, Kiv::LayoutEnum::vertical);
    // The slide covers the screen height of 1920 at 2160 units per second, about 0.889 s. With
    // steps of 0.1 s, the eighth step ends at 0.8 s, still moving, and the ninth at 0.9 s,
    // finished.
    EXPECT_NEAR(anim->duration, 1920.0f / 2160.0f, 1e-5);
    EXPECT_GT(layout->spacing, 1800);
    float last = layout->spacing;
    for (int i = 0; i < 7; ++i) {  // to 0.8 s, still under the 0.889 s
        Step();
        EXPECT_LT(layout->spacing, last);
        // Spacing and top padding carry the same remaining shift on top of their own values, 10
        // and 20. Subtracting 10 from the spacing gives the shift the padding must show, within
        // one unit.
        EXPECT_NEAR(layout->padding.top, 20 + (layout->spacing - 10), 1.0) << i;
        last = layout->spacing;
    }
    EXPECT_GT(layout->spacing, 10);
    Step();
    // Exact equality matters here: the end must put back the remembered values, not a nearly
    // finished interpolation.
    EXPECT_EQ(layout->spacing, 10);
    EXPECT_EQ(layout->padding.top, 20);
    EXPECT_EQ(layout->padding.left, 7) << "a vertical layout moves its top padding only";
    EXPECT_FALSE(anim->isStart);

    // Enabled again: it replays from the same remembered values.
    go->SetActive(false);
    go->SetActive(true);
    // Checked before any Step, so enabling alone must push the rows out: 10 + 1920 = 1930 for the
    // spacing and 20 + 1920 = 1940 for the padding. Had the second run started from shifted
    // values, these sums would be larger.
    EXPECT_EQ(layout->spacing, 1930);
    EXPECT_EQ(layout->padding.top, 1940);
    for (int i = 0; i < 9; ++i) Step();
    EXPECT_EQ(layout->spacing, 10);
    EXPECT_EQ(layout->padding.top, 20);
}

TEST_F(SequencedEffectsTest, HorizontalLayoutUsesTheWidthAndLeftPadding) {
    Screen::SetResolution(1280, 720);
    auto go = RectTransform::CreateGameObject("Row");
    auto layout = go->AddComponent<HorizontalLayoutGroup>();
    layout->padding.left = 5;
    auto anim = go->AddComponent<Kiv::UIEnterLayoutAnim>();
    lua.SetGlobal("anim", anim);
    // A step of zero seconds lets the component start while the slide stays at its first position,
    // so the full offset can be checked exactly: 5 + 1280 = 1285.
    Step(0);
    EXPECT_TRUE(anim->isHoriziontal);
    EXPECT_EQ(layout->padding.left, 1285);
    EXPECT_EQ(layout->padding.top, 0);
    // One step far longer than the slide must land on the original value and not overshoot it.
    Step(2);
    EXPECT_EQ(layout->padding.left, 5);
    KivTest::RunLua(lua, "anim:StartAnim()");
    // StartAnim takes effect inside the call. No frame is stepped between it and this check.
    EXPECT_EQ(layout->spacing, 1280);

    // A grid moves along the direction its template gives.
    auto gridObject = RectTransform::CreateGameObject("Grid");
    auto grid = gridObject->AddComponent<GridLayoutGroup>();
    grid->spacing = {4, 6};
    grid->padding.top = 3;
    auto gridAnim = gridObject->AddComponent<Kiv::UIEnterLayoutAnim>();
    Step(0);
    EXPECT_EQ(gridAnim->layoutEnum, Kiv::LayoutEnum::grid);
    // Only the y spacing moves, by the screen height: 6 + 720 = 726, while x stays 4. The top
    // padding follows with 3 + 720 = 723.
    EXPECT_EQ(grid->spacing, Vector2(4, 726));
    EXPECT_EQ(grid->padding.top, 723);
    Step(1);
    EXPECT_EQ(grid->spacing, Vector2(4, 6));
    EXPECT_EQ(grid->padding.top, 3);

    auto bare = RectTransform::CreateGameObject("Bare");
    bare->AddComponent<Kiv::UIEnterLayoutAnim>();
    Step();
    // Without a layout group the component logs exactly one error instead of failing.
    EXPECT_EQ(log->Count(Kiv::LogLevel::Error, "该对象没有布局组件"), 1);
}

// A panel of children, each with a fade and an animator whose controller knows the states.
struct ScaleFadeTest : SequencedEffectsTest {
    std::shared_ptr<GameObject> panel;
    std::shared_ptr<Kiv::UIScaleFadeManager> manager;
    // Three states named after their clips, each 0.5 s long. Together the clips last 1.5 s, the
    // figure the culling test expects in onceAnimTime.
    std::shared_ptr<AnimatorController> controller = [] {
        auto c = std::make_shared<AnimatorController>();
        for (const char* s : {"idle", "scale", "end"}) {
            auto clip = std::make_shared<AnimationClip>();
            clip->set_name(s);
            clip->length = 0.5f;
            c->animationClips.push_back(clip);
            c->states.push_back({s, s});
        }
        c->defaultState = "idle";
        return c;
    }();

    // All children share the one controller, which is what lets the clone test detect a private
    // copy by comparing pointers.
    std::shared_ptr<GameObject> Child(const std::string& name, Transform* parent) {
        auto go = RectTransform::CreateGameObject(name, parent);
        go->AddComponent<Kiv::UIFade>();
        go->AddComponent<Animator>()->set_runtimeAnimatorController(controller);
        return go;
    }
    // The base SetUp must come first because the callbacks call rec, which it defines. They read
    // the global frame when they fire, and select("#", ...) records how many arguments finished
    // received.
    void SetUp() override {
        SequencedEffectsTest::SetUp();
        panel = RectTransform::CreateGameObject("Panel");
        manager = panel->AddComponent<Kiv::UIScaleFadeManager>();
        lua.SetGlobal("m", manager);
        KivTest::RunLua(lua, R"(
            m.onceFinished = function(i) rec("once", i, frame) end
            m.finished = function(...) rec("finished", select("#", ...), frame) end)");
    }
    static std::string State(const std::shared_ptr<GameObject>& go) {
        return go->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name;
    }
};

TEST_F(ScaleFadeTest, ChildrenStepInEveryOnceDutionAndReportTheOneBefore) {
    std::vector<std::shared_ptr<GameObject>> kids;
    for (int i = 1; i <= 5; ++i)
        kids.push_back(Child("item" + std::to_string(i), panel->transform()));
    // One animator starts switched off to show that the manager turns it on when that child's turn
    // comes.
    kids[3]->GetComponent<Animator>()->set_enabled(false);
    Step(0);
    KivTest::RunLua(lua, "m.endAnimateName = 'end'; m:StartAnimate()");
    // Child 0 at once: its fade shows `from`, its animator plays "scale".
    EXPECT_EQ(State(kids[0]), "scale");
    EXPECT_FLOAT_EQ(kids[0]->GetComponent<Kiv::UIAlpha>()->alpha, 0.5f);
    EXPECT_EQ(State(kids[1]), "idle");
    for (int i = 0; i < 10; ++i) Step(0.1);  // 1.0 s
    // Step(0) was frame 1, so the ten steps are frames 2 to 11. A child's turn lasts 0.2 s, two
    // frames, and its report comes as the next one begins: index 0 in frame 3, index 1 in frame 5.
    // The last child has no successor, so its report and finished share frame 11.
    EXPECT_EQ(Take(), "once 0 3|once 1 5|once 2 7|once 3 9|once 4 11|finished 0 11");
    EXPECT_EQ(State(kids[0]), "end");
    EXPECT_EQ(State(kids[4]), "end");
    EXPECT_TRUE(kids[3]->GetComponent<Animator>()->enabled()) << "forced on";
    EXPECT_FALSE(manager->isStart);
}

TEST_F(ScaleFadeTest, NameFilterAndDepthChooseTheChildren) {
    Child("item1", panel->transform());
    auto bg = Child("itemBg1", panel->transform());
    auto box = Child("box", panel->transform());
    Child("item2", box->transform());
    Child("item3", bg->transform());
    struct Case {
        const char* setup;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"m.childName = 'item'; m.filterChildName = 'itemBg'; m.childDeepCount = 0", {"item1"}},
        {"m.childDeepCount = 2", {"item1", "item3", "item2"}},
        {"m.childName = ''; m.childDeepCount = 1", {"item1", "itemBg1", "box"}},
        {"m.childDeepCount = 2", {"item1", "itemBg1", "box", "item3", "item2"}},
    };
    // The settings stay on the manager from case to case, so the order of the table matters: the
    // second case still uses the names set by the first. With depth 2, item3 is found although its
    // parent itemBg1 is filtered out, and a whole level is listed before the next one.
    for (const Case& c : cases) {
        KivTest::RunLua(lua, std::string(c.setup) + "; m:StartAnimate()");
        std::vector<std::string> got;
        for (auto& t : manager->_allChild) got.push_back(t.get()->gameObject()->name());
        EXPECT_EQ(got, c.names) << c.setup;
    }
    EXPECT_EQ(manager->childDeepCount, 2);
    KivTest::RunLua(lua, "m.childDeepCount = -3; m:StartAnimate()");
    // A depth below 1 is raised to 1 and written back to the field.
    EXPECT_EQ(manager->childDeepCount, 1);
}

TEST_F(ScaleFadeTest, HiddenChildrenSkippedStopAndRestart) {
    auto a = Child("a", panel->transform());
    auto b = Child("b", panel->transform());
    auto c = Child("c", panel->transform());
    b->SetActive(false);
    Step(0);
    KivTest::RunLua(
        lua,
        "m.skipHideChildren = true; m.animateName = 'state'; m.animateTag = 3; m:StartAnimate()");
    // With animateName and animateTag set, a child's turn sets that integer on its animator.
    EXPECT_EQ(a->GetComponent<Animator>()->GetInteger("state"), 3);
    Step(0.1);
    Step(0.1);
    EXPECT_EQ(c->GetComponent<Animator>()->GetInteger("state"), 3);
    // The hidden b takes no turn of its own, so c is reached after a single 0.2 s wait. The report
    // is c's index 2 minus one, which names the skipped child, and index 0 is never reported.
    EXPECT_EQ(Take(), "once 1 3") << "the index before the one stepped to";
    KivTest::RunLua(lua, "m:StopAnimate()");
    for (int i = 0; i < 5; ++i) Step(0.1);
    EXPECT_EQ(Take(), "");
    KivTest::RunLua(lua, "m.isReStart = true");
    for (int i = 0; i < 6; ++i) Step(0.1);
    // Frames 4 to 8 pass while stopped. The restart flag is picked up in frame 9 and the run
    // begins again from the first child, so c is reached in frame 10 and the end in frame 12.
    EXPECT_EQ(Take(), "once 1 10|once 2 12|finished 0 12");
}

TEST_F(ScaleFadeTest, ClonedControllersAndTheCullingResetAfterTheLongestClips) {
    auto a = Child("a", panel->transform());
    Step(0);
    KivTest::RunLua(lua,
                    "m.isCloneAnimate = true; m.autoOptimizeAnimCullMode = true; m:StartAnimate()");
    auto animator = a->GetComponent<Animator>();
    EXPECT_NE(animator->runtimeAnimatorController(), controller) << "its own copy";
    EXPECT_EQ(State(a), "scale");
    EXPECT_FLOAT_EQ(manager->onceAnimTime, 1.5f);
    // Set to a mode other than the one the manager assigns later, so that the change can be seen.
    animator->cullingMode = AnimatorCullingMode::CullCompletely;
    Step(0.1);
    Step(0.1);
    EXPECT_EQ(Take(), "once 0 3|finished 0 3");
    for (int i = 0; i < 10; ++i) Step(0.1);
    EXPECT_EQ(animator->cullingMode, AnimatorCullingMode::CullCompletely) << "waits 1.5 s";
    // The run finished in frame 3. The first ten steps reach 1.0 s after that, short of the 1.5 s
    // wait, and these ten reach 2.0 s, past it.
    for (int i = 0; i < 10; ++i) Step(0.1);
    EXPECT_EQ(animator->cullingMode, AnimatorCullingMode::CullUpdateTransforms);
}

// Cells grow ten frames at 0.1, stay one frame at full size, then the next starts.
TEST_F(SequencedEffectsTest, RewardCellsGrowOneByOneAndReportInOrder) {
    auto go = GameObject::Create("Rewards");
    std::vector<Transform*> cells;
    for (int i = 0; i < 3; ++i) {
        auto cell = GameObject::Create("cell");
        cell->transform()->SetParent(go->transform());
        cells.push_back(cell->transform());
    }
    auto ctl = go->AddComponent<Kiv::UIRewardAnimCtrlor>();
    // Steps of 0.1 s pass this delay on the third one, so the first cell begins growing in frame
    // 4.
    ctl->fireDelay = 0.25f;
    lua.SetGlobal("ctl", ctl);
    KivTest::RunLua(lua, "ctl:Launch(true, function(i) rec('cell', i, frame) end)");
    // Launch shrinks all the cells at once, before any frame, so none shows at full size while
    // waiting for its turn.
    for (auto* c : cells) EXPECT_EQ(c->localScale(), Vector3(0, 0, 0));
    for (int i = 0; i < 3; ++i) Step(0.1);  // the start wait: 0.1, 0.2, 0.3
    for (int i = 0; i < 6; ++i) Step(0.1);
    EXPECT_GT(cells[0]->localScale().x, 0.2f);
    EXPECT_LT(cells[0]->localScale().x, 0.8f);
    for (int i = 0; i < 15; ++i) Step(0.1);  // into cell 1's growth
    // Frame 24 has been reached by now. Cell 0 reported in frame 15, twelve frames after the wait
    // ended, and cell 1 is still growing.
    EXPECT_EQ(Take(), "cell 0 15");
    EXPECT_EQ(cells[0]->localScale(), Vector3(1, 1, 1));
    KivTest::RunLua(lua, "ctl:SetPause()");
    for (int i = 0; i < 20; ++i) Step(0.1);
    EXPECT_EQ(Take(), "") << "paused cells never end";
    KivTest::RunLua(lua, "ctl:StopPause()");
    Step(0.1);
    EXPECT_EQ(Take(), "");
    Step(0.1);
    // Cells after the first take 11 frames each, so cell 1 would have reported in frame 15 + 11 =
    // 26. The 20 paused frames move that to 46, which shows that its progress was kept and not
    // restarted.
    EXPECT_EQ(Take(), "cell 1 46");
    for (int i = 0; i < 11; ++i) Step(0.1);
    EXPECT_EQ(Take(), "cell 2 57");
    // The component switches itself off after the last cell, and Launch has to switch it on again.
    EXPECT_FALSE(ctl->enabled());

    // Launched again without the wait re-armed, it starts in the next frame.
    KivTest::RunLua(lua, "ctl:Launch(false, function(i) rec('again', i, frame) end)");
    EXPECT_TRUE(ctl->enabled());
    for (int i = 0; i < 12; ++i) Step(0.1);
    // No wait this time: growth begins in frame 58, and the twelfth frame from there is 69.
    EXPECT_EQ(Take(), "again 0 69");

    auto empty = GameObject::Create("Empty")->AddComponent<Kiv::UIRewardAnimCtrlor>();
    // With no cells, Launch turns the component off straight away and must not call the callback,
    // which would fail the test.
    empty->Launch(true, [](int) { ADD_FAILURE(); });
    EXPECT_FALSE(empty->enabled());
}

}  // namespace
