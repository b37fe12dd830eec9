// Normalising, inverting and setting world rotations skip work for unit quaternions; the
// results must stay bit for bit those of the plain glm formulas (signed zeros and NaNs too).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace {

using Engine::Quaternion;

// Compares the engine's quaternion results with the plain glm formulas, bit for bit, over a large
// fixed set of samples. Samples() builds the set from a constant seed, so a failure can be
// repeated. The first test puts each sample through normalized() and Inverse(). The second sets
// samples as world rotation on a leaf under two turning parents and on an object without a parent,
// then reads the rotations back. The comparison uses memcmp because == would treat 0 and -0 as
// equal and a NaN as different from itself.
bool SameBits(const glm::quat& a, const glm::quat& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Unit ones as the engine makes them, ones within an ulp or two of unit, arbitrary ones, and
// the odd values.
std::vector<glm::quat> Samples() {
    std::mt19937 rng(20261226);
    std::normal_distribution<float> g;
    std::uniform_real_distribution<float> deg(-720, 720);
    std::vector<glm::quat> out;
    for (int i = 0; i < 4000; ++i) {
        glm::quat raw(g(rng), g(rng), g(rng), g(rng));
        glm::quat unit = glm::normalize(raw);
        out.push_back(raw);
        out.push_back(unit);
        // A product of two unit quaternions drifts from unit length by rounding, as composed
        // rotations do.
        out.push_back(unit * glm::normalize(glm::quat(g(rng), g(rng), g(rng), g(rng))));
        // Floats lie 2^-23 apart just above 1 and 2^-24 apart just below it, so these factors are
        // one and two steps away from 1 on either side. That is where a check for unit length
        // could go either way.
        for (float s : {1.0f + 0x1p-23f, 1.0f - 0x1p-24f, 1.0f + 0x1p-22f, 1.0f - 0x1p-23f})
            out.push_back(unit * s);
        out.push_back(Quaternion::AngleAxis(deg(rng), {0, 1, 0}));
        out.push_back(Quaternion::Euler(deg(rng), deg(rng), deg(rng)));
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // glm::quat takes w first. Squaring 1e-30 underflows to 0 and squaring 1e20 overflows to
    // infinity, so the length goes wrong though the components are finite.
    for (glm::quat q :
         {glm::quat(1, 0, 0, 0), glm::quat(-1, -0.0f, 0, -0.0f), glm::quat(0, 0, 0, 0),
          glm::quat(-0.0f, -0.0f, -0.0f, -0.0f), glm::quat(0, 1, 0, 0), glm::quat(1e-30f, 0, 0, 0),
          glm::quat(nan, 0, 0, 0), glm::quat(inf, 0, 0, 0), glm::quat(1e20f, 1e20f, 0, 0)})
        out.push_back(q);
    return out;
}

TEST(QuaternionExactTest, NormalizedAndInverseMatchTheGlmFormulasBitForBit) {
    int mismatches = 0;
    for (const glm::quat& q : Samples()) {
        const glm::quat n = Quaternion(q).normalized();
        const glm::quat i = Quaternion::Inverse(q);
        if (!SameBits(n, glm::normalize(q)) || !SameBits(i, glm::inverse(q))) {
            // Every mismatch is counted but only the first five are printed, which keeps a broad
            // failure readable.
            if (++mismatches <= 5)
                ADD_FAILURE() << "q = (" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(QuaternionExactTest, WorldRotationUnderTurnedParentsMatchesThePlainFormula) {
    Engine::Runtime engine;
    auto root = Engine::GameObject::Create("root");
    auto mid = Engine::GameObject::Create("mid");
    auto leaf = Engine::GameObject::Create("leaf");
    mid->transform()->SetParent(root->transform(), false);
    leaf->transform()->SetParent(mid->transform(), false);
    Engine::Transform* t = leaf->transform();
    auto alone = Engine::GameObject::Create("alone");

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> deg(-360, 360);
    const std::vector<glm::quat> samples = Samples();
    // Each round of Samples() pushes nine values, so a step of three takes the raw one and those
    // scaled by 1 + 2^-23 and 1 - 2^-23. Changing what a round pushes changes which ones are
    // picked.
    for (size_t k = 0; k < samples.size(); k += 3) {
        // The parents turn now and then, and sometimes stay at identity.
        if (k % 30 == 0) {
            // This runs for every tenth sample visited, and the root is back at identity every
            // second time.
            root->transform()->set_localRotation(
                k % 60 == 0 ? Quaternion::identity() : Quaternion::Euler(deg(rng), deg(rng), 0));
            mid->transform()->set_localRotation(Quaternion::AngleAxis(deg(rng), {0, 1, 0}));
        }
        const glm::quat q = samples[k];
        const glm::quat parent = glm::quat(root->transform()->localRotation()) *
                                 glm::quat(mid->transform()->localRotation());
        // The order of operations is part of the expected bits: normalise q, bring it into the
        // parent's space, normalise again.
        const glm::quat expected = glm::normalize(glm::inverse(parent) * glm::normalize(q));
        t->set_rotation(q);
        ASSERT_TRUE(SameBits(t->localRotation(), expected)) << "sample " << k;
        // The world rotation is read back as parent times local without another normalisation, so
        // it need not equal q exactly.
        ASSERT_TRUE(SameBits(t->rotation(), parent * expected)) << "sample " << k;

        // A root takes the rotation normalised twice, as before.
        alone->transform()->set_rotation(q);
        ASSERT_TRUE(
            SameBits(alone->transform()->localRotation(), glm::normalize(glm::normalize(q))))
            << "sample " << k;
    }
}

}  // namespace
