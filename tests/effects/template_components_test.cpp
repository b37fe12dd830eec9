// Small effect components of templates: the self-destroy timer, attached copies, children
// switched on in turn, the trail fade, the sprite flipbook and the camera-facing piece.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/AssociateEffect.h"
#include "effects/AutoDestroy.h"
#include "effects/FrameAnimator.h"
#include "effects/ParticleBillboard.h"
#include "effects/PlayTimeControl.h"
#include "effects/TrailRendererFade.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The steps are exact binary fractions, so the boundary is not blurred by rounding. After five
// steps exactly 0.5 s have passed since the start and the object must still exist; the sixth step
// removes it.
TEST(AutoDestroyTest, TheObjectGoesOnceItsTimePassed) {
    Engine::Runtime engine;
    Kiv::AutoDestroy::RegisterTypes();
    auto go = GameObject::Create("spark");
    go->AddComponent<Kiv::AutoDestroy>()->_destroyTime = 0.5f;
    for (int i = 0; i < 5; ++i) engine.Step(0.125);  // started at 0.125, now 0.625
    EXPECT_FALSE(go->IsDestroyed());
    engine.Step(0.125);
    EXPECT_TRUE(go->IsDestroyed());
}

TEST(AssociateEffectTest, CopiesOfEachTemplateSitAtTheObject) {
    Engine::Runtime engine;
    Kiv::AssociateEffect::RegisterTypes();
    auto smoke = GameObject::Create("smoke");
    // The source gets a place and a turn of its own, so that the checks below can tell whether its
    // copy dropped both.
    smoke->transform()->set_position({5, 5, 5});
    smoke->transform()->set_eulerAngles({0, 45, 0});
    auto glow = GameObject::Create("glow");
    // Built from a template, as the content does: the list is set before Awake.
    auto holder = GameObject::Create("holder");
    // While the holder is inactive its list can be filled; switching it on is what makes the
    // copies. Filling the list after that would come too late.
    holder->SetActive(false);
    holder->transform()->set_position({1, 2, 3});
    auto assoc = holder->AddComponent<Kiv::AssociateEffect>();
    // Stored templates and live objects alike.
    auto halo =
        Engine::Template::Parse(R"({"name": "halo", "transform": {"position": [7, 7, 7]}})");
    ASSERT_TRUE(halo);
    // Four entries give three children: the null one is skipped and the others keep their order.
    assoc->effectObjects = {smoke, nullptr, glow, halo};
    holder->SetActive(true);
    const auto& kids = holder->transform()->children();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0]->gameObject()->name(), "smoke(Clone)");
    EXPECT_EQ(kids[1]->gameObject()->name(), "glow(Clone)");
    EXPECT_EQ(kids[2]->gameObject()->name(), "halo(Clone)");
    // The template's stored position (7, 7, 7) gives way to the holder's. The same goes for the
    // smoke object's (5, 5, 5), and its yaw of 45 is gone as well.
    ExpectNear(kids[2]->position(), {1, 2, 3});
    ExpectNear(kids[0]->position(), {1, 2, 3});
    ExpectNear(kids[0]->localEulerAngles(), {0, 0, 0});
}

TEST(PlayTimeControlTest, ChildrenComeOnAfterTheirSummedDelaysThenItFinishes) {
    Engine::Runtime engine;
    Kiv::PlayTimeControl::RegisterTypes();
    auto root = GameObject::Create("wave");
    std::vector<std::shared_ptr<GameObject>> kids;
    auto ctl = root->AddComponent<Kiv::PlayTimeControl>();
    for (int i = 0; i < 3; ++i) {
        // The kids vector holds shared pointers, so each child can still be asked whether it is
        // destroyed after it has left the scene.
        kids.push_back(GameObject::Create("ring" + std::to_string(i)));
        kids.back()->transform()->SetParent(root->transform());
        ctl->_objList.emplace_back(kids.back());
    }
    // Each delay counts from the moment the previous child came on, so the sums matter: 0, then 0
    // + 1 = 1 s, then 1 + 2 = 3 s. The row at 2.75 s would fail if the last delay were counted
    // from the start.
    ctl->_time = {0, 1, 2};
    // Battle time at each step of 0.25 s; which children are on after it.
    struct At {
        float time;
        bool on[3];
    } expected[] = {
        {0.25f, {true, false, false}}, {0.75f, {true, false, false}}, {1.0f, {true, true, false}},
        {2.75f, {true, true, false}},  {3.0f, {true, true, true}},
    };
    float t = 0;
    for (const auto& e : expected) {
        // Steps of 0.25 add up exactly in a float, so this stops on the row's time without an
        // extra step.
        while (t < e.time) {
            engine.Step(0.25);
            t += 0.25f;
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(kids[i]->activeSelf(), e.on[i]) << t << " " << i;
    }
    EXPECT_TRUE(ctl->_isFinish);

    // Destroying the control takes its children along. The step lets the destruction go through
    // before they are asked.
    ctl->Destroy();
    engine.Step(0.25);
    for (const auto& k : kids) EXPECT_TRUE(k->IsDestroyed());
    EXPECT_TRUE(ctl->_isDestroy);
}

TEST(PlayTimeControlTest, ListsOfDifferentLengthsUseThePairsBothHave) {
    Engine::Runtime engine;
    // The echo setting is shared by the whole process, so it is turned back on after the steps,
    // before the checks.
    Engine::Debug::SetConsoleEcho(false);
    auto root = GameObject::Create("wave");
    auto a = GameObject::Create("a");
    auto b = GameObject::Create("b");
    auto ctl = root->AddComponent<Kiv::PlayTimeControl>();
    ctl->_objList = {Engine::WeakRef<GameObject>(a), Engine::WeakRef<GameObject>(b)};
    ctl->_time = {0.5f};
    // One second passes, twice the single delay, so the second child had time to come on if it
    // were ever going to. Finishing does not wait for it.
    for (int i = 0; i < 4; ++i) engine.Step(0.25);
    Engine::Debug::SetConsoleEcho(true);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());  // no delay of its own: never switched on
    EXPECT_TRUE(ctl->_isFinish);
}

TEST(TrailRendererFadeTest, FadesTheStartWidthThenTakesTheEndWidth) {
    Engine::Runtime engine;
    Kiv::TrailRendererFade::RegisterTypes();
    auto go = GameObject::Create("trail");
    auto trail = go->AddComponent<Engine::TrailRenderer>();
    auto fade = go->AddComponent<Kiv::TrailRendererFade>();
    EXPECT_FALSE(fade->enabled());  // idle until played
    fade->_time = 1;
    fade->_end = 0.2f;
    fade->Play();
    EXPECT_TRUE(fade->enabled());
    // The width falls by 0.2 a step, on a line that meets 0 at one second. The 0.2 at 0.75 s is
    // still part of that fall, while the same value one step later is the end width.
    const float widths[] = {0.6f, 0.4f, 0.2f};  // at 0.25, 0.5, 0.75 s
    for (float w : widths) {
        engine.Step(0.25);
        EXPECT_NEAR(trail->startWidth, w, 1e-5f);
    }
    engine.Step(0.25);  // 0 is reached at _time, then the end width is taken
    EXPECT_NEAR(trail->startWidth, 0.2f, 1e-6f);
    EXPECT_FALSE(fade->enabled());

    // A fade of no length ends at once on the end width.
    trail->startWidth = 1;
    // The width was put back to 1 first, so the 0.2 below cannot be left over from the earlier
    // fade. Equality is exact because the end width is assigned and not worked out from a time
    // fraction.
    fade->_time = 0;
    fade->Play();
    engine.Step(0.25);
    EXPECT_EQ(trail->startWidth, 0.2f);
    EXPECT_FALSE(fade->enabled());

    // Without a trail it stays off.
    auto bare = GameObject::Create("bare")->AddComponent<Kiv::TrailRendererFade>();
    // There is no TrailRenderer on this object, so Play has nothing to fade and must not leave the
    // component enabled.
    bare->Play();
    EXPECT_FALSE(bare->enabled());
}

TEST(FrameAnimatorTest, StepsThroughItsSpritesOnTheSceneClock) {
    Engine::Runtime engine;
    Kiv::FrameAnimator::RegisterTypes();
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;
    // The sprites are empty but separate objects; the checks compare pointers, so that is enough
    // to tell them apart.
    for (int i = 0; i < 3; ++i) sprites.push_back(std::make_shared<Engine::Sprite>());
    auto go = GameObject::Create("coin");
    auto existing = go->AddComponent<Engine::SpriteRenderer>();
    auto anim = go->AddComponent<Kiv::FrameAnimator>();
    anim->sprites = sprites;
    anim->framePerSecond = 4;
    // Four frames a second make each step of 0.25 s one frame. Sprite 0 belongs to time 0, so the
    // first step already shows sprite 1, and the index wraps to 0 after 2.
    const int expected[] = {1, 2, 0, 1, 2};  // at 0.25 s, 0.5, ...
    for (int frame : expected) {
        engine.Step(0.25);
        EXPECT_EQ(existing->sprite, sprites[frame]) << frame;
    }
    EXPECT_EQ(go->GetComponents<Engine::SpriteRenderer>().size(), 1u);  // its own one reused

    // Without sprites nothing is shown and nothing fails.
    auto empty = GameObject::Create("blank")->AddComponent<Kiv::FrameAnimator>();
    empty->framePerSecond = 4;
    engine.Step(0.25);
    // Nobody added a renderer to this object, so the one found here was supplied by the animator.
    // It exists even though there is no sprite to put in it.
    auto renderer = empty->spriteRenderer.get();
    ASSERT_TRUE(renderer);
    EXPECT_FALSE(renderer->sprite);
}

TEST(ParticleBillboardTest, EachModeTurnsThePieceByTheMainCamera) {
    Engine::Runtime engine;
    Kiv::ParticleBillboard::RegisterTypes();
    auto camGo = GameObject::Create("Cam");
    // The tag is what makes this the main camera that the pieces turn by.
    camGo->set_tag("MainCamera");
    camGo->AddComponent<Engine::Camera>();
    camGo->transform()->set_position({0, 10, -10});
    camGo->transform()->set_eulerAngles({30, 20, 0});
    using Mode = Kiv::ParticleBillboard::RenderMode;
    struct Case {
        Mode mode;
        Vector3 euler;
    } cases[] = {
        {Mode::Billboard, {30, 20, 0}},
        {Mode::HorizontalBillboard, {90, 0, 0}},
        {Mode::VerticalBillboard, {5, 30, 0}},  // offset (5, 10, 0) on the camera's yaw
    };
    for (const auto& c : cases) {
        auto go = GameObject::Create("piece");
        auto bb = go->AddComponent<Kiv::ParticleBillboard>();
        bb->mRenderMode = c.mode;
        bb->mOffset = {5, 10, 0};
        engine.Step(0.02);
        ExpectNear(go->transform()->eulerAngles(), c.euler);
    }
    auto go = GameObject::Create("piece");
    go->AddComponent<Kiv::ParticleBillboard>()->mRenderMode = Mode::LookAtCamera;
    engine.Step(0.02);
    // The piece stands at the origin, so the direction to the camera is just the camera's
    // position, normalized. Comparing the forward vector avoids the several Euler triples that
    // describe one direction.
    ExpectNear(go->transform()->forward(), Vector3(0, 10, -10).normalized());
}

}  // namespace
