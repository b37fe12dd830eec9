// The textured strip: sections laid through the start, the transit points and the end, each one
// facing the camera and tiled by its length; the scroll, flipbook, blink and hold on the engine
// clock; anchors followed every frame; and the laser body's tiling by the beam's length.
#include <cmath>

#include "ProjectileFixture.h"

#include "effects/LaserBodyAnimation.h"
#include "effects/ProjectileLaser.h"
#include "effects/ProjectileUVAnimation.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

namespace {

using namespace Kiv::B3::Base;
using KivTest::ProjectileCatalogue;
using KivTest::ProjectileFixture;

// AddAssets registers these prefabs, each with just the fields its tests depend on. ExpectSpan has
// the length and width of kStrip built into its numbers, so it fits strips made from that prefab
// only.
constexpr const char* kStrip = "Assets/Effects/strip.prefab";
constexpr const char* kStripFlat = "Assets/Effects/strip_flat.prefab";
constexpr const char* kStripHeld = "Assets/Effects/strip_held.prefab";
constexpr const char* kStripBlink = "Assets/Effects/strip_blink.prefab";
constexpr const char* kBodyTiled = "Assets/Effects/laserbody_tiled.prefab";
constexpr const char* kLaserTiled = "Assets/Effects/laser_tiled.prefab";
constexpr const char* kLaserStill = "Assets/Effects/laser_still.prefab";
constexpr const char* kBodyStill = "Assets/Effects/laserbody_still.prefab";

bool Near(const Engine::Vector3& a, const Engine::Vector3& b, float eps = 1e-4f) {
    return Engine::Vector3::Distance(a, b) < eps;
}
bool Near(const Engine::Vector2& a, const Engine::Vector2& b) {
    return Engine::Vector2::Distance(a, b) < 1e-4f;
}

// The search includes inactive children, and the result is null when there is no renderer. The
// pointer is borrowed from the renderer, so it must not be kept past the section's life.
Engine::Material* MaterialOf(Engine::GameObject& go) {
    auto r = go.GetComponentInChildren<Engine::Renderer>(true);
    return r ? r->material().get() : nullptr;
}

struct ProjectileStripTest : ProjectileFixture {
    void AddAssets(KivPack::BuildSet& set) override {
        // The base class adds its own assets first; the prefabs below refer to its material and to
        // its laser head.
        ProjectileFixture::AddAssets(set);
        auto add = [&set](const char* path, const std::string& json) {
            set.AddAsset(path, "Engine.GameObject", json, "assets/effects_assetbundle");
        };
        // One child with a renderer, shared by the strip and laser body prefabs. All of them name
        // the same material asset, so the tests read each section's material through its own
        // renderer.
        const std::string section =
            std::string(R"({"name": "section", "components": [{"type": "Engine.Renderer",
                "fields": {"sharedMaterials": [{"asset": ")") +
            KivTest::EffectCatalogue::kMaterial + R"(", "type": "Engine.Material"}]}}]})";
        // The fields text is pasted between the braces of the component's JSON, so it must be a
        // plain list of pairs without braces of its own.
        auto strip = [&](const char* path, const std::string& fields) {
            add(path, R"({"name": "strip", "components": [{"type": "Kiv.B3.Base.FlyEffectInfo"},
                {"type": "Kiv.B3.Base.ProjectileUVAnimation", "fields": {)" +
                          fields + "}}], \"children\": [" + section + "]}");
        };
        strip(kStrip, R"("_sliceLength": 2, "_sliceWidth": 0.5, "_sliceSpeed": 4)");
        strip(kStripFlat, R"("_sliceLength": 0)");
        strip(kStripHeld, R"("_holdTime": 0.5)");
        strip(kStripBlink,
              R"("_intermittent": true, "_breakTime": 0.25, "_breakIntevalTime": 0.75)");
        auto body = [&](const char* path, const char* fields) {
            add(path, std::string(R"({"name": "body", "components": [{"type":
                "Kiv.B3.Base.LaserBodyAnimation", "fields": {)") +
                          fields + "}}], \"children\": [" + section + "]}");
        };
        body(kBodyTiled, R"("_laserStep": 2, "_laserSpeed": 1)");
        body(kBodyStill, R"("_laserStep": 0)");
        // Only the head and body templates are set. The tiling test needs nothing but the body, so
        // this laser has no hit template.
        auto laser = [&](const char* path, const char* bodyPath) {
            add(path, R"({"name": "visual", "components": [{"type": "Kiv.B3.Base.FlyEffectInfo"},
                {"type": "Kiv.B3.Base.ProjectileLaser", "fields": {"_laserHeadPrefab": )" +
                          ProjectileCatalogue::Ref(ProjectileCatalogue::kHead) +
                          R"(, "_laserBodyPrefab": )" + ProjectileCatalogue::Ref(bodyPath) +
                          "}}]}");
        };
        laser(kLaserTiled, kBodyTiled);
        laser(kLaserStill, kBodyStill);
    }

    ProjectileUVAnimation* Strip(KivTest::TestFlyEffect& e) {
        return ProjectileOf<ProjectileUVAnimation>(e);
    }
    // Every section of the strip, the source first.
    static std::vector<Engine::GameObject*> Sections(ProjectileUVAnimation& p) {
        // The order follows the path: section i runs from point i to point i + 1, counting the
        // start as point 0. The raw pointers hold only until the strip is rebuilt.
        std::vector<Engine::GameObject*> all{p.cloneSource()};
        for (const auto& s : p.cloneSections()) all.push_back(s.get());
        return all;
    }
    // A section from a to b: at the midpoint, long as the span, along it, facing the camera.
    void ExpectSpan(Engine::GameObject& s, const Engine::Vector3& a, const Engine::Vector3& b) {
        // A camera must have been made with MainCamera before this is called, since its position
        // is read below without a check.
        const Engine::Vector3 v = b - a, mid = (a + b) * 0.5f;
        Engine::Transform* t = s.transform();
        EXPECT_TRUE(Near(t->position(), mid));
        // The length goes on the x axis and 0.5 is the slice width set in kStrip, here on z.
        EXPECT_TRUE(Near(t->localScale(), {v.magnitude(), 1, 0.5f}));
        // The section may point either way along the span, so only the size of the dot product
        // counts.
        EXPECT_NEAR(std::abs(Engine::Vector3::Dot(t->right(), v.normalized())), 1, 1e-4);
        const Engine::Vector3 eye = camera->transform()->position() - mid;
        // Its face turns to the camera as far as its length allows.
        const Engine::Vector3 seen =
            (eye - v.normalized() * Engine::Vector3::Dot(eye, v.normalized()));
        // For the span from (0, 0, 0) to (4, 0, 0) and a camera at (2, 10, -4), eye is (0, 10,
        // -4). It has no part along x, so up is about (0, 0.93, -0.37).
        EXPECT_TRUE(Near(t->up(), seen.normalized()));
        // One tile covers the slice length of 2 units, so a span of 4 units repeats the texture
        // twice.
        EXPECT_TRUE(Near(MaterialOf(s)->GetTextureScale("_MainTex"), {v.magnitude() / 2, 1}));
    }
};

TEST_F(ProjectileStripTest, SectionsAreRebuiltWhenTheTransitCountChangesAndMovedWhenPointsMove) {
    MainCamera({2, 10, -4});
    const Engine::Vector3 start{0, 0, 0}, end{4, 0, 0};
    auto effect = Fly(600, kStrip, start, end);
    auto* p = Strip(*effect);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->cloneSource(), nullptr);
    // Laid out by the effect's aim, before the strip's first frame.
    EXPECT_TRUE(p->cloneSections().empty());
    ExpectSpan(*p->cloneSource(), start, end);

    const Engine::Vector3 t0{2, 0, 2}, t1{3, 1, 3};
    // An order of -1 appends the point, and true lays the strip again within the call, which is
    // why the sections can be checked without a step.
    p->AddTransitPos(t1, -1, true);
    ASSERT_EQ(p->cloneSections().size(), 1u);
    auto firstCopy = p->cloneSections()[0];
    EXPECT_EQ(firstCopy->transform()->parent(), effect->visual()->transform());
    ExpectSpan(*p->cloneSource(), start, t1);
    ExpectSpan(*firstCopy, t1, end);

    // Inserted before the first point: three sections, rebuilt.
    p->AddTransitPos(t0, 0, true);
    // With n transit points there are n + 1 sections: the source, which is kept, and n copies. Two
    // points therefore give three sections.
    auto all = Sections(*p);
    ASSERT_EQ(all.size(), 3u);
    ExpectSpan(*all[0], start, t0);
    ExpectSpan(*all[1], t0, t1);
    ExpectSpan(*all[2], t1, end);
    // A change in the number of points makes new copies instead of reusing the old ones. The step
    // lets a removal queued for the end of the frame take effect.
    Step();
    EXPECT_FALSE(Alive(firstCopy));

    // Moving a point re-places the same sections.
    const Engine::Vector3 moved{2, 2, 1};
    auto copies = p->cloneSections();
    p->UpdateTransitPos(moved, 0, true);
    // The same pointers come back, so a caller may hold on to the copies as long as the number of
    // points does not change.
    EXPECT_EQ(p->cloneSections(), copies);
    ExpectSpan(*p->cloneSource(), start, moved);
    ExpectSpan(*copies[0], moved, t1);
    // Without the link update nothing moves until the strip is laid again.
    p->UpdateTransitPos(t0, 0, false);
    ExpectSpan(*p->cloneSource(), start, moved);
    // The end is the same as before; the call matters because it lays the strip again and so picks
    // up the point stored without the link update.
    p->SetEndPosition(end);
    ExpectSpan(*p->cloneSource(), start, t0);
    // An order out of range moves nothing.
    p->UpdateTransitPos({9, 9, 9}, 5, true);
    EXPECT_EQ(p->transitPos(), (std::vector<Engine::Vector3>{t0, t1}));

    p->RemoveTransitPos(0, true);
    ASSERT_EQ(p->cloneSections().size(), 1u);
    ExpectSpan(*p->cloneSource(), start, t1);
    ExpectSpan(*p->cloneSections()[0], t1, end);
    copies = p->cloneSections();
    // With no points left the source alone spans start to end again, and the copy saved above is
    // gone after the next step.
    p->RemoveAllTransitPos(true);
    EXPECT_TRUE(p->cloneSections().empty());
    ExpectSpan(*p->cloneSource(), start, end);
    Step();
    EXPECT_FALSE(Alive(copies[0]));
    effect->Destroy();
}

TEST_F(ProjectileStripTest, ASectionOfNoLengthOrSeenEndOnKeepsItsTurn) {
    MainCamera({0, 0, -10});
    struct Case {
        const char* name;
        Engine::Vector3 from, to;
    };
    // Both cases leave no direction to turn by. The first span is zero long. In the second the
    // camera at (0, 0, -10) lies on the line of the span, so nothing is left of its direction once
    // the part along the span is taken out.
    const Case cases[] = {{"no length", {1, 0, 1}, {1, 0, 1}}, {"end-on", {0, 0, 0}, {0, 0, 4}}};
    int id = 610;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto effect = Fly(++id, kStrip, c.from, c.to);
        Engine::Transform* t = Strip(*effect)->cloneSource()->transform();
        const Engine::Quaternion q = t->rotation();
        // Normalising a zero vector carelessly would put NaN into the rotation, and every later
        // use of the transform would inherit it. Position and length must still be right: 0 in the
        // first case, 4 in the second.
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
                    std::isfinite(q.w));
        EXPECT_TRUE(Near(t->position(), (c.from + c.to) * 0.5f));
        EXPECT_NEAR(t->localScale().x, Engine::Vector3::Distance(c.from, c.to), 1e-5);
        effect->Destroy();
    }
}

TEST_F(ProjectileStripTest, TheTextureScrollsOnTheEngineClockUnlessTilingIsOff) {
    MainCamera({2, 10, -4});
    auto tiled = Fly(620, kStrip, {0, 0, 0}, {4, 0, 0});
    auto flat = Fly(621, kStripFlat, {0, 0, 0}, {4, 0, 0});
    Strip(*tiled)->AddTransitPos({2, 0, 1}, -1, true);
    // One tile (2 units) passes at 4 units a second: the offset wraps every half second.
    Step(3);
    // The offset depends on the absolute engine time, not on the age of the strip, so all sections
    // stay in phase. Time is read after the step to get the value the strip has just used.
    const double now = Engine::Time::timeAsDouble();
    const float u = static_cast<float>(std::fmod(now, 0.5) / 0.5);
    for (Engine::GameObject* s : Sections(*Strip(*tiled)))
        EXPECT_TRUE(Near(MaterialOf(*s)->GetTextureOffset("_MainTex"), {u, 0}));
    Step();
    // One step of 1/8 s is a quarter of the half-second period, so the offset moves on by 0.25 and
    // wraps at 1.
    EXPECT_TRUE(Near(MaterialOf(*Strip(*tiled)->cloneSource())->GetTextureOffset("_MainTex"),
                     {static_cast<float>(std::fmod(now + kStep, 0.5) / 0.5), 0}));
    // With a slice length of 0 there is no tile to divide by. The test looks for missing entries,
    // not default values, to show that the material was never written to.
    Engine::Material* m = MaterialOf(*Strip(*flat)->cloneSource());
    EXPECT_EQ(m->textureScales.count("_MainTex"), 0u);
    EXPECT_EQ(m->textureOffsets.count("_MainTex"), 0u);
    tiled->Destroy();
    flat->Destroy();
}

TEST_F(ProjectileStripTest, TheFlipbookShowsEachFrameForTheFirstStepPastItsTime) {
    auto effect = Fly(630, kStrip, {0, 0, 0}, {4, 0, 0});
    auto* p = Strip(*effect);
    // The extra point gives a second section, so the loop below also proves that the copies switch
    // together with the source.
    p->AddTransitPos({2, 0, 0}, -1, true);
    for (int i = 0; i < 3; ++i)
        p->_textureList.push_back(std::make_shared<Engine::Texture2D>(1, 1));
    // 2 frames a second over 1/8 s steps: a switch every fifth step (0.625 s > 0.5 s).
    const int expected[] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0};
    // The timer starts again from zero at each switch and does not carry the extra 0.125 s over;
    // otherwise the second switch would come at frame 9, not 10. After the third texture, frame 15
    // returns to the first.
    for (int frame = 0; frame < 15; ++frame) {
        SCOPED_TRACE(frame + 1);
        Step();
        ASSERT_EQ(p->currentTexIndex(), expected[frame]);
        for (Engine::GameObject* s : Sections(*p))
            EXPECT_EQ(MaterialOf(*s)->mainTexture(), p->_textureList[expected[frame]]);
    }
    effect->Destroy();
}

TEST_F(ProjectileStripTest, TheBlinkShowsTheStripForItsBreakTimeInEachPeriod) {
    auto effect = Fly(640, kStripBlink, {0, 0, 0}, {4, 0, 0});
    auto* p = Strip(*effect);
    p->AddTransitPos({2, 0, 2}, -1, true);
    // In the hidden part of the period the sections are moved far away, not deactivated, so the
    // test tells the two states apart by position.
    const Engine::Vector3 parked(10000, 10000, 10000);
    // Visible for the first quarter second of every second of engine time.
    for (int frame = 0; frame < 20; ++frame) {
        Step();
        const double now = Engine::Time::timeAsDouble();
        SCOPED_TRACE(now);
        // The period is the break time plus the interval, 0.25 + 0.75 = 1 s, and the moment of
        // exactly 0.25 s still counts as shown. Twenty steps of 1/8 s cover two and a half
        // periods.
        const bool shown = std::fmod(now, 1.0) <= 0.25;
        auto all = Sections(*p);
        EXPECT_EQ(Near(all[0]->transform()->position(), shown ? Engine::Vector3(1, 0, 1) : parked),
                  true);
        EXPECT_EQ(Near(all[1]->transform()->position(), shown ? Engine::Vector3(3, 0, 1) : parked),
                  true);
    }
    effect->Destroy();
}

TEST_F(ProjectileStripTest, AHeldStripRemovesItselfAndANonPositiveHoldNeverDoes) {
    struct Case {
        float hold;
        int removedAfter;  // frames; 0: never
    };
    // Four steps make exactly 0.5 s and the strip must still be there; it is gone at the fifth.
    // The other two cases run the full 40 frames, or 5 s, without a removal.
    const Case cases[] = {{0.5f, 5}, {0, 0}, {-1, 0}};
    int id = 650;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hold);
        auto effect = Fly(++id, kStripHeld, {0, 0, 0}, {4, 0, 0});
        auto* p = Strip(*effect);
        // The prefab's own hold is overwritten before the first step, so one prefab serves all
        // three cases.
        p->_holdTime = c.hold;
        // The visual is kept here because the strip removes it while the effect is still running,
        // and Alive has to be asked about that same object afterwards.
        auto visual = effect->visual();
        for (int frame = 1; frame <= 40; ++frame) {
            Step();
            if (c.removedAfter && frame >= c.removedAfter) {
                EXPECT_FALSE(Alive(visual));
                break;
            }
            ASSERT_TRUE(Alive(visual)) << frame;
        }
        // The effect lets go of a visual that is already gone.
        effect->Destroy();
        Step();
    }
}

TEST_F(ProjectileStripTest, HiddenOrPooledTheStripKeepsItsObjectAndIsLaidAgainOnReuse) {
    MainCamera({2, 10, -4});
    auto effect = Fly(660, kStrip, {0, 0, 0}, {4, 0, 0});
    auto* p = Strip(*effect);
    auto visual = effect->visual();
    // Switching the visual off and on between two steps must not count as the end of the strip: it
    // stays unfinished and the source stays its child.
    visual->SetActive(false);
    visual->SetActive(true);
    Step();
    EXPECT_TRUE(Alive(visual));
    EXPECT_FALSE(p->IsFinished());
    EXPECT_EQ(p->cloneSource()->transform()->parent(), visual->transform());

    effect->Destroy();
    Step();
    auto again = Fly(661, kStrip, {0, 0, 1}, {0, 0, 5});
    // The pool hands out the same visual, so the check after it shows that the old start and end
    // are replaced by the new aim and do not leak into the second use.
    EXPECT_EQ(again->visual(), visual);
    ExpectSpan(*Strip(*again)->cloneSource(), {0, 0, 1}, {0, 0, 5});
    again->Destroy();
}

TEST_F(ProjectileStripTest, AnchorsAreFollowedEveryFrame) {
    MainCamera({2, 10, -4});
    auto effect = Fly(670, kStrip, {0, 0, 0}, {4, 0, 0});
    auto* p = Strip(*effect);
    auto a = Engine::GameObject::Create("a"), b = Engine::GameObject::Create("b"),
         via = Engine::GameObject::Create("via");
    a->transform()->set_position({-2, 0, 0});
    b->transform()->set_position({6, 0, 0});
    via->transform()->set_position({2, 0, 3});
    // The anchors are set after the aim, so until the next step the strip still lies between the
    // points given to Fly.
    p->_startObj = a;
    p->_endObj = b;
    p->_transitObj = {via};
    Step();  // the strip starts and takes its anchors
    ASSERT_EQ(p->transitPos().size(), 1u);
    ExpectSpan(*p->cloneSource(), {-2, 0, 0}, {2, 0, 3});
    ASSERT_EQ(p->cloneSections().size(), 1u);
    ExpectSpan(*p->cloneSections()[0], {2, 0, 3}, {6, 0, 0});

    // Only the anchors are moved, with no call on the strip. The next step must read them again
    // and place the existing sections.
    via->transform()->set_position({2, 0, -3});
    b->transform()->set_position({8, 0, 0});
    Step();
    ExpectSpan(*p->cloneSource(), {-2, 0, 0}, {2, 0, -3});
    ExpectSpan(*p->cloneSections()[0], {2, 0, -3}, {8, 0, 0});
    // A gone anchor is no longer followed.
    Engine::DestroyImmediate(b);
    Step();
    ExpectSpan(*p->cloneSections()[0], {2, 0, -3}, {8, 0, 0});
    effect->Destroy();
    // The strip does not own its anchors, so the test removes the two that are left; b is already
    // gone.
    for (const auto& go : {a, via}) Engine::DestroyImmediate(go);
}

TEST_F(ProjectileStripTest, TransitAnchorsFollowTheirOwnPointsPastUnsetOrGoneOnes) {
    MainCamera({2, 10, -4});
    auto effect = Fly(675, kStrip, {0, 0, 0}, {8, 0, 0});
    auto* p = Strip(*effect);
    auto v1 = Engine::GameObject::Create("v1"), v2 = Engine::GameObject::Create("v2");
    v1->transform()->set_position({2, 0, 2});
    v2->transform()->set_position({5, 0, 2});
    // An unset anchor first: it adds no point, and the live ones after it keep theirs.
    p->_transitObj = {Engine::WeakRef<Engine::GameObject>(), v1, v2};
    Step();
    // Anchors and points do not share an index here: v1 is anchor 1 but point 0, and v2 is anchor
    // 2 but point 1. Following by the anchor's index would move the wrong point.
    ASSERT_EQ(p->transitPos(), (std::vector<Engine::Vector3>{{2, 0, 2}, {5, 0, 2}}));

    v1->transform()->set_position({2, 0, -2});
    v2->transform()->set_position({5, 0, -2});
    Step();
    EXPECT_EQ(p->transitPos(), (std::vector<Engine::Vector3>{{2, 0, -2}, {5, 0, -2}}));
    auto all = Sections(*p);
    ASSERT_EQ(all.size(), 3u);
    ExpectSpan(*all[0], {0, 0, 0}, {2, 0, -2});
    ExpectSpan(*all[1], {2, 0, -2}, {5, 0, -2});
    ExpectSpan(*all[2], {5, 0, -2}, {8, 0, 0});

    // A gone anchor leaves its point where it was; the next one still moves its own.
    Engine::DestroyImmediate(v1);
    v2->transform()->set_position({5, 0, 3});
    Step();
    EXPECT_EQ(p->transitPos(), (std::vector<Engine::Vector3>{{2, 0, -2}, {5, 0, 3}}));
    ExpectSpan(*Sections(*p)[2], {5, 0, 3}, {8, 0, 0});
    effect->Destroy();
    Engine::DestroyImmediate(v2);
}

TEST_F(ProjectileStripTest, TheLaserBodyTilesByTheBeamLengthAndScrolls) {
    MainCamera({0, 10, -10});
    auto tiled = Fly(680, kLaserTiled, {0, 0, 0}, {0, 0, 5});
    auto still = Fly(681, kLaserStill, {0, 0, 0}, {0, 0, 5});
    auto* laser = ProjectileOf<ProjectileLaser>(*tiled);
    auto body = laser->bodyObject();
    ASSERT_TRUE(Alive(body));
    auto* anim = body->GetComponent<LaserBodyAnimation>().get();
    ASSERT_NE(anim, nullptr);
    // The laser hands the length of its beam to the body's animation as part of the aim, before
    // any step.
    EXPECT_FLOAT_EQ(anim->_laserLength, 5);
    Step();
    Engine::Material* m = MaterialOf(*body);
    // The step of 2 units fits into the length of 5 two and a half times. At 1 unit a second a
    // tile takes 2 s to pass, which is the period of the offset below.
    EXPECT_TRUE(Near(m->GetTextureScale("_MainTex"), {2.5f, 1}));
    const double now = Engine::Time::timeAsDouble();
    EXPECT_TRUE(
        Near(m->GetTextureOffset("_MainTex"), {static_cast<float>(std::fmod(now, 2) / 2), 0}));
    laser->SetEndPosition({0, 0, 3});
    // A new aim keeps the body, so the component pointer taken earlier still holds. The new length
    // reaches the material only with the next step, as 3 / 2 = 1.5 tiles.
    EXPECT_FLOAT_EQ(anim->_laserLength, 3);
    Step();
    EXPECT_TRUE(Near(m->GetTextureScale("_MainTex"), {1.5f, 1}));

    // A tile of no length leaves the texture alone.
    Engine::Material* s = MaterialOf(*ProjectileOf<ProjectileLaser>(*still)->bodyObject());
    // Two steps have run by now, so the missing entries mean that the animation skipped the
    // material, not that it had no chance to write.
    EXPECT_EQ(s->textureScales.count("_MainTex"), 0u);
    EXPECT_EQ(s->textureOffsets.count("_MainTex"), 0u);
    tiled->Destroy();
    still->Destroy();
}

}  // namespace
