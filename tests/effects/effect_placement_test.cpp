// Placing an effect by its record: on a character's joint, at a position with the rotation
// rules, or at a position that follows the target; records read and set from Lua.
#include "EffectFixture.h"

#include "effects/CastEffectInfoBase.h"
#include "effects/EffectFollowTarget.h"
#include "effects/EffectInfo.h"
#include "effects/EffectManager.h"
#include "effects/EndFireRainEffectInfo.h"
#include "effects/FlyFanEffectInfo.h"
#include "effects/SceneEffectInfo.h"

namespace {

using Kiv::B3::Base::EffectFollowTarget;
using Kiv::B3::Base::EffectInfo;
using Kiv::B3::Base::EffectManager;
using Kiv::B3::Base::Joints;
using Kiv::B3::Base::Positions;
using KivTest::EffectCatalogue;
using KivTest::EffectFixture;
using KivTest::RunLua;

// Adds nothing to EffectFixture. Its tests either call EffectManager::SetParent on a bare object
// with a record, to check the placing rules alone, or create an effect from Lua and see the same
// rules applied to its visual.
struct EffectPlacementTest : EffectFixture {};

bool Near(const Engine::Vector3& a, const Engine::Vector3& b) {
    return Engine::Vector3::Distance(a, b) < 1e-4f;
}
// Compares the angle between the two rotations, in degrees, instead of their components.
bool Near(const Engine::Quaternion& a, const Engine::Quaternion& b) {
    return Engine::Quaternion::Angle(a, b) < 0.01f;
}

// Each case places a new object and checks its parent, world position, rotation and follower
// together. Where a parent is given, the rotation becomes the identity. Elsewhere the object keeps
// its own rotation unless a flag turns it, and a turn needs an attacker.
TEST_F(EffectPlacementTest, EachModeAndFlagPlacesTheEffectByItsRecord) {
    // The kind of parent a case expects. jointName is read for Joint and left empty for the
    // others.
    enum class Parent { None, Joint, Character, View };
    struct Case {
        const char* name;
        Positions mode;
        Joints joint;
        bool notParent, rotAsAttacker, rotToTarget, withAttacker;
        Parent parent;
        const char* jointName;
        Engine::Vector3 position;
        Engine::Quaternion rotation;
        bool follows;
    };
    // Set on the object before it is placed. A case that expects this rotation checks that placing
    // left it alone.
    const Engine::Quaternion start = Engine::Quaternion::Euler(0, 0, 30);
    const Engine::Quaternion attackerRot = Engine::Quaternion::Euler(0, 45, 0);
    // The direction runs from the attacker at the origin to the target at (10, 0, 0), which is 90
    // degrees about y. It doesn't run from the effect's own place at (4, 0, 4). With both flags
    // set this wins over the attacker's 45 degrees.
    const Engine::Quaternion toTarget = Engine::Quaternion::Euler(0, 90, 0);
    const Engine::Quaternion id = Engine::Quaternion::identity();
    // The target stands at (10, 0, 0) with its hit-point joint 2 up; the attacker at the origin;
    // the base position is (4, 0, 4); the record's offset (0, 0.5, 0).
    const Case cases[] = {
        {"on the joint",
         Positions::Person,
         Joints::gua_hp,
         false,
         false,
         false,
         true,
         Parent::Joint,
         "gua_hp",
         {10, 2.5f, 0},
         id,
         false},
        {"at the joint, unparented",
         Positions::Person,
         Joints::gua_hp,
         true,
         false,
         false,
         true,
         Parent::None,
         "",
         {10, 2.5f, 0},
         start,
         false},
        {"on a hand",
         Positions::Person,
         Joints::gua_R_hand,
         false,
         false,
         false,
         true,
         Parent::Joint,
         "gua_R_hand",
         {10, 0.5f, 0},
         id,
         false},
        {"head02 is the character",
         Positions::Person,
         Joints::gua_head02,
         false,
         false,
         false,
         true,
         Parent::Character,
         "",
         {10, 0.5f, 0},
         id,
         false},
        {"a missing joint is the character",
         Positions::Person,
         Joints::gua_tail,
         false,
         false,
         false,
         true,
         Parent::Character,
         "",
         {10, 0.5f, 0},
         id,
         false},
        {"no joint is the model's view",
         Positions::Person,
         Joints::None,
         false,
         false,
         false,
         true,
         Parent::View,
         "",
         {10, 0.5f, 0},
         id,
         false},
        {"at the position",
         Positions::Position,
         Joints::gua_hp,
         false,
         false,
         false,
         true,
         Parent::None,
         "",
         {4, 0.5f, 4},
         start,
         false},
        {"turned as the attacker",
         Positions::Position,
         Joints::None,
         false,
         true,
         false,
         true,
         Parent::None,
         "",
         {4, 0.5f, 4},
         attackerRot,
         false},
        {"facing the target",
         Positions::Position,
         Joints::None,
         false,
         true,
         true,
         true,
         Parent::None,
         "",
         {4, 0.5f, 4},
         toTarget,
         false},
        {"no attacker, no turn",
         Positions::Position,
         Joints::None,
         false,
         true,
         true,
         false,
         Parent::None,
         "",
         {4, 0.5f, 4},
         start,
         false},
        {"following the target",
         Positions::PersonPosition,
         Joints::None,
         false,
         false,
         false,
         true,
         Parent::None,
         "",
         {4, 0.5f, 4},
         start,
         true},
        {"mode 2 is none",
         static_cast<Positions>(2),
         Joints::gua_hp,
         false,
         false,
         false,
         true,
         Parent::None,
         "",
         {0, -10, 0},
         start,
         false},
        {"mode 3 is none",
         static_cast<Positions>(3),
         Joints::gua_hp,
         false,
         false,
         false,
         true,
         Parent::None,
         "",
         {0, -10, 0},
         start,
         false},
    };
    auto target = Make(21);
    target->SetPosition({10, 0, 0});
    auto attacker = Make(22);
    // Turns the attacker's action part to the 45 degrees that the case turned as the attacker
    // expects.
    attacker->ActionPartRotateTo(attackerRot);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fx = Engine::GameObject::Create("fx");
        // A place that no placing mode produces, so an object still at (0, -10, 0) was not moved.
        fx->transform()->SetPositionAndRotation({0, -10, 0}, start);
        auto info = fx->AddComponent<EffectInfo>();
        info->_pointion = c.mode;
        info->_joint = c.joint;
        info->_offsetPosition = {0, 0.5f, 0};
        info->_isNotParent = c.notParent;
        info->_isRotationAsAttacker = c.rotAsAttacker;
        info->_isRotationToTarget = c.rotToTarget;
        // The target is passed twice: first as the character to attach to, last as the one to face
        // or follow. Without an attacker a null is passed.
        EffectManager::SetParent(fx.get(), info.get(), target.get(), {4, 0, 4},
                                 c.withAttacker ? attacker.get() : nullptr, target.get());
        Engine::Transform* parent = fx->transform()->parent();
        switch (c.parent) {
            case Parent::None:
                EXPECT_EQ(parent, nullptr);
                break;
            case Parent::Joint:
                // An assertion and not an expectation, as the parent is dereferenced next.
                ASSERT_NE(parent, nullptr);
                EXPECT_EQ(parent->gameObject()->name(), c.jointName);
                break;
            case Parent::Character:
                EXPECT_EQ(parent, target->transform());
                break;
            case Parent::View:
                EXPECT_EQ(parent, target->ViewTransform());
                break;
        }
        EXPECT_TRUE(Near(fx->transform()->position(), c.position));
        EXPECT_TRUE(Near(fx->transform()->rotation(), c.rotation));
        auto follower = fx->GetComponent<EffectFollowTarget>();
        // Checked in both directions: the following mode must add the component, and the other
        // modes must not.
        EXPECT_EQ(follower != nullptr, c.follows);
        if (follower) {
            EXPECT_EQ(follower->target(), target.get());
        }
        Engine::Destroy(fx);
    }
    // Counted over all thirteen cases, so one placement logs this and the others stay quiet.
    EXPECT_EQ(log->Count("has no joint 15"), 1);
}

// The follower keeps the distance it had to the target when it was placed. It copies movement but
// not turning, and when its target is destroyed it stops where it is.
TEST_F(EffectPlacementTest, AFollowingEffectMovesWithItsTargetAndStaysWhenItGoes) {
    auto target = Make(23);
    auto fx = Engine::GameObject::Create("fx");
    fx->transform()->set_rotation(Engine::Quaternion::Euler(0, 30, 0));
    auto info = fx->AddComponent<EffectInfo>();
    info->_pointion = Positions::PersonPosition;
    EffectManager::SetParent(fx.get(), info.get(), target.get(), {1, 0, 1}, nullptr, target.get());
    target->SetPosition({0, 0, 3});  // walks 3 forward
    Step();
    // Placed at (1, 0, 1) with the target at the origin, so the target at (0, 0, 3) puts it at (1,
    // 0, 4).
    EXPECT_TRUE(Near(fx->transform()->position(), {1, 0, 4}));
    EXPECT_TRUE(Near(fx->transform()->rotation(), Engine::Quaternion::Euler(0, 30, 0)));
    // A distance that turned with the target would become (1, 0, -1) and put the effect at (3, 0,
    // 2). The expected (3, 0, 4) shows that it is kept in world axes.
    target->transform()->set_rotation(Engine::Quaternion::Euler(0, 90, 0));
    target->SetPosition({2, 0, 3});
    Step();
    EXPECT_TRUE(Near(fx->transform()->position(), {3, 0, 4}));
    EXPECT_TRUE(Near(fx->transform()->rotation(), Engine::Quaternion::Euler(0, 30, 0)));

    // The target's shell goes back to the pool and serves another unit elsewhere.
    target->Destroy();
    auto next = Make(24);
    // The rest of the test means something just when the pool hands out the same object, so this
    // has to hold first.
    ASSERT_EQ(next, target);
    // A follower still tied to the reused shell would jump to (-19, 0, 1).
    next->SetPosition({-20, 0, 0});
    Step(2);
    EXPECT_TRUE(Near(fx->transform()->position(), {3, 0, 4}));
    EXPECT_EQ(fx->GetComponent<EffectFollowTarget>()->target(), nullptr);
    Engine::Destroy(fx);
}

// The effect is given a target id and no position, so its place comes from the record in its
// template: the hit-point joint 2 up plus the offset 0.5, at the target's x of 5.
TEST_F(EffectPlacementTest, AnEffectFromLuaGoesOnItsTargetsJointAndLuaReadsItsRecord) {
    auto target = Make(25);
    target->SetPosition({5, 0, 0});
    RunLua(lua(), R"(
        e = ObjectManager.Instance:CreateObject("190", "TestTimedEffect")
        e:InitAssetPath(")" +
                      std::string(EffectCatalogue::kOnHp) + R"(")
        e:SetTargetId(25)
        e:Init(190)
    )");
    auto effect = std::dynamic_pointer_cast<KivTest::TestTimedEffect>(
        Kiv::B3::Base::ObjectManager::Instance().GetObject(190));
    ASSERT_TRUE(effect && effect->visual());
    EXPECT_EQ(effect->visual()->transform()->parent(), target->HpTransform());
    EXPECT_TRUE(Near(effect->visual()->transform()->position(), {5, 2.5f, 0}));

    auto* record = dynamic_cast<Kiv::B3::Base::CastEffectInfoBase*>(effect->effectInfo());
    ASSERT_NE(record, nullptr);
    // Lua gets a shared pointer to the record the effect itself uses, so the writes below are
    // visible through record in C++.
    lua().SetGlobal("record", std::static_pointer_cast<Kiv::B3::Base::CastEffectInfoBase>(
                                  record->shared_from_this()));
    // The values from the template are compared before the first write, so seen tells what was
    // loaded and not what this chunk sets.
    RunLua(lua(), R"(
        seen = record._joint == Joints.gua_hp and record._pointion == Positions.Person
            and record._offsetPosition.y == 0.5 and record._lifeTime == 1
            and record._startHitTime == 0 and not record._useWorldPosition
        record._delayTime = 0.25
        record._isNotParent = true
        record._rotateToTarget = true
        record._lifeTime = 2
    )");
    EXPECT_TRUE(lua().GetGlobal<bool>("seen"));
    EXPECT_EQ(record->_delayTime, 0.25f);
    EXPECT_TRUE(record->_isNotParent);
    EXPECT_TRUE(record->_rotateToTarget);
    EXPECT_EQ(record->_lifeTime, 2);
    effect->Destroy();
}

// The scene, fly-fan and fire-rain records start unparented, unlike the plain EffectInfo. A
// template that leaves the field out depends on these defaults.
TEST_F(EffectPlacementTest, NewRecordsCarryTheirKindsDefaults) {
    auto go = Engine::GameObject::Create("records");
    EXPECT_FALSE(go->AddComponent<EffectInfo>()->_isNotParent);
    EXPECT_TRUE(go->AddComponent<Kiv::B3::Base::SceneEffectInfo>()->_isNotParent);
    EXPECT_TRUE(go->AddComponent<Kiv::B3::Base::FlyFanEffectInfo>()->_isNotParent);
    auto rain = go->AddComponent<Kiv::B3::Base::EndFireRainEffectInfo>();
    EXPECT_TRUE(rain->_isNotParent);
    EXPECT_EQ(rain->_radius, 3);
    EXPECT_TRUE(rain->_random);
    // Templates name every record by its type, and its base fields read through it.
    auto* type = Engine::TypeRegistry::Get().Find("Kiv.B3.Base.EndFireRainEffectInfo");
    // The lookup uses the full dotted name, as templates do. Finding "_pointion" on the derived
    // type shows that fields of its bases are included.
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsA("Kiv.B3.Base.EffectInfoBase"));
    ASSERT_NE(type->FindField("_pointion"), nullptr);
    EXPECT_NE(type->FindField("_beat"), nullptr);
    Engine::Destroy(go);
}

}  // namespace
