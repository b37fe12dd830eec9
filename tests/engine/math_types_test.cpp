// The math types: axis and Euler conventions, interpolation, curves, boxes and the random source.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

using namespace Engine;

namespace {
// Checks the math types against results worked out by hand, with attention to edges such as zero
// vectors, opposite directions, empty ranges and wrapped angles. Vectors are compared component by
// component through ExpectNear, whose tolerance is loosened to 1e-2 where Euler angles are read
// back from a rotation. Some checks depend on the ones before them: curves and bounds are changed
// in place, SmoothDamp carries its velocity in the caller's variable, and Random draws from one
// shared state that its test seeds, saves and restores.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << "x";
    EXPECT_NEAR(a.y, b.y, eps) << "y";
    EXPECT_NEAR(a.z, b.z, eps) << "z";
}
}  // namespace

TEST(MathQuaternion, AxisConventionYUpZForwardXRight) {
    // Positive angles turn forward to the right about y, forward down about x, and right up about
    // z.
    ExpectNear(Quaternion::Euler(0, 90, 0).Rotate(Vector3::forward()), Vector3::right());
    ExpectNear(Quaternion::Euler(90, 0, 0).Rotate(Vector3::forward()), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 0, 90).Rotate(Vector3::right()), Vector3::up());
    // Forward (0, 0, 1) is the identity rotation.
    Quaternion id = Quaternion::LookRotation({0, 0, 1});
    EXPECT_NEAR(Quaternion::Angle(id, Quaternion::identity()), 0.0f, 1e-3f);
    ExpectNear(Quaternion::LookRotation({1, 0, 0}).eulerAngles(), {0, 90, 0}, 1e-2f);
    ExpectNear(Quaternion::LookRotation({0, 0, -1}).Rotate(Vector3::up()), Vector3::up());
    // Degenerate input: a zero forward, an up along the forward.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::LookRotation({0, 0, 0}), Quaternion::identity()),
                0.0f, 1e-3f);
    // Looking straight along the up axis leaves the roll open, so only the forward direction is
    // checked.
    ExpectNear(Quaternion::LookRotation({0, 1, 0}).Rotate(Vector3::forward()), Vector3::up());
}

TEST(MathQuaternion, EulerRoundTripsAndWrapsIntoZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    // Angles come back between 0 and 360: -10 reads as 350, and 450 as 90.
    Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 450, 0}, {0, 90, 0}},
        {{45, 180, 0}, {45, 180, 0}},
    };
    for (const auto& c : cases) ExpectNear(Quaternion::Euler(c.in).eulerAngles(), c.out, 1e-2f);
    // Straight up or down: the rotation survives even though the angles fold.
    Quaternion up = Quaternion::Euler(90, 30, 20);
    // At a pitch of 90 degrees yaw and roll turn about the same line, so different angles can give
    // one rotation. The test therefore compares the rotations, not the angles.
    Quaternion again = Quaternion::Euler(up.eulerAngles());
    EXPECT_NEAR(Quaternion::Angle(up, again), 0.0f, 0.05f);
}

TEST(MathQuaternion, SlerpTakesTheShortWayAndClamps) {
    Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 350, 0);
    // From 10 to 350 is 20 degrees through 0 and 340 the other way round; halfway along the short
    // way is 0.
    ExpectNear(Quaternion::Slerp(a, b, 0.5f).eulerAngles(), {0, 0, 0}, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 2.0f), b), 0.0f, 1e-2f);
    // Five degrees from 10 towards 350 also goes down through 0, and so arrives at 5.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::RotateTowards(a, b, 5), Quaternion::Euler(0, 5, 0)),
                0.0f, 1e-2f);
    // Opposite directions have no single turning axis, so only where forward ends up is checked.
    ExpectNear(
        Quaternion::FromToRotation(Vector3::forward(), Vector3::back()).Rotate(Vector3::forward()),
        Vector3::back());
}

TEST(MathMatrix, TrsAndInverse) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // Scale first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0),
    // then (3, 2, 3).
    ExpectNear(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});
    // A vector is scaled and turned but not moved, so the translation is missing from the result.
    ExpectNear(m.MultiplyVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(m.inverse().MultiplyPoint3x4({3, 2, 3}), {0, 0, 1});
    EXPECT_FLOAT_EQ(m.Get(0, 3), 1.0f);  // row 0, column 3: the translation
}

TEST(MathMathf, AnglesAndWrapping) {
    struct Case {
        float current, target, delta;
    };
    // The result lies above -180 and up to 180 inclusive, which is why a target of -180 also gives
    // +180. Whole turns drop out: 720 to 10 is 10.
    Case deltas[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180}, {720, 10, 10}};
    for (const auto& c : deltas)
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f);
    // 350 plus half of the 20 degree difference is 360; the result is not wrapped back to 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    // Repeat wraps negative input upwards, -1 to 2, where fmod would keep the sign. A length of 0
    // gives 0 instead of NaN.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(5, 0), 0.0f);
    // 4 runs up to 3 and one step back, to 2.
    EXPECT_FLOAT_EQ(Mathf::PingPong(4, 3), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1, 0), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 1, 3), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10.0f);
    // Equal ends would divide by zero; the result is 0 instead.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 7), 0.0f);
    // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4.
    EXPECT_FLOAT_EQ(Mathf::Round(2.5f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Round(3.5f), 4.0f);
}

TEST(MathMathf, SmoothDampConvergesWithoutOvershoot) {
    // v keeps the velocity between calls, so it starts at 0 and must be the same variable on each
    // step. 200 steps of 0.02 are 4 seconds, over 13 times the smoothing time of 0.3.
    float v = 0, x = 0;
    float prev = 0;
    for (int i = 0; i < 200; ++i) {
        x = Mathf::SmoothDamp(x, 10, v, 0.3f, 0.02f);
        EXPECT_LE(x, 10.0f);
        EXPECT_GE(x, prev);
        prev = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-2f);
    // A zero frame changes nothing.
    float v2 = 0;
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(1, 5, v2, 0.3f, 0.0f), 1.0f);
}

TEST(MathCurve, HermiteSegmentsAndWrapModes) {
    AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_NEAR(lin.Evaluate(1), 2.0f, 1e-5f);
    EXPECT_NEAR(lin.Evaluate(-1), 0.0f, 1e-5f);  // clamped
    EXPECT_NEAR(lin.Evaluate(3), 4.0f, 1e-5f);
    lin.postWrapMode = WrapMode::Loop;
    // The curve runs from time 0 to 2 with slope 2. Looping takes 2.5 to 0.5, value 1; ping-pong
    // below reflects it to 1.5, value 3.
    EXPECT_NEAR(lin.Evaluate(2.5f), 1.0f, 1e-5f);
    lin.postWrapMode = WrapMode::PingPong;
    EXPECT_NEAR(lin.Evaluate(2.5f), 3.0f, 1e-5f);
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // slow start
    // Infinite tangents turn the segment into a step that holds 1 until the next key.
    AnimationCurve step({Keyframe(0, 1, 0, INFINITY), Keyframe(1, 5, INFINITY, 0)});
    EXPECT_FLOAT_EQ(step.Evaluate(0.9f), 1.0f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0.0f);

    AnimationCurve c;
    // AddKey returns the index in time order, so the key at time 0 goes in front and also gets 0.
    // A second key at time 1 is refused with -1.
    EXPECT_EQ(c.AddKey(1, 1), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 9), -1);
    // Moving the key from time 0 to 2 puts it behind the one at time 1, so its index becomes 1.
    EXPECT_EQ(c.MoveKey(0, Keyframe(2, 2)), 1);
    EXPECT_EQ(c.keys()[0].time, 1.0f);
    // An index out of range is ignored, and both keys stay.
    c.RemoveKey(7);
    EXPECT_EQ(c.length(), 2);
}

TEST(MathShapes, RectBoundsAndRays) {
    Rect r(0, 0, 10, 5);
    // The lower edges belong to the rectangle, the upper ones do not. Rectangles that only touch,
    // as at x = 10 below, do not overlap.
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_FALSE(r.Contains({10, 2}));
    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 2, 2)));
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 2, 2)));
    // A negative width reaches to the left of x: 5 - 2 = 3.
    EXPECT_EQ(Rect(5, 5, -2, -2).xMin(), 3.0f);

    // The second argument is the full size, so the box starts out from -1 to 1 on each axis.
    Bounds b({0, 0, 0}, {2, 2, 2});
    b.Encapsulate(Vector3(3, 0, 0));
    ExpectNear(b.max(), {3, 1, 1});
    ExpectNear(b.min(), {-1, -1, -1});
    // Unlike Rect, the box includes its upper corner.
    EXPECT_TRUE(b.Contains({3, 1, 1}));
    float d = -1;
    // The ray starts at x = -5 and meets the face at x = -1, a distance of 4. A ray that starts
    // inside, as below, hits at 0.
    EXPECT_TRUE(b.IntersectRay(Ray({-5, 0, 0}, {1, 0, 0}), d));
    EXPECT_NEAR(d, 4.0f, 1e-5f);
    EXPECT_FALSE(b.IntersectRay(Ray({-5, 5, 0}, {1, 0, 0}), d));
    EXPECT_TRUE(b.IntersectRay(Ray({0, 0, 0}, {0, 1, 0}), d));
    EXPECT_EQ(d, 0.0f);
    // The direction is normalised, so GetPoint(2) is 2 units along, not 10.
    ExpectNear(Ray({0, 0, 0}, {0, 0, 5}).GetPoint(2), {0, 0, 2});
}

TEST(MathColor, HtmlAndLerp) {
    Color c;
    EXPECT_TRUE(Color::TryParseHtml("#FF8000", c));
    // Six digits carry no alpha, so it is filled in as FF.
    EXPECT_EQ(c.ToHtmlRGBA(), "FF8000FF");
    EXPECT_FALSE(Color::TryParseHtml("#GG0000", c));
    EXPECT_FALSE(Color::TryParseHtml("12345", c));
    Color mid = Color::Lerp(Color::black(), Color::white(), 0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 1.0f);
}

TEST(MathRandom, SeededStreamsRepeatAndRangesHoldTheirEnds) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i) first.push_back(Random::Range(0, 100));
    Random::InitState(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(0, 100), first[i]);
    // Saved before the draw, so that restoring it yields the same value again.
    auto saved = Random::state();
    float a = Random::value();
    Random::set_state(saved);
    EXPECT_EQ(Random::value(), a);

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The integer range leaves out its upper end, giving the five values -2 to 2, while the
        // float range may return it.
        int v = Random::Range(-2, 3);
        EXPECT_GE(v, -2);
        EXPECT_LT(v, 3);
        seen.insert(v);
        float f = Random::Range(1.5f, 2.5f);
        EXPECT_GE(f, 1.5f);
        EXPECT_LE(f, 2.5f);
    }
    EXPECT_EQ(seen.size(), 5u);
    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 1), 5);
    EXPECT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-4f);
    EXPECT_LE(Random::insideUnitCircle().magnitude(), 1.0f + 1e-5f);
}

TEST(MathVector, HelpersOnZeroAndOpposites) {
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    EXPECT_FLOAT_EQ(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f);
    // A zero vector has no direction; the angle is 0 rather than NaN.
    EXPECT_FLOAT_EQ(Vector3::Angle({0, 0, 0}, {1, 0, 0}), 0.0f);
    // Halfway along the arc is 45 degrees with length 1, hence sqrt(0.5) and not the 0.5 of a
    // straight blend.
    ExpectNear(Vector3::Slerp({1, 0, 0}, {0, 0, 1}, 0.5f), {std::sqrt(0.5f), 0, std::sqrt(0.5f)});
    // Between opposites any plane will do, so only the length is checked.
    EXPECT_NEAR(Vector3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f).magnitude(), 1.0f, 1e-4f);
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 4), {4, 0, 0});
    ExpectNear(Vector3::ClampMagnitude({3, 4, 0}, 1), {0.6f, 0.8f, 0});
    EXPECT_FLOAT_EQ(Vector2::SignedAngle({1, 0}, {0, 1}), 90.0f);
}
