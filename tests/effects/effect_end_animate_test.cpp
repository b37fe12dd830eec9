// The end animation of an effect's main object on the engine's frame clock: scale and alpha
// runs, a controller set once, a list of calls, and one completion callback in every case.
#include "EffectFixture.h"

#include "effects/EffectEndAnimate.h"
#include "engine/anim/Animator.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace {

using Kiv::B3::Base::AnimateType;
using Kiv::B3::Base::CalculateType;
using Kiv::B3::Base::EffectEndAnimate;
using KivTest::EffectCatalogue;
using KivTest::EffectFixture;

// Both StartAnimate tests build their object with Make, which overwrites root, mesh and skin. A
// test that calls Make twice therefore destroys root in between, and Alpha reads the renderers of
// the latest object.
struct EffectEndAnimateTest : EffectFixture {
    // The animation on a new object with a plain and a skinned renderer below it.
    std::shared_ptr<EffectEndAnimate> Make(AnimateType type, CalculateType calc, float time) {
        root = Engine::GameObject::Create("main");
        for (bool skinned : {true, false}) {
            auto child = Engine::GameObject::Create(skinned ? "skin" : "mesh");
            child->transform()->SetParent(root->transform());
            // Each renderer gets a material of its own, so equal alphas on mesh and skin mean that
            // the animation reached both, not that they share one colour.
            auto mat = std::make_shared<Engine::Material>();
            mat->colors["_TintColor"] = {1, 0.5f, 0.25f, 1};
            mat->colors["_Color"] = {1, 1, 1, 1};
            std::shared_ptr<Engine::Renderer> r;
            if (skinned) {
                r = child->AddComponent<Engine::SkinnedMeshRenderer>();
            } else {
                r = child->AddComponent<Engine::Renderer>();
            }
            r->sharedMaterials = {mat};
            (skinned ? skin : mesh) = r;
        }
        auto a = root->AddComponent<EffectEndAnimate>();
        a->animateType = type;
        a->calculateType = calc;
        a->animateTime = time;
        a->startScale = {1, 1, 1};
        a->endScale = {3, 3, 3};
        a->startAlpha = 1;
        a->endAlpha = 0;
        return a;
    }
    // Reads the fourth component, the alpha, of the first material's "_TintColor". It goes through
    // materials(), while Make fills sharedMaterials. A renderer without a material or without that
    // colour is not handled here.
    float Alpha(const std::shared_ptr<Engine::Renderer>& r) {
        return r->materials().front()->colors.at("_TintColor")[3];
    }
    std::shared_ptr<Engine::GameObject> root;
    std::shared_ptr<Engine::Renderer> mesh, skin;
};

// One frame is 1/8 s, so a 0.5 s run takes four frames and has five values, the first read
// straight after StartAnimate. With no time, or with the kind None, the callback comes inside
// StartAnimate itself, even when None is given a time.
TEST_F(EffectEndAnimateTest, EachKindRunsToItsEndValueAndCallsBackOnce) {
    struct Case {
        const char* name;
        AnimateType type;
        CalculateType calc;
        float time;
        std::vector<float> values;  // scale x or alpha after the start, then after each frame
        int callbackFrame;          // 0: in StartAnimate
    };
    // Interpolated alpha multiplies what is left by 1 - t, with t at 0.25, 0.5, 0.75 and 1: 1
    // becomes 0.75, then 0.75 * 0.5 = 0.375, then 0.375 * 0.25 = 0.09375, then 0. Interpolated
    // scale expects the same even steps as linear scale.
    const Case cases[] = {
        {"scale", AnimateType::Scale, CalculateType::Linear, 0.5f, {1, 1.5f, 2, 2.5f, 3}, 4},
        {"scale, interpolated",
         AnimateType::Scale,
         CalculateType::Interpolate,
         0.5f,
         {1, 1.5f, 2, 2.5f, 3},
         4},
        {"alpha", AnimateType::Alpha, CalculateType::Linear, 0.5f, {1, 0.75f, 0.5f, 0.25f, 0}, 4},
        // Each step goes part of the way that is left, so it eases out.
        {"alpha, interpolated",
         AnimateType::Alpha,
         CalculateType::Interpolate,
         0.5f,
         {1, 0.75f, 0.375f, 0.09375f, 0},
         4},
        {"scale without time", AnimateType::Scale, CalculateType::Linear, 0, {3}, 0},
        {"alpha without time", AnimateType::Alpha, CalculateType::Linear, 0, {0}, 0},
        {"none", AnimateType::None, CalculateType::Linear, 0, {}, 0},
        {"none with time", AnimateType::None, CalculateType::Linear, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = Make(c.type, c.calc, c.time);
        std::vector<int> calls;
        // The callback captures this by reference, so it records the frame that is running when it
        // is called.
        int frame = 0;
        a->StartAnimate([&](const std::vector<Engine::Value>& args) {
            EXPECT_TRUE(args.empty());
            calls.push_back(frame);
        });
        // i and frame rise together, so each case runs six frames. That is two more than the
        // longest animation needs, and a second callback in them would lengthen calls.
        for (size_t i = 0; i < c.values.size() || frame < 6; ++i) {
            if (i < c.values.size()) {
                const float v =
                    c.type == AnimateType::Scale ? root->transform()->localScale().x : Alpha(mesh);
                EXPECT_NEAR(v, c.values[i], 1e-5) << "frame " << frame;
                if (c.type == AnimateType::Alpha) {
                    EXPECT_EQ(Alpha(skin), Alpha(mesh));
                    // Only the colour the animation names changes.
                    EXPECT_EQ(mesh->materials().front()->colors.at("_Color")[3], 1);
                    EXPECT_EQ(mesh->materials().front()->colors.at("_TintColor")[1], 0.5f);
                }
            }
            // Counted before the step, so a callback during the first Step records 1, and 0 is
            // left to mean inside StartAnimate.
            ++frame;
            Step();
        }
        // Comparing whole vectors checks two things at once: that there was exactly one callback,
        // and the frame it came in.
        EXPECT_EQ(calls, std::vector<int>{c.callbackFrame});
        EXPECT_FALSE(a->IsStarted());
        Engine::Destroy(root);
    }
}

TEST_F(EffectEndAnimateTest, AControllerIsSetOnceAndListedCallsRunOnce) {
    auto a = Make(AnimateType::Animate, CalculateType::Linear, 0.5f);
    a->animatePath = KivTest::WorldCatalogue::kUnitController;
    int done = 0;
    a->StartAnimate([&](const std::vector<Engine::Value>&) { ++done; });
    auto animator = root->GetComponent<Engine::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->runtimeAnimatorController(), nullptr);
    // Two frames are 0.25 s, half of the animation time. A controller set again in each frame
    // would keep putting the clip back to its start.
    Step(2);
    // Still the first play: not set again, so the clip time moved on.
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    // Five frames in all, one past the 0.5 s end, so a completion repeated in the next frame would
    // show in done.
    Step(3);
    EXPECT_EQ(done, 1);
    Engine::Destroy(root);

    auto d = Make(AnimateType::Delegates, CalculateType::Linear, 0.25f);
    int calls = 0;
    done = 0;
    // The weights 1 and 10 tell the two functions apart: 11 means that each ran once and that the
    // null entry between them was skipped without ending the list.
    d->delegates = {[&] { ++calls; }, nullptr, [&] { calls += 10; }};
    d->StartAnimate([&](const std::vector<Engine::Value>&) { ++done; });
    // The list runs inside StartAnimate, while the completion callback still waits for the
    // animation time: 0.25 s is two frames, so after one frame done is 0.
    EXPECT_EQ(calls, 11);
    Step();
    EXPECT_EQ(done, 0);
    Step(4);
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(done, 1);
    // Started again, it plays again.
    d->StartAnimate([&](const std::vector<Engine::Value>&) { ++done; });
    // The second start runs the list again, taking calls from 11 to 22, and three frames are
    // enough for its two-frame wait.
    Step(3);
    EXPECT_EQ(calls, 22);
    EXPECT_EQ(done, 2);
    Engine::Destroy(root);
}

// Each entry of Got() is a frame and a callback id: 1 for the hit, 2 for the end, 3 for the
// finish. The hit starts the fade, and the fade's completion sends the finish, so no 2 appears
// between them.
TEST_F(EffectEndAnimateTest, AnEffectsHitFadesItsVisualThenAsksToBeDestroyed) {
    auto effect = MakeEffect(200, EffectCatalogue::kFade);
    auto body = effect->visual()->transform()->Find("body");
    ASSERT_NE(body, nullptr);
    auto renderer = body->gameObject()->GetComponent<Engine::Renderer>();
    Step();
    EXPECT_EQ(Got(), "1:1");
    // Read after the first frame, this shows that the fade already began in the frame of the hit.
    EXPECT_LT(renderer->materials().front()->colors.at("_TintColor")[3], 1);
    Step(4);
    EXPECT_EQ(Got(), "1:1 4:3");
    EXPECT_EQ(renderer->materials().front()->colors.at("_TintColor")[3], 0);
    EXPECT_TRUE(effect->IsFinish());
    // Finished: the life that is left runs no further stage.
    Step(50);
    EXPECT_EQ(Got(), "1:1 4:3");
    effect->Destroy();
}

}  // namespace
