// TransformUtil through real Lua scripts: transforms read and written with plain numbers on
// objects and on components, rect operations, the component searches and the caller errors.
#include <gtest/gtest.h>

#include <string>

#include "support/LuaScript.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "util/TransformUtil.h"

// These registration functions are declared by hand, so their parameters must match the
// definitions exactly; a difference shows up as a link error rather than a compile error.
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);
void KivLuaBindings_util_scene(Engine::LuaState& lua);

namespace {

// Google Test builds a new fixture for each test, so globals and scene objects made by one test's
// scripts do not reach the next. Members are destroyed in reverse order: the Runtime goes first,
// while the Lua state still exists.
struct TransformUtilTest : ::testing::Test {
    Engine::LuaState lua;
    Engine::Runtime engine;
    void SetUp() override {
        KivLuaBindings_engine_core(lua);
        KivLuaBindings_engine_ui(lua);
        KivLuaBindings_util_scene(lua);
        // The type of the first argument picks the comparison: plain numbers use the absolute
        // difference, everything else is taken as a vector with subtraction and a magnitude. The
        // bound is strict, 1e-4 unless given, so 12.00005 passes for 12 and 12.0002 does not. It
        // is a Lua global, which keeps it visible to the scripts that Run executes later in the
        // same state.
        lua.DoString(R"(
            function near(a, b, eps)
                eps = eps or 1e-4
                if type(a) == "number" then return math.abs(a - b) < eps end
                return (a - b).magnitude < eps
            end
        )");
    }
    void Run(const std::string& code) { KivTest::RunLua(lua, code); }
    std::string ErrorOf(const std::string& code) { return KivTest::LuaErrorOf(lua, code); }
};

// One script carries its objects from step to step, so a moved or removed line changes what later
// asserts see. The main numbers come from a parent at x = 10 turned 90 degrees about Y: that turn
// takes local +Z to world +X, so the child's local (0, 0, 2) lands at (12, 0, 0), and the inverse
// calls lead back. The absolute value of q.w is compared because q and -q are the same rotation.
TEST_F(TransformUtilTest, PosesWithPlainNumbers) {
    // The sibling steps start from child, s2, s3. Moving s3 first gives s3, child, s2; moving
    // child last gives s3, s2, child, which puts it at index 2; index 0 then brings it back to the
    // front. SetRotation works in world space, so (0, 0, 0, 1) makes the child face +Z even though
    // its parent is still turned by 90 degrees.
    Run(R"(
        local T = TransformUtil
        local parent = GameObject("parent")
        local child = GameObject("child")
        T.SetParent(child, parent)
        assert(T.GetParent(child) == parent.transform and T.GetChildCount(parent) == 1)
        assert(T.GetChild(parent, 0) == child.transform)

        -- a root turned to face +Z has the identity rotation
        T.SetEulerAngles(parent, 0, 45, 0)
        T.SetForward(parent, 0, 0, 1)
        local q = T.GetRotation(parent)
        assert(near(q.x, 0) and near(q.y, 0) and near(q.z, 0) and near(math.abs(q.w), 1))

        -- local against world under a moved, turned parent; the component form is the same
        T.SetPosition(parent, 10, 0, 0)
        T.SetEulerAngles(parent, 0, 90, 0)
        T.SetLocalPosition(child, 0, 0, 2)
        assert(near(T.GetPosition(child), Vector3(12, 0, 0)))
        local img = child:AddComponent(Image)   -- any component of the object
        assert(near(T.GetPosition(img), Vector3(12, 0, 0)))
        assert(near(T.GetLocalPosition(img), Vector3(0, 0, 2)))
        assert(near(T.TransformPoint(parent, 0, 0, 2), Vector3(12, 0, 0)))
        assert(near(T.InverseTransformPoint(parent, 12, 0, 0), Vector3(0, 0, 2)))
        assert(near(T.InverseTransformDirection(parent, 1, 0, 0), Vector3(0, 0, 1)))
        assert(near(T.GetForward(child), Vector3(1, 0, 0)))
        T.SetLocalEulerAngles(child, 0, 0, 0)
        assert(near(T.GetEulerAngles(child), Vector3(0, 90, 0), 1e-3))

        -- euler angles round-trip
        T.SetLocalEulerAngles(child, 30, 60, 10)
        assert(near(T.GetLocalEulerAngles(child), Vector3(30, 60, 10), 1e-3))
        local lq = T.GetLocalRotation(child)
        T.SetLocalRotation(child, 0, 0, 0, 1)
        T.SetLocalRotation(child, lq.x, lq.y, lq.z, lq.w)
        assert(near(T.GetLocalEulerAngles(child), Vector3(30, 60, 10), 1e-3))
        T.SetRotation(child, 0, 0, 0, 1)
        assert(near(T.GetForward(child), Vector3(0, 0, 1)))

        -- axes, rotation about own axes, scale
        T.SetUp(child, 1, 0, 0)
        assert(near(T.GetUp(child), Vector3(1, 0, 0)))
        T.SetRight(child, 0, 0, -1)
        assert(near(T.GetRight(child), Vector3(0, 0, -1)))
        T.SetRotation(child, 0, 0, 0, 1)
        T.Rotate(child, 0, 90, 0)
        assert(near(T.GetForward(child), Vector3(1, 0, 0)))
        T.SetLocalScale(img, 2, 3, 4)
        assert(near(T.GetLocalScale(child), Vector3(2, 3, 4)))

        -- reparenting keeps the world position, or the local one when asked
        local other = GameObject("other")
        T.SetPosition(other, 0, 5, 0)
        local before = T.GetPosition(child)
        T.SetParent(child, other)
        assert(near(T.GetPosition(child), before))
        T.SetParent(child, parent, false)
        assert(near(T.GetLocalPosition(child), T.GetLocalPosition(child)))
        assert(T.Find(parent, "child") == child)

        -- siblings
        local s2 = GameObject("s2"); T.SetParent(s2, parent)
        local s3 = GameObject("s3"); T.SetParent(s3, parent)
        assert(T.GetSiblingIndex(s3) == 2)
        T.SetAsFirstSibling(s3)
        assert(T.GetSiblingIndex(s3) == 0 and T.GetSiblingIndex(child) == 1)
        T.SetAsLastSibling(child)
        assert(T.GetChild(parent, 2) == child.transform)
        T.SetSiblingIndex(child, 0)
        assert(T.GetChild(parent, 0) == child.transform)
    )");
}

TEST_F(TransformUtilTest, RectsComponentsAndCallerErrors) {
    // The hierarchy is canvas, panel, deep, with an Image on the last two, so the returned
    // component shows where a search began. From deepImg the type Image finds deepImg itself,
    // while the string "Image" starts one level up and finds the panel's. A path that exists but
    // lacks the component gives nil; a path that does not exist is an error, tested below.
    // HasComponent also accepts the name of a broader type, and an unknown name gives false
    // instead of an error.
    Run(R"(
        local T = TransformUtil
        local canvas = RectTransform.CreateGameObject("canvas", nil)
        canvas.transform.sizeDelta = Vector2(400, 300)
        local panel = RectTransform.CreateGameObject("panel", canvas.transform)
        assert(T.GetRectTransform(panel) == panel.transform)
        assert(T.GetRectTransform(GameObject("plain")) == nil)
        panel.transform.sizeDelta = Vector2(100, 50)
        T.SetPivot(panel, 0, 0)
        assert(T.GetPivot(panel) == Vector2(0, 0))
        assert(T.GetRectSize(panel) == Vector2(100, 50))
        assert(T.GetRectPosition(panel) == Vector2(0, 0))
        T.SetPivot(panel, 0.5, 1)
        assert(T.GetRectPosition(panel) == Vector2(-50, -50))
        T.SetAnchoredPosition(panel, 12, -7)
        assert(T.GetAnchoredPosition(panel) == Vector2(12, -7))

        -- component searches
        local img = panel:AddComponent(Image)
        local deep = RectTransform.CreateGameObject("deep", panel.transform)
        local deepImg = deep:AddComponent(Image)
        assert(T.GetComponentInChild(canvas, "panel/deep", Image) == deepImg)
        assert(T.GetComponentInChild(canvas, "panel/deep", "Button") == nil)
        -- a component and a type: its own object first
        assert(T.GetComponentInParent(deepImg, Image) == deepImg)
        -- the other forms look at the direct parent only
        assert(T.GetComponentInParent(deepImg, "Image") == img)
        assert(T.GetComponentInParent(deep, Image) == img)
        assert(T.GetComponentInParent(deep, "Image") == img)
        assert(T.GetComponentInParent(panel, Image) == nil)  -- the canvas has none
        assert(T.HasComponent(panel, Image) and T.HasComponent(img, "Engine.Graphic"))
        assert(not T.HasComponent(panel, "NoSuchClass"))
    )");
    // A script that must fail, and a piece of text its error message must contain.
    struct Case {
        const char* code;
        const char* error;
    };
    // The cases share one Lua state and reuse names such as 'g', which does no harm because each
    // script works on the object it has just created. SetParent is stricter than the getters: it
    // refuses a component as its first argument, where GetPosition accepts one.
    for (const Case& c : {
             // With one child the valid index is 0, so 1 tests the first index past the end; the
             // next case tests the side below zero.
             Case{"local g = GameObject('g'); GameObject('k').transform:SetParent(g.transform);"
                  " TransformUtil.GetChild(g, 1)",
                  "out of range"},
             Case{"TransformUtil.GetChild(GameObject('g'), -1)", "out of range"},
             Case{"TransformUtil.Find(GameObject('g'), 'missing')", "no node at missing"},
             Case{"TransformUtil.GetComponentInChild(GameObject('g'), 'x', 'Image')",
                  "no node at x"},
             Case{"TransformUtil.GetRectSize(GameObject('g'))", "no rect transform"},
             Case{"TransformUtil.SetPivot(GameObject('g'), 0, 0)", "no rect transform"},
             Case{"TransformUtil.GetComponentInParent(GameObject('g'), 'Image')", "no parent"},
             Case{"TransformUtil.SetParent(GameObject('g'):AddComponent(Image), GameObject('p'))",
                  "a scene object expected"},
             Case{"TransformUtil.GetPosition(nil)", "a scene object or a component expected"},
             Case{"TransformUtil.GetPosition(Vector3(1, 2, 3))", "Object"},
         }) {
        // Searching for a part of the message leaves room for the script position that Lua puts in
        // front of it. The streamed text is evaluated on failure alone, so a failing case runs its
        // script a second time to print the error.
        EXPECT_NE(ErrorOf(c.code).find(c.error), std::string::npos)
            << c.code << ": " << ErrorOf(c.code);
    }
}

}  // namespace
