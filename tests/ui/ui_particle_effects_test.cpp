// Particle effects inside the UI on a stepped engine: spawned copies with their turn, sorting
// against the canvas, run time and removal, the tint fade; nested canvas sorting; scaling with a
// scale source; clipping to the enclosing mask, following a real scroll view; emitters spread on
// large screens.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/assets/Material.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "support/ClientLogCapture.h"
#include "ui/UIEffectCreator.h"
#include "ui/UIEffectLayerUpdate.h"
#include "ui/UIEffectMask.h"
#include "ui/UIEffectMaskManager.h"
#include "ui/UIEffectScale.h"
#include "ui/UIEffectScaleParent.h"
#include "ui/UIParticlePosition.h"
#include "util/Debugger.h"

namespace {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector3;

// Builds small object trees under one canvas, steps a real engine by fixed frame times and reads
// back what the effect components did to transforms, renderers, materials and canvases. SetUp
// makes the canvas and hooks in a log capture, which the tests query where a component reports a
// bad setup by logging. Many tests switch an object off, add the component, set its fields and
// switch it on again, because a component on an active object wakes as soon as it is added. Effect
// supplies the particle template and Run turns seconds into frames.
struct UIParticleEffects : ::testing::Test {
    Engine::Runtime engine;
    std::shared_ptr<KivTest::ClientLogCapture> log = std::make_shared<KivTest::ClientLogCapture>();
    std::shared_ptr<GameObject> canvasGo;
    std::shared_ptr<Engine::Canvas> canvas;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        // The capture stays registered until TearDown removes it; left in, it would go on
        // receiving messages from later tests.
        Kiv::Debugger::AddDebugger(log);
        // Fixes the canvas centre at (640, 360), which the absolute clip rectangle in the mask
        // test depends on. It also undoes the resolutions that the emitter test sets.
        Engine::Screen::SetResolution(1280, 720);
        canvasGo = RectTransform::CreateGameObject("Canvas");
        canvas = canvasGo->AddComponent<Engine::Canvas>();
    }
    void TearDown() override {
        Kiv::Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
    }
    // A null parent makes a root object.
    std::shared_ptr<GameObject> Ui(const std::string& name, GameObject* parent) {
        return RectTransform::CreateGameObject(name, parent ? parent->transform() : nullptr);
    }
    // An effect template: a particle system with a renderer, and an inactive child with a mesh
    // renderer; both tinted with alpha 0.8.
    std::shared_ptr<GameObject> Effect(bool loop = false) {
        // One run lasts 3.5 s: duration 2 + lifetime 1 + start delay 0.5. The duration and removal
        // tests count on this sum.
        auto fx = GameObject::Create("fx");
        auto ps = fx->AddComponent<Engine::ParticleSystem>();
        ps->duration = 2;
        ps->loop = loop;
        ps->startLifetime = Engine::ParticleSystem::MinMaxCurve::Constant(1);
        ps->startDelay = 0.5f;
        // Both renderers share this one material, so a fade that wrote to it directly instead of
        // to a copy would show up on the template.
        auto tinted = std::make_shared<Engine::Material>();
        tinted->SetColor("_TintColor", {1, 0.5f, 0.25f, 0.8f});
        fx->AddComponent<Engine::ParticleSystemRenderer>()->set_sharedMaterial(tinted);
        auto glow = GameObject::Create("glow");
        glow->transform()->SetParent(fx->transform(), false);
        glow->AddComponent<Engine::MeshRenderer>()->set_sharedMaterial(tinted);
        // Switched off so that the tests can tell whether sorting and fading reach inactive
        // children as well.
        glow->SetActive(false);
        return fx;
    }
    void Run(double seconds, double dt = 0.25) {
        // Adding 0.5 rounds to the nearest whole number of frames, so a quotient that lands just
        // below an integer does not lose a frame. Run(3.25) makes 13 steps of 0.25 s.
        for (int i = 0; i < int(seconds / dt + 0.5); ++i) engine.Step(dt);
    }
};

TEST_F(UIParticleEffects, CopiesAreTurnedEvenlyAndSortedAgainstTheCanvas) {
    canvas->set_sortingOrder(10);
    auto templ = Effect();
    struct Case {
        bool isBelow;
        int diff;
        int order;
    };
    // The canvas has order 10: below by 1 gives 9, above by 1 gives 11, above by 3 gives 13.
    for (const Case& c : {Case{true, 1, 9}, Case{false, 1, 11}, Case{false, 3, 13}}) {
        auto holder = Ui("holder", canvasGo.get());
        // Keeps the creator asleep until awakeInit is cleared; on an active holder it would wake
        // inside AddComponent with the default setting.
        holder->SetActive(false);
        auto creator = holder->AddComponent<Kiv::UIEffectCreator>();
        creator->awakeInit = false;  // spawned by the call below, not when it wakes
        holder->SetActive(true);
        EXPECT_TRUE(creator->effectObjects.empty());
        creator->count = 4;
        creator->effectAsset = templ;
        creator->isBelow = c.isBelow;
        creator->sortOrderDiff = c.diff;
        creator->InitEffectAsset();
        creator->InitEffectAsset();  // copies exist: nothing more
        auto copies = creator->GetEffectGameObjects();
        ASSERT_EQ(copies.size(), 4u);
        // The singular getter hands out the first copy of the list.
        EXPECT_EQ(creator->GetEffectGameObject(), copies[0]);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(copies[i]->transform()->parent(), holder->transform());
            // Four copies share the full circle in steps of 360 / 4 = 90 degrees. The first
            // already stands at 90 and the last at 360, which is no visible turn.
            const float angle = float(i + 1) * 90.0f;
            const auto q = copies[i]->transform()->localRotation();
            const auto expected = Engine::Quaternion::Euler(0, 0, angle);
            // A quaternion and its negative are the same rotation, so the absolute dot product is
            // compared with 1. At 360 degrees the half-angle form gives w = -1 where an unrotated
            // transform has w = 1.
            EXPECT_NEAR(std::fabs(Engine::Quaternion::Dot(q, expected)), 1.0f, 1e-5f) << angle;
            // Passing true includes inactive objects, so the glow child's order is checked too.
            for (auto& r : copies[i]->GetComponentsInChildren<Engine::Renderer>(true))
                EXPECT_EQ(r->sortingOrder, c.order) << r->gameObject()->name();
        }
        EXPECT_EQ(templ->GetComponent<Engine::Renderer>()->sortingOrder, 0) << "the template";
    }
}

TEST_F(UIParticleEffects, DurationIsTheLongestRunOrMinusOneForALoop) {
    auto creator = Ui("holder", canvasGo.get())->AddComponent<Kiv::UIEffectCreator>();
    // -1 covers both a missing template and a looping one; a template without particle systems
    // gives 0 instead, as checked further down.
    EXPECT_EQ(creator->GetEffectDuration(), -1) << "no template";
    auto fx = Effect();
    creator->effectAsset = fx;
    // 2 + 1 + 0.5 from the template's own system; the glow child has no particle system to add.
    EXPECT_FLOAT_EQ(creator->GetEffectDuration(), 3.5f);
    auto longer = GameObject::Create("longer");
    longer->transform()->SetParent(fx->transform(), false);
    auto longerPs = longer->AddComponent<Engine::ParticleSystem>();
    // This system runs 3 + 1 = 4 s with no delay set. The result is the larger of 3.5 and 4, not
    // their sum.
    longerPs->duration = 3;
    longerPs->loop = false;
    longerPs->startLifetime = Engine::ParticleSystem::MinMaxCurve::Constant(1);
    EXPECT_FLOAT_EQ(creator->GetEffectDuration(), 4.0f);
    longer->SetActive(false);
    EXPECT_FLOAT_EQ(creator->GetEffectDuration(), 3.5f) << "inactive systems do not count";
    // A loop outranks the finite sum of 3.5 s that the same settings would otherwise give.
    creator->effectAsset = Effect(true);
    EXPECT_EQ(creator->GetEffectDuration(), -1);
    creator->effectAsset = GameObject::Create("empty");
    EXPECT_EQ(creator->GetEffectDuration(), 0);
    // The run's settings as an effect template carries them.
    auto templ = Engine::Template::Parse(R"({"name":"burst","components":[
        {"type":"Engine.ParticleSystem","fields":{
            "duration":1.5,"loop":false,"startLifetime":0.75,"startDelay":0.25}}]})");
    ASSERT_NE(templ, nullptr);
    creator->effectAsset = Engine::Instantiate(*templ);
    // 1.5 + 0.75 + 0.25, read from parsed fields rather than set in code.
    EXPECT_FLOAT_EQ(creator->GetEffectDuration(), 2.5f);
}

TEST_F(UIParticleEffects, TimedRemovalTakesTheCopiesAfterTheirRun) {
    struct Case {
        bool loop;
        float removeTime;
        double removedAt;  // seconds; negative: stays
    };
    // A removeTime of -1 falls back on the effect's own run of 3.5 s. A value of 1 cuts that run
    // short at 1 s. With a loop the fallback yields no end, so the copy stays.
    for (const Case& c : {Case{false, -1, 3.5}, Case{false, 1, 1}, Case{true, -1, -1}}) {
        auto holder = Ui("holder", canvasGo.get());
        // The effect and the removal settings must be in place before the creator wakes, since
        // waking both spawns the copies and starts the timing.
        holder->SetActive(false);
        auto creator = holder->AddComponent<Kiv::UIEffectCreator>();
        creator->effectAsset = Effect(c.loop);
        creator->isAutoRemove = true;
        creator->removeTime = c.removeTime;
        holder->SetActive(true);  // Awake spawns
        auto copy = creator->GetEffectGameObject();
        ASSERT_NE(copy, nullptr);
        if (c.removedAt > 0) {
            // Stops one frame short of the limit, then takes the last frame alone, which pins the
            // removal to a single step: 13 + 1 frames for 3.5 s, 3 + 1 for 1 s.
            Run(c.removedAt - 0.25);
            EXPECT_FALSE(copy->IsDestroyed()) << c.removeTime;
            Run(0.25);
            EXPECT_TRUE(copy->IsDestroyed()) << c.removeTime;
            EXPECT_TRUE(creator->effectObjects.empty());
        } else {
            // 5 s is well past the 3.5 s that the same effect would take without the loop.
            Run(5);
            EXPECT_FALSE(copy->IsDestroyed()) << "a looping effect has no end";
        }
        // The creator has switched itself off in both outcomes: after removing its copies, and
        // when there is nothing to wait for.
        EXPECT_FALSE(creator->enabled());
        Engine::Destroy(holder);
        // A step of zero length gives the deferred Destroy a frame to take effect without moving
        // time on for the next case.
        engine.Step(0);
    }
}

TEST_F(UIParticleEffects, FadeScalesEachRenderersFirstSeenTintAlongTheCurve) {
    auto holder = Ui("holder", canvasGo.get());
    holder->SetActive(false);
    auto creator = holder->AddComponent<Kiv::UIEffectCreator>();
    auto templ = Effect();
    creator->effectAsset = templ;
    creator->count = 2;
    creator->fadeIn = true;
    // The curve is a straight line, value = t / 2, so the factor reaches 1 after 2 s.
    creator->showCurve = Engine::AnimationCurve::Linear(0, 0, 2, 1);
    holder->SetActive(true);
    // Reads the alpha from the renderer's own materials. An empty child name means the copy
    // itself, otherwise the named child is looked up below it.
    auto alphaOf = [&](size_t copy, const char* child) {
        auto go = creator->effectObjects[copy];
        auto* target =
            std::string(child).empty() ? go.get() : go->transform()->Find(child)->gameObject();
        return target->GetComponent<Engine::Renderer>()->materials()[0]->GetColor("_TintColor")[3];
    };
    // Evaluated at 0, 0.5, 1, 1.5, 2 s: factors 0, 0.25, 0.5, 0.75, 1.
    const float factors[] = {0, 0.25f, 0.5f, 0.75f, 1};
    // The first frame evaluates the curve at 0 although it lasts 0.5 s, hence five steps for 0 to
    // 2 s. It also sets the alpha to 0, so the next value has to come from the remembered 0.8 (0.8
    // * 0.25 = 0.2); scaling the current alpha would stay at 0 for good.
    for (float f : factors) {
        engine.Step(0.5);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(alphaOf(i, ""), 0.8f * f);
            EXPECT_FLOAT_EQ(alphaOf(i, "glow"), 0.8f * f) << "the inactive child too";
        }
    }
    // The remembered alphas are keyed by object name. Two copies with two renderers each therefore
    // share two entries, and equally named renderers share one starting alpha.
    EXPECT_EQ(creator->materialAlpha.size(), 2u);
    EXPECT_FLOAT_EQ(creator->materialAlpha.at("fx(Clone)"), 0.8f);
    EXPECT_FLOAT_EQ(creator->materialAlpha.at("glow"), 0.8f);
    // The fifth frame has evaluated the curve at its end but leaves the creator on; it takes the
    // following frame to switch it off.
    EXPECT_TRUE(creator->enabled());
    engine.Step(0.5);
    EXPECT_FALSE(creator->enabled()) << "the fade is over after 2 s";
    // Colour channels stay; the template's material is untouched.
    auto tint =
        creator->effectObjects[0]->GetComponent<Engine::Renderer>()->materials()[0]->GetColor(
            "_TintColor");
    EXPECT_FLOAT_EQ(tint[1], 0.5f);
    EXPECT_FLOAT_EQ(
        templ->GetComponent<Engine::Renderer>()->sharedMaterial()->GetColor("_TintColor")[3], 0.8f);
}

// Content names the effect by asset path (a stored template) and writes the fade curve: the
// copies come from the template, fade along the curve and go after the template's run.
TEST_F(UIParticleEffects, ContentTemplatesSpawnFadeAndTimeTheirCopies) {
    auto tinted = std::make_shared<Engine::Material>();
    tinted->SetColor("_TintColor", {1, 1, 1, 0.8f});
    std::map<std::string, std::shared_ptr<Engine::Object>> stored{{"Mat/tint.mat", tinted}};
    // Captures the map by reference, so the effect template stored below is found when the
    // holder's template is parsed. That fixes the order: the effect must be stored before the
    // holder is parsed.
    auto resolve = [&](std::string_view path, std::string_view) {
        auto it = stored.find(std::string(path));
        return it == stored.end() ? nullptr : it->second;
    };
    // The inactive child's looping system does not count: one run is 1.5 + 0.75 + 0.25 s.
    stored["Fx/burst.prefab"] = Engine::Template::Parse(R"({"name": "burst", "components": [
        {"type": "Engine.ParticleSystem", "fields": {
            "duration": 1.5, "loop": false, "startLifetime": 0.75, "startDelay": 0.25}},
        {"type": "Engine.ParticleSystemRenderer", "fields": {
            "sharedMaterials": [{"asset": "Mat/tint.mat", "type": "Engine.Material"}]}}],
        "children": [{"name": "off", "active": false, "components": [
            {"type": "Engine.ParticleSystem", "fields": {"duration": 9, "loop": true}}]}]})",
                                                        resolve);
    ASSERT_NE(stored["Fx/burst.prefab"], nullptr);
    auto holderTemplate = Engine::Template::Parse(R"({"name": "holder", "transform": {"rect": {}},
        "components": [{"type": "Kiv.UIEffectCreator", "fields": {
            "count": 2, "effectAsset": {"asset": "Fx/burst.prefab", "type": "Engine.Template"},
            "fadeIn": true, "showCurve": [[0, 0, 0.5, 0.5], [2, 1, 0.5, 0.5]],
            "isAutoRemove": true}}]})",
                                                  resolve);
    ASSERT_NE(holderTemplate, nullptr);
    // The creator wakes here with its fields already filled in, so the copies exist as soon as
    // Instantiate returns.
    auto holder = Engine::Instantiate(*holderTemplate, canvasGo->transform());
    auto creator = holder->GetComponent<Kiv::UIEffectCreator>();
    ASSERT_TRUE(creator->enabled());
    ASSERT_EQ(creator->effectObjects.size(), 2u);
    EXPECT_EQ(creator->effectObjects[1]->name(), "burst(Clone)");
    // Had the inactive looping child counted, this would be -1 and the timed removal below would
    // not happen.
    EXPECT_FLOAT_EQ(creator->GetEffectDuration(), 2.5f);
    auto copy = creator->effectObjects[0];
    auto alpha = [&] {
        return copy->GetComponent<Engine::Renderer>()->materials()[0]->GetColor("_TintColor")[3];
    };
    // This first frame evaluates the curve at 0. The second evaluates it at 0.5 s, a quarter of
    // the way up, which gives 0.8 * 0.25 = 0.2.
    engine.Step(0.5);
    engine.Step(0.5);  // evaluated at 0.5 s
    EXPECT_FLOAT_EQ(alpha(), 0.8f * 0.25f);
    // These two frames bring the total to 2 s, still half a second short of the run.
    engine.Step(0.5);
    engine.Step(0.5);
    EXPECT_FALSE(copy->IsDestroyed());
    // The fifth frame reaches 2.5 s, and the copies go in it. Multiples of 0.5 are exact in
    // floating point, so the limit is met without rounding error.
    engine.Step(0.5);
    EXPECT_TRUE(copy->IsDestroyed());
    EXPECT_TRUE(creator->effectObjects.empty());
}

TEST_F(UIParticleEffects, MissingTemplateIsLoggedAndSwitchesTheCreatorOff) {
    auto holder = Ui("holder", canvasGo.get());
    // The holder is active, so the creator wakes inside AddComponent and finds no effect; no step
    // is needed before the checks.
    auto creator = holder->AddComponent<Kiv::UIEffectCreator>();
    EXPECT_FALSE(creator->enabled());
    EXPECT_GT(
        log->Count(Kiv::LogLevel::Info, "Effect is missing, target object is holder - Canvas"), 0);
    EXPECT_TRUE(creator->effectObjects.empty());
}

TEST_F(UIParticleEffects, NestedCanvasSortsByItsParentCanvasPlusItsOwnOrder) {
    canvas->set_sortingOrder(5);
    auto panel = Ui("panel", canvasGo.get());
    auto own = panel->AddComponent<Engine::Canvas>();
    // The nested canvas carries its own order before the layer component is added, so that 2 is
    // what the layer takes as the base.
    own->set_sortingOrder(2);
    auto layer = panel->AddComponent<Kiv::UIEffectLayerUpdate>();
    layer->isUpdate = true;
    engine.Step(0.1);
    EXPECT_TRUE(own->overrideSorting());
    // 5 from the parent canvas plus its own 2.
    EXPECT_EQ(own->sortingOrder(), 7);
    ASSERT_EQ(layer->canvasList.size(), 2u);
    // The canvas's own order is kept apart from the result; adding the parent's 5 to the written 7
    // again would make the order climb.
    EXPECT_EQ(layer->mySort, 2);
}

TEST_F(UIParticleEffects, ScaleFollowsTheSourceAboveIt) {
    using VT = Kiv::UIEffectScale::ValueType;
    using ST = Kiv::UIEffectScaleParent::ScaleType;
    struct Case {
        ST source;
        VT value;
        bool children;
        Vector3 self, child;
    };
    // The source object is scaled (3, 1, 1) and its design scale is 2, while the child starts at
    // 0.5. Radio multiplies the child: 0.5 * 2 = 1, or 0.5 * 3 = 1.5 on x for Parent. Value
    // overwrites the child with 2. Without childHasScale the child keeps 0.5, and None leaves both
    // alone.
    const Case cases[] = {
        {ST::Design, VT::Radio, true, {2, 2, 2}, {1, 1, 1}},
        {ST::Design, VT::Radio, false, {2, 2, 2}, {0.5f, 0.5f, 0.5f}},
        {ST::Design, VT::Value, true, {2, 2, 2}, {2, 2, 2}},
        {ST::Parent, VT::Radio, true, {3, 1, 1}, {1.5f, 0.5f, 0.5f}},
        {ST::None, VT::Radio, true, {1, 1, 1}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        auto top = Ui("top", canvasGo.get());
        top->transform()->set_localScale({3, 1, 1});
        auto source = top->AddComponent<Kiv::UIEffectScaleParent>();
        source->_scaleType = c.source;
        source->designScale = {2, 2, 2};
        auto mid = Ui("mid", top.get());  // the source is found above the parent
        auto fx = Ui("fx", mid.get());
        auto child = Ui("child", fx.get());
        child->transform()->set_localScale({0.5f, 0.5f, 0.5f});
        // The child's scale and the two settings have to be there before the component wakes.
        fx->SetActive(false);
        auto scale = fx->AddComponent<Kiv::UIEffectScale>();
        scale->_valueType = c.value;
        scale->childHasScale = c.children;
        fx->SetActive(true);
        engine.Step(0.1);
        EXPECT_EQ(fx->transform()->localScale(), c.self) << int(c.source) << int(c.value);
        EXPECT_EQ(child->transform()->localScale(), c.child) << int(c.source) << int(c.value);
        // Removed at once, so that no tree from this case is left under the canvas for the next
        // one.
        Engine::DestroyImmediate(top);
    }
    EXPECT_GT(log->Count(Kiv::LogLevel::Warning, "None ScaleType？ Please Remove Component"), 0);

    // Only the parent is asked with findOnlyParent; without a source nothing changes.
    auto top = Ui("top", canvasGo.get());
    // The source sits two levels above fx. With findOnlyParent just mid is asked, which has none,
    // so the search ends without a result.
    top->AddComponent<Kiv::UIEffectScaleParent>()->_scaleType = ST::Design;
    auto fx = Ui("fx", Ui("mid", top.get()).get());
    fx->SetActive(false);
    fx->AddComponent<Kiv::UIEffectScale>()->findOnlyParent = true;
    fx->SetActive(true);
    engine.Step(0.1);
    EXPECT_EQ(fx->transform()->localScale(), Vector3::one());
    EXPECT_GT(log->Count(Kiv::LogLevel::Info, "Parent None UIEffectScaleParent? fx - Canvas"), 0);
    // An object without a parent gets a message of its own. The text ends with the object and the
    // top of its hierarchy, which are the same here.
    GameObject::Create("lone")->AddComponent<Kiv::UIEffectScale>();
    engine.Step(0.1);
    EXPECT_GT(log->Count(Kiv::LogLevel::Info,
                         "Parent None UIEffectScaleParent None Parent? ? lone - lone"),
              0);
}

TEST_F(UIParticleEffects, MaskClipsToTheMaskRectAndFollowsTheScrollView) {
    // A scroll view 200 x 200 whose content holds a masked cell with an effect in it.
    auto view = Ui("view", canvasGo.get());
    auto* viewRt = RectTransform::Of(view.get());
    viewRt->set_sizeDelta({200, 200});
    auto content = Ui("content", view.get());
    auto* contentRt = RectTransform::Of(content.get());
    // Anchors and pivot hold the content to the top edge of the view. It is 600 high in a view of
    // 200, which leaves 400 units to scroll.
    contentRt->set_anchorMin({0, 1});
    contentRt->set_anchorMax({1, 1});
    contentRt->set_pivot({0.5f, 1});
    contentRt->set_sizeDelta({0, 600});
    auto scroll = view->AddComponent<Engine::ScrollRect>();
    scroll->content = Engine::WeakRef<RectTransform>(contentRt);
    scroll->horizontal = false;
    // Clamped stops the content at its ends with no elastic overshoot, so one step after a jump
    // the position is settled.
    scroll->movementType = Engine::ScrollRect::MovementType::Clamped;
    auto cell = Ui("cell", content.get());
    auto* cellRt = RectTransform::Of(cell.get());
    cellRt->set_sizeDelta({100, 50});
    // RectMask2D serves as the enclosing mask here; the next test uses Mask for the same role.
    cell->AddComponent<Engine::RectMask2D>();
    auto shared = std::make_shared<Engine::Material>();
    auto fx = Ui("fx", cell.get());
    fx->SetActive(false);
    fx->AddComponent<Engine::MeshRenderer>()->set_sharedMaterial(shared);
    auto mask = fx->AddComponent<Kiv::UIEffectMask>();
    fx->SetActive(true);
    engine.Step(0.1);

    // Compares the clip with where the cell is now, since the corners are read anew on each call.
    // Corner 0 is the bottom left and corner 2 the top right, so the vector holds min x, min y,
    // max x, max y.
    auto expectClip = [&](const char* when) {
        auto c = cellRt->GetWorldCorners();
        auto clip = shared->GetVector("_ClipRect");
        EXPECT_FLOAT_EQ(clip.x, c[0].x) << when;
        EXPECT_FLOAT_EQ(clip.y, c[0].y) << when;
        EXPECT_FLOAT_EQ(clip.z, c[2].x) << when;
        EXPECT_FLOAT_EQ(clip.w, c[2].y) << when;
        EXPECT_EQ(shared->GetFloat("_UseClipRect"), 1) << when;
    };
    expectClip("at start");
    // A mesh renderer's shared material is written directly, unlike a particle renderer's, which
    // gets an instance in the next test.
    EXPECT_EQ(mask->mt, shared) << "the shared material itself";
    // The component is already off, so the later update must come from its scroll listener and not
    // from a per-frame method.
    EXPECT_FALSE(mask->enabled());
    const float before = shared->GetVector("_ClipRect").y;
    // 0 is the bottom end, so the content moves up by as much as 400 units and takes the cell with
    // it.
    scroll->set_verticalNormalizedPosition(0);
    engine.Step(0.1);
    EXPECT_GT(shared->GetVector("_ClipRect").y, before + 100) << "the cell scrolled up";
    expectClip("after the scroll");

    // The mask's listener goes with it.
    Engine::DestroyImmediate(mask);
    const auto frozen = shared->GetVector("_ClipRect");
    // Going back to the top would move the rectangle again if the listener were still attached.
    scroll->set_verticalNormalizedPosition(1);
    engine.Step(0.1);
    EXPECT_EQ(shared->GetVector("_ClipRect"), frozen);
}

TEST_F(UIParticleEffects, MaskWithoutScrollViewClipsOnceAndWithoutMaskTurnsTheClipOff) {
    auto masked = Ui("masked", canvasGo.get());
    masked->AddComponent<Engine::Mask>();
    RectTransform::Of(masked.get())->set_sizeDelta({40, 20});
    auto plain = Ui("plain", canvasGo.get());
    auto inMask = Ui("a", masked.get());
    auto unmasked = Ui("b", plain.get());
    auto bare = Ui("c", plain.get());
    auto withMask = Ui("d", plain.get());
    auto material = std::make_shared<Engine::Material>();
    // The object named c is left out on purpose: it is the case without a renderer.
    for (auto* go : {inMask.get(), unmasked.get(), withMask.get()}) {
        go->SetActive(false);
        go->AddComponent<Engine::ParticleSystemRenderer>()->set_sharedMaterial(material);
    }
    // Active before the mask component is added, so the clip is set within AddComponent and can be
    // checked without a step.
    inMask->SetActive(true);
    auto m = inMask->AddComponent<Kiv::UIEffectMask>();
    ASSERT_NE(m->mt, nullptr);
    EXPECT_NE(m->mt, material) << "a particle renderer's own instance";
    // The 40 x 20 mask is centred at (640, 360): 640 - 20, 360 - 10, 640 + 20, 360 + 10.
    EXPECT_EQ(m->mt->GetVector("_ClipRect"), Engine::Vector4(620, 350, 660, 370));
    EXPECT_EQ(m->mt->GetFloat("_UseClipRect"), 1);

    // The manager gives every renderer below it, inactive ones included, one mask.
    withMask->SetActive(true);
    // Given a mask beforehand, to show that the manager does not add a second one.
    withMask->AddComponent<Kiv::UIEffectMask>();
    auto manager = plain->AddComponent<Kiv::UIEffectMaskManager>();
    engine.Step(0.1);
    EXPECT_FALSE(manager->enabled());
    EXPECT_EQ(withMask->GetComponents<Kiv::UIEffectMask>().size(), 1u);
    ASSERT_EQ(unmasked->GetComponents<Kiv::UIEffectMask>().size(), 1u);
    EXPECT_TRUE(bare->GetComponents<Kiv::UIEffectMask>().empty()) << "no renderer";
    // The mask that the manager added to an inactive object does its work when the object is
    // switched on.
    unmasked->SetActive(true);
    auto* ps = unmasked->GetComponent<Engine::ParticleSystemRenderer>().get();
    // The property must exist before its 0 means anything: the material started without it, so its
    // presence proves that the clip was switched off by a write.
    EXPECT_TRUE(ps->material()->HasProperty("_UseClipRect")) << "no mask above: clip off";
    EXPECT_EQ(ps->material()->GetFloat("_UseClipRect"), 0);

    bare->AddComponent<Kiv::UIEffectMask>();
    EXPECT_GT(log->Count(Kiv::LogLevel::Info, "Canvas 当前没有Material？c"), 0);
}

TEST_F(UIParticleEffects, EmittersSpreadOnlyOnLargerRelativelyTallerScreens) {
    struct Case {
        int w, h;
        float fx, fy;
    };
    // The first screen is 2048 / 1280 = 1.6 times wider and 1536 / 720 = 2.13 times taller than
    // 1280 x 720. The square roots, about 1.26 and 1.46, move the emitter from (100, 50) to about
    // (126, 73). 1920 x 1080 is larger but has the same shape, and 2340 x 1080 is relatively
    // wider, so both stay at 1.
    const Case cases[] = {{2048, 1536, std::sqrt(1.6f), std::sqrt(1536.0f / 720.0f)},
                          {1920, 1080, 1, 1},
                          {1280, 720, 1, 1},
                          {2340, 1080, 1, 1}};
    for (const Case& c : cases) {
        // The resolution has to be set before the component wakes and works out its factors.
        Engine::Screen::SetResolution(c.w, c.h);
        auto root = Ui("root", canvasGo.get());
        root->SetActive(false);
        auto emitter = GameObject::Create("sparks");
        emitter->transform()->SetParent(root->transform(), false);
        emitter->AddComponent<Engine::ParticleSystem>();
        emitter->transform()->set_localPosition({100, 50, 7});
        emitter->SetActive(false);  // recorded while inactive
        auto spread = root->AddComponent<Kiv::UIParticlePosition>();
        root->SetActive(true);
        engine.Step(0.1);
        ASSERT_EQ(spread->positionDatas.size(), 1u);
        const Vector3 p = emitter->transform()->localPosition();
        EXPECT_FLOAT_EQ(p.x, 100 * c.fx) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(p.y, 50 * c.fy) << c.w << "x" << c.h;
        // Depth is left alone; the spread acts on x and y.
        EXPECT_EQ(p.z, 7);
        // A second frame must not multiply again, which would take x from about 126 to 160.
        engine.Step(0.1);
        EXPECT_FLOAT_EQ(emitter->transform()->localPosition().x, 100 * c.fx) << "once";
        Engine::DestroyImmediate(root);
    }
}

}  // namespace
