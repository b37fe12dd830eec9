// The panel state controllers as Lua drives them on a stepped engine: object groups per state,
// tween chains per state, animator parameter requests applied late in the frame, and the popup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaState.h"
#include "engine/tween/TweenScale.h"
#include "engine/tween/UITweener.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIActiveInLayer.h"
#include "ui/UIAnimCtrl.h"
#include "ui/UIPanelAnimateCtrl.h"
#include "ui/UIPanelPopup.h"
#include "ui/UiLuaFixture.h"
#include "util/Debugger.h"

namespace {

using Engine::Animator;
using Engine::GameObject;
using Engine::Vector3;

// Builds panels from JSON templates or by hand, gives their controllers to Lua and checks both the
// resulting objects and the calls that reach Lua. Most checks follow a pattern: register
// callbacks, ask for a state, step the engine past the expected duration, then count the reports,
// since a missing or doubled report is the usual sign of broken wiring. Errors raised in C++ are
// caught with pcall, after which the tests confirm that nothing changed. The animator tests share
// a derived fixture with one clip and one event.
struct PanelControllers : KivTest::UiLuaFixture {
    // Parses and instantiates a template. A parse failure is recorded with its error text and
    // gives null, so callers assert on the result before using it.
    std::shared_ptr<GameObject> Build(const std::string& json) {
        std::string error;
        auto t = Engine::Template::Parse(json, {}, &error);
        EXPECT_TRUE(t) << error;
        return t ? t->Instantiate() : nullptr;
    }
    // Finds a child by name and gives null when there is none.
    GameObject* Child(GameObject* root, const std::string& name) {
        auto* t = root->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }
    // Steps n frames of 0.05 s unless told otherwise, so Frames(2) is 0.1 s and Frames(10) is 0.5
    // s.
    void Frames(int n, double dt = 0.05) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    // Gives the zero vector for an object without a RectTransform, so the panels whose position is
    // checked declare a rect in their template.
    static Engine::Vector2 Anchored(GameObject* go) {
        auto* rect = dynamic_cast<Engine::RectTransform*>(go->transform());
        return rect ? rect->anchoredPosition() : Engine::Vector2{};
    }
};

// A panel with two groups: Normal shows A and B, Active shows C.
constexpr const char* kLayerPanel = R"({"name": "PnlShop",
  "components": [{"type": "Kiv.UIActiveInLayer", "fields": {
    "IsAutoPlay": true, "AutoPlayType": 2,
    "LayerContainerList": [[1, 2, [{"ref": "a"}, {"ref": "b"}]],
                           [2, 1, [{"ref": "c"}]]]}}],
  "children": [{"name": "A", "id": "a"}, {"name": "B", "id": "b"},
               {"name": "C", "id": "c", "active": false}]})";

// Each container entry holds a type, a child count and the children, so [1, 2, [a, b]] reads in
// Lua as Normal with ChildCount 2. Callbacks run when their own state is shown, not when it is
// hidden.
TEST_F(PanelControllers, ActiveInLayerShowsAndHidesGroupsAndReportsTheShownState) {
    auto panel = Build(kLayerPanel);
    ASSERT_TRUE(panel);
    auto* a = Child(panel.get(), "A");
    auto* b = Child(panel.get(), "B");
    auto* c = Child(panel.get(), "C");
    // Auto-play at creation hides every group and shows the Active one.
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(c->activeSelf());

    lua.SetGlobal("layer", panel->GetComponent<Kiv::UIActiveInLayer>());
    // A second callback for the same state is refused with an error and the first one stays.
    // Play(T.None) finds no container, so even the callback registered for None is not called.
    lua.DoString(R"lua(
        T = Kiv.UILayerContainerType
        calls = {}
        layer:SetStateCallback(T.Normal, function(go, data)
            calls[#calls + 1] = { go = go.name, data = data }
        end)
        layer:SetStateCallback(T.None, function() calls[#calls + 1] = { go = "none" } end)
        local ok, err = pcall(function()
            layer:SetStateCallback(T.Normal, function() calls[#calls + 1] = { go = "second" } end)
        end)
        assert(not ok and tostring(err):find("already"), tostring(err))
        assert(layer.CallbackMap[T.Normal] and layer.CallbackMap[T.None])
        local list = layer.LayerContainerList
        assert(#list == 2 and list[1].Type == T.Normal and list[1].ChildCount == 2)
        assert(list[1].ChildList[2].go.name == "B")

        layer:Play(T.None)
        assert(#calls == 0, "None matches no container")
        layer:Play(T.Normal)
    )lua");
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    // Play(T.Normal) made the one call so far, with nil data because none was passed. Mutual with
    // false shows Active, which has no callback, and hiding Normal reports nothing, so the count
    // stays at 1.
    lua.DoString(R"lua(
        assert(#calls == 1 and calls[1].go == "PnlShop" and calls[1].data == nil)
        layer:Mutual(T.Normal, T.Active, false)
        assert(#calls == 1, "showing Active calls nothing")
    )lua");
    EXPECT_TRUE(c->activeSelf()) << "Mutual(A, B, false) shows B";
    EXPECT_FALSE(a->activeSelf()) << "and hides A";
    // Passing true swaps the roles: Normal is shown and its callback runs a second time.
    lua.DoString("layer:Mutual(T.Normal, T.Active, true)");
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(c->activeSelf());
    // Hiding through Show reports nothing, so the total remains 2: one call from Play and one from
    // Mutual with true.
    lua.DoString("layer:Show(T.Normal, false)");
    EXPECT_FALSE(b->activeSelf());
    lua.DoString("assert(#calls == 2, 'the first callback stayed: ' .. calls[2].go)");

    // A count beyond the list is an error to the caller, before anything changes.
    auto bad = Build(R"({"name": "PnlBad", "components": [{"type": "Kiv.UIActiveInLayer",
        "fields": {"LayerContainerList": [[4, 2, [{"ref": "d"}]]]}}],
        "children": [{"name": "D", "id": "d", "active": false}]})");
    // This container claims 2 children but lists only D.
    ASSERT_TRUE(bad);
    lua.SetGlobal("bad", bad->GetComponent<Kiv::UIActiveInLayer>());
    lua.DoString(R"lua(
        local ok, err = pcall(function() bad:Play(T.Press) end)
        assert(not ok and tostring(err):find("ChildCount"), tostring(err))
    )lua");
    // D started inactive and still is, so the count was checked before the first child was
    // touched.
    EXPECT_FALSE(Child(bad.get(), "D")->activeSelf());
}

// A chain entry holds a tween or null, a type, a duration and a target. For a null tween the
// controller adds its own, and each tween starts when the one before it ends. The whole chain
// takes 0.6 s plus the frames spent handing over.
TEST_F(PanelControllers, AnimCtrlRunsAChainInOrderAndReportsOnceAfterTheLast) {
    // Normal: grow over 0.2 s, move over 0.2 s, shrink back over 0.2 s.
    auto panel = Build(R"({"name": "PnlReward", "transform": {"rect": {}},
      "components": [{"type": "Kiv.UIAnimCtrl", "fields": {"LayerContainerList": [
        [1, 3, [[null, 1, 0.2, [2, 2, 2]], [null, 2, 0.2, [100, 0, 0]], [null, 1, 0.2, [1, 1, 1]]]],
        [2, 0, []]]}}]})");
    ASSERT_TRUE(panel);
    auto ctrl = panel->GetComponent<Kiv::UIAnimCtrl>();
    EXPECT_FALSE(ctrl->enabled()) << "no per-frame work";
    // The three tweens exist as soon as the panel is created, before any Play.
    EXPECT_EQ(panel->GetComponents<Engine::UITweener>().size(), 3u);
    lua.SetGlobal("anim", ctrl);
    lua.DoString(R"lua(
        T = Kiv.UILayerContainerType
        done = 0
        anim:SetStateCallback(T.Normal, function(go, data)
            assert(go.name == "PnlReward" and data == nil)
            done = done + 1
        end)
        local chain = anim.LayerContainerList[1].ChildList
        assert(#chain == 3 and chain[2].Type == Kiv.UIAnimType.Position and chain[3].tween)
        anim:Play(T.Normal)
    )lua");
    Frames(2);  // 0.1 s into the first tween
    // Halfway through 0.2 s the scale has gone half of the way from 1 to 2, which is 1.5.
    EXPECT_NEAR(panel->transform()->localScale().x, 1.5f, 1e-4);
    Frames(2);  // first done, the second starts on the next frame
    EXPECT_NEAR(panel->transform()->localScale().x, 2.0f, 1e-4);
    Frames(2);
    lua.DoString("anim:Stop(T.Normal)");  // stops only the first tween
    Frames(2);
    // Stop left the running move alone, so the chain can still reach its third tween and report.
    EXPECT_GT(Anchored(panel.get()).x, 0.0f) << "the second tween runs on";
    lua.DoString("assert(done == 0)");
    // Ten frames add 0.5 s, enough to finish the move and the 0.2 s shrink with room for the
    // handovers.
    Frames(10);
    EXPECT_NEAR(panel->transform()->localScale().x, 1.0f, 1e-4);
    lua.DoString("assert(done == 1, 'one report after the third: ' .. done)");
    // Another 0.5 s with nothing left to run, in which a repeated report would show up.
    Frames(10);
    lua.DoString("assert(done == 1)");

    // An empty chain is an error; None plays nothing.
    lua.DoString(R"lua(
        local ok, err = pcall(function() anim:Play(T.Active) end)
        assert(not ok and tostring(err):find("empty"), tostring(err))
        anim:Play(T.None)
    )lua");
}

// Positions in the chain count from 1. In a chain of two, 3 is ignored without an error and 0
// raises one; a valid position changes the target and builds the tweens anew.
TEST_F(PanelControllers, AnimCtrlChangePosByTypeRetargetsAndRebuilds) {
    auto panel = Build(R"({"name": "PnlMove", "transform": {"rect": {}},
      "components": [{"type": "Kiv.UIAnimCtrl", "fields": {"LayerContainerList": [
        [1, 2, [[null, 2, 0.1, [50, 0, 0]], [null, 2, 0.1, [50, 50, 0]]]]]}}]})");
    ASSERT_TRUE(panel);
    lua.SetGlobal("anim", panel->GetComponent<Kiv::UIAnimCtrl>());
    lua.DoString(R"lua(
        T = Kiv.UILayerContainerType
        anim:ChangePosByType(T.Normal, 3, Vector3(9, 9, 9))  -- past the chain: nothing rebuilt
        local ok, err = pcall(function() anim:ChangePosByType(T.Normal, 0, Vector3(1, 1, 1)) end)
        assert(not ok and tostring(err):find("from 1"), tostring(err))
    )lua");
    // Still the original two, so neither the ignored call nor the failed one caused a rebuild.
    EXPECT_EQ(panel->GetComponents<Engine::UITweener>().size(), 2u);
    // Retargeted midway through the first tween: the running chain stops and never reports.
    lua.DoString(R"lua(
        done = 0
        anim:SetStateCallback(T.Normal, function() done = done + 1 end)
        anim:Play(T.Normal)
    )lua");
    // One frame is 0.05 s, half of the first tween's 0.1 s.
    Frames(1);
    // Confirms that a tween really is running, so the later check that it is disabled proves the
    // rebuild stopped it.
    ASSERT_TRUE(panel->GetComponents<Engine::UITweener>()[0]->enabled());
    // Changes the second entry's target from (50, 50) to (-20, 30) while the first tween is still
    // moving.
    lua.DoString(R"lua(
        anim:ChangePosByType(T.Normal, 2, Vector3(-20, 30, 0))
        assert(anim.LayerContainerList[1].ChildList[2].To.x == -20)
    )lua");
    // The two old tweens come first in component order, followed by the two from the rebuild: 2 +
    // 2 = 4.
    auto tweens = panel->GetComponents<Engine::UITweener>();
    ASSERT_EQ(tweens.size(), 4u) << "a rebuild adds tweens";
    EXPECT_FALSE(tweens[0]->enabled()) << "the earlier ones stay, disabled";
    EXPECT_FALSE(tweens[1]->enabled());
    // The 0.5 s cover both tweens of 0.1 s, so a chain that had survived the rebuild would have
    // reported by now.
    Frames(10);
    lua.DoString("assert(done == 0, 'the stopped chain reported')");
    lua.DoString("anim:Play(T.Normal)");
    Frames(10);
    lua.DoString("assert(done == 1)");
    // The new chain ends at its second target, so the changed position is the one in use.
    EXPECT_NEAR(Anchored(panel.get()).x, -20.0f, 1e-3);
    EXPECT_NEAR(Anchored(panel.get()).y, 30.0f, 1e-3);
}

// The first entry refers to a tween that belongs to the template, so every rebuild uses that same
// object again. The controller must take back its own listener and nothing more: a leftover one
// would start an outdated chain as well, while clearing them all would lose listeners added by
// others.
TEST_F(PanelControllers, AnimCtrlLeavesOthersListenersOnTemplateTweensAcrossRebuilds) {
    // Normal: the template's own scale tween (None), then a move over 0.1 s.
    auto panel = Build(R"({"name": "PnlTip", "transform": {"rect": {}},
      "components": [
        {"type": "Engine.TweenScale", "id": "grow", "enabled": false,
         "fields": {"duration": 0.1, "from": [1, 1, 1], "to": [2, 2, 2]}},
        {"type": "Kiv.UIAnimCtrl", "fields": {"LayerContainerList": [
          [1, 2, [[{"ref": "grow"}, 0, 0, [0, 0, 0]], [null, 2, 0.1, [40, 0, 0]]]]]}}]})");
    ASSERT_TRUE(panel);
    auto grow = panel->GetComponent<Engine::TweenScale>();
    ASSERT_TRUE(grow);
    int outside = 0;
    // Stands for other code listening to the same tween; the count shows whether the listener is
    // still attached after the rebuilds.
    grow->AddOnFinished([&outside] { ++outside; });
    lua.SetGlobal("anim", panel->GetComponent<Kiv::UIAnimCtrl>());
    // Two rebuilds follow the first build, moving the target from (40, 0) to (0, 30) and then (0,
    // 60). Links left over from the earlier builds would move the panel elsewhere or add reports.
    lua.DoString(R"lua(
        T = Kiv.UILayerContainerType
        done = 0
        anim:SetStateCallback(T.Normal, function() done = done + 1 end)
        anim:ChangePosByType(T.Normal, 2, Vector3(0, 30, 0))
        anim:ChangePosByType(T.Normal, 2, Vector3(0, 60, 0))
        anim:Play(T.Normal)
    )lua");
    // The two tweens need 0.2 s, so 0.5 s leaves time for a second report if one were coming.
    Frames(10);
    EXPECT_EQ(outside, 1) << "a listener added elsewhere survives the builds";
    EXPECT_NEAR(Anchored(panel.get()).y, 60.0f, 1e-3) << "only the latest chain runs";
    lua.DoString("assert(done == 1, 'one report per run: ' .. done)");
}

// Sets up a panel with an animator and its controller component for the tests of late requests and
// clip events. The only state, its clip and the default state share the name "open", so the clip
// plays whenever the animator is on.
struct AnimateCtrlTest : PanelControllers {
    std::shared_ptr<GameObject> panel;
    std::shared_ptr<Animator> animator;
    std::shared_ptr<Kiv::UIPanelAnimateCtrl> ctrl;

    void SetUp() override {
        PanelControllers::SetUp();
        // The open clip calls OnAnimateCallBack(7) 0.1 s in.
        auto controller = std::make_shared<Engine::AnimatorController>();
        auto clip = std::make_shared<Engine::AnimationClip>();
        clip->set_name("open");
        // The clip runs for 1 s, so the event at 0.1 s comes long before the end and stopping is
        // due to the event alone.
        clip->length = 1;
        Engine::AnimationEvent e;
        e.time = 0.1f;
        // The event finds its receiver by this name, which is a method of the controller component
        // on the same object.
        e.functionName = "OnAnimateCallBack";
        e.intParameter = 7;
        clip->SetEvents({e});
        controller->animationClips.push_back(clip);
        controller->states.push_back({"open", "open"});
        controller->defaultState = "open";
        panel = GameObject::Create("PnlBag");
        animator = panel->AddComponent<Animator>();
        animator->set_runtimeAnimatorController(controller);
        // Added after the animator has its controller. The animator is off from here until a
        // request switches it on.
        ctrl = panel->AddComponent<Kiv::UIPanelAnimateCtrl>();
        lua.SetGlobal("ctrl", ctrl);
    }
};

// A request is a type, a parameter name and a text, where type 1 sets a bool, 2 an integer and 3 a
// float. It is only stored when made; the late update reads the text and switches the animator on.
TEST_F(AnimateCtrlTest, OnlyTheLastRequestOfAFrameIsAppliedLateInTheFrame) {
    EXPECT_FALSE(animator->enabled()) << "off between changes";
    // Both requests fall in the same frame, so the float replaces the integer. The spaces around
    // 2.5 are accepted.
    lua.DoString(R"lua(
        ctrl:SetAnimateState(2, "level", "3")
        ctrl:SetAnimateState(3, "speedUp", " 2.5 ")
        assert(ctrl:GetAnimateFloat("speedUp") == 0, "nothing before the late update")
    )lua");
    engine.Step(0.01);
    EXPECT_TRUE(animator->enabled());
    // The parameter still has its default of 0, not the 3 that was asked for first.
    EXPECT_EQ(animator->GetInteger("level"), 0) << "the first request was replaced";
    EXPECT_FLOAT_EQ(animator->GetFloat("speedUp"), 2.5f);

    struct Case {
        int type;
        std::string key, data;
    };
    // Each case gets its own step, because a second request in the same frame would replace the
    // first.
    for (const Case& c : {Case{1, "open", "TRUE"}, Case{2, "level", "-4"}}) {
        ctrl->SetAnimateState(c.type, c.key, c.data);
        engine.Step(0.01);
    }
    EXPECT_TRUE(animator->GetBool("open")) << "bools ignore letter case";
    EXPECT_EQ(animator->GetInteger("level"), -4);

    // Type 0 sets nothing: it logs a warning and leaves the animator off, although the requests
    // before it had switched it on.
    ctrl->SetAnimateState(0, "level", "1");
    engine.Step(0.01);
    EXPECT_EQ(log->Count(Kiv::LogLevel::Warning, "当前没有这样的type"), 1);
    EXPECT_FALSE(animator->enabled()) << "an unknown type switches the animator off";

    // A text that does not parse fails in the late update and sets no parameter.
    for (const Case& c :
         {Case{2, "level", "2.5"}, Case{3, "speedUp", "fast"}, Case{1, "open", "yes"}}) {
        // None of the texts fits its type: 2.5 is not an integer, "fast" is not a number and "yes"
        // is not a bool.
        ctrl->SetAnimateState(c.type, c.key, c.data);
        engine.Step(0.01);
    }
    // This value and the next two are those set by the earlier requests, so the failed ones wrote
    // nothing.
    EXPECT_EQ(animator->GetInteger("level"), -4);
    EXPECT_FLOAT_EQ(animator->GetFloat("speedUp"), 2.5f);
    EXPECT_TRUE(animator->GetBool("open"));
    // The failed request counts as handled, so it is not tried again on the next frame.
    EXPECT_FALSE(ctrl->hasStateChange);
    EXPECT_TRUE(animator->enabled()) << "switched on before the text was read";
}

// The clip calls the component at 0.1 s, which passes the number on to Lua and switches the
// animator off unless playEndState is set.
TEST_F(AnimateCtrlTest, AClipEventStopsTheAnimatorAndReachesLua) {
    // In the table, n counts all arguments and v keeps just the first, so one entry with n of 1
    // and v of 7 means a single call with a single value.
    lua.DoString(R"lua(
        got = {}
        ctrl.onAnimateCallBack = function(...) got[#got + 1] = { n = select("#", ...), v = ... } end
        ctrl:SetAnimateState(1, "open", "true")
        ctrl:SetAnimationSpeed(1)
        ctrl:SetApplyRootMotion(true)
        assert(ctrl:GetApplyRootMotion())
    )lua");
    // The request switches the animator on late in the first frame, so about three frames of 0.04
    // s play: 0.12 s, just past the event at 0.1 s.
    Frames(4, 0.04);
    lua.DoString("assert(#got == 1 and got[1].n == 1 and got[1].v == 7, 'one report of 7')");
    EXPECT_FALSE(animator->enabled());

    // With playEndState the animator keeps running after the event.
    animator->Play("open", -1, 0);
    // The flag is set before the event can fire, and the request is what turns the animator back
    // on.
    lua.DoString("ctrl.playEndState = true; ctrl:SetAnimateState(1, 'open', 'false')");
    Frames(4, 0.04);
    EXPECT_TRUE(animator->enabled());
    lua.DoString("assert(#got == 2)");

    // OnDestroy is called by hand, which drops the callback while the component stays usable. The
    // direct call after it must find no callback and pass quietly, leaving the count at 2.
    lua.DoString("ctrl:OnDestroy(); assert(not ctrl.onAnimateCallBack)");
    ctrl->OnAnimateCallBack(1);
    lua.DoString("assert(#got == 2)");
}

// Opening needs an active object and a real change of value. The four clip messages then reach Lua
// under the popup's own callback names, without arguments.
TEST_F(PanelControllers, PopupFollowsItsAnimatorAndReportsItsClips) {
    auto root = GameObject::Create("PnlRoot");
    auto body = GameObject::Create("Body");
    body->transform()->SetParent(root->transform());
    auto animator = body->AddComponent<Animator>();
    // Inactive while the popup is added, so targetObj is set before the object is first activated.
    root->SetActive(false);
    auto popup = root->AddComponent<Kiv::UIPanelPopup>();
    popup->targetObj = Engine::WeakRef<GameObject>(body.get());
    root->SetActive(true);
    root->SetActive(false);
    lua.SetGlobal("popup", popup);
    // The assignment is dropped, not kept for later, so isShow reads false at once and stays false
    // after activation.
    lua.DoString(R"lua(
        popup.isShow = true
        assert(popup.isShow == false, "an inactive popup does not open")
    )lua");
    root->SetActive(true);
    EXPECT_FALSE(popup->isShow()) << "nor later when it becomes active";

    // Switched off by hand so that the next check can tell whether opening turned it on.
    animator->set_enabled(false);
    // Each handler appends its name and its argument count to one list, so "onShowed0" stands for
    // a call without arguments and the list also records the order.
    lua.DoString(R"lua(
        heard = {}
        for _, name in ipairs({ "onShowed", "onPopupFinish", "onHiddenStart", "onHidden" }) do
            popup[name] = function(...) heard[#heard + 1] = name .. select("#", ...) end
        end
        popup.isShow = true
        assert(popup.isShow)
    )lua");
    EXPECT_TRUE(animator->enabled());
    // Off once more; assigning true while isShow is already true must leave the animator as it is.
    animator->set_enabled(false);
    lua.DoString("popup.isShow = true");
    EXPECT_FALSE(animator->enabled()) << "no change when it already has that value";

    // The messages go to root, which holds the popup, although the animator sits on its child.
    for (const char* event :
         {"OnPopupShowed", "OnPopupFinish", "OnPopupHiddenStart", "OnPopupHidden"})
        root->SendMessage(event);
    lua.DoString(R"lua(
        assert(table.concat(heard, ",") == "onShowed0,onPopupFinish0,onHiddenStart0,onHidden0",
               table.concat(heard, ","))
    )lua");
    root.reset();
    body.reset();
}

}  // namespace
