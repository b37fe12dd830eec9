// Util's world commands by id, the crowd-animation switch and the animation enum arrays, from
// real Lua scripts against live world objects.
#include <gtest/gtest.h>

#include "CharacterFixture.h"
#include "support/LuaScript.h"
#include "util/Util.h"
#include "world/AnimEventsType.h"
#include "world/AnimationID.h"
#include "world/HerdAnimationMgr.h"

// Kept out of the unnamed namespace, where it would declare another function with no definition.
void KivLuaBindings_world_util(Engine::LuaState& lua);

namespace {

using KivTest::CharacterFixture;
using KivTest::WorldCatalogue;

struct UtilWorldLua : CharacterFixture {
    void BindLua(Engine::LuaState& lua) override { KivLuaBindings_world_util(lua); }
    void Run(const std::string& code) { KivTest::RunLua(lua(), code); }
};

TEST_F(UtilWorldLua, CommandsReachTheObjectOfTheId) {
    auto unit = Make(21);
    auto tower = Make(22, WorldCatalogue::kTower);
    // The script's own dispatcher writes a callback as "id:parameters", so ":77" further down
    // means that 77 came as the first parameter. The rotation (0, 0.7071068, 0, 0.7071068) holds
    // the sine and cosine of 45 degrees, a quarter turn about y; it goes to a tower with a "head"
    // node, a unit and a plain ObjectBase.
    lua().DoString(R"(
        got = {}
        function LuaObjectCallbackDispatcher(cb)
            got[#got + 1] = cb.callbackId .. ":" .. table.concat(cb.parameters or {}, ",")
        end
        Util.SetPosition(21, 3, 0, -4)
        Util.PlayAnimation(21, AnimationID.attack, true, 77)
        Util.ActionPartRotateTo(22, 0, 0.7071068, 0, 0.7071068)
        Util.ActionPartRotateTo(21, 0, 0.7071068, 0, 0.7071068)
        plain = ObjectManager.Instance:CreateObject("23", "ObjectBase")
        plain:Init(23)
        Util.ActionPartRotateTo(23, 0, 0.7071068, 0, 0.7071068)
    )");
    EXPECT_EQ(unit->transform()->position(), Engine::Vector3(3, 0, -4));
    // The tower turns its head, the unit without one turns as a whole; a kind that is no
    // character ignores the command.
    auto* head = Kiv::Util::FindRecursivity(tower->GetModel()->transform(), "head");
    ASSERT_NE(head, nullptr);
    // Compared by angle, within 0.01 degree, because 0.7071068 is a rounded value.
    EXPECT_LT(Engine::Quaternion::Angle(head->rotation(), Engine::Quaternion::Euler(0, 90, 0)),
              0.01f);
    EXPECT_LT(Engine::Quaternion::Angle(unit->transform()->rotation(),
                                        Engine::Quaternion::Euler(0, 90, 0)),
              0.01f);
    EXPECT_EQ(Kiv::B3::Base::ObjectManager::Instance().GetObject(23)->transform()->rotation(),
              Engine::Quaternion());
    // The command just starts the attack; the hit comes later in the animation, so frames have to
    // pass before the dispatcher has it.
    Step(9);
    // The attack's hit carries the callback id given with the command.
    const std::string got = lua().Eval<std::string>("return table.concat(got, ' ')");
    EXPECT_NE(got.find(":77"), std::string::npos) << got;
}

TEST_F(UtilWorldLua, AnIdWithoutALiveObjectChangesNothing) {
    auto unit = Make(31);
    unit->transform()->set_position({1, 2, 3});
    // Makes the herd check true for 31, so that the false after Destroy comes from the object
    // being gone, not from a flag left off.
    unit->SetUseInstancing(true);
    Run(R"(
        Util.SetPosition(99, 5, 5, 5)
        Util.PlayAnimation(99, AnimationID.run, true, 1)
        Util.ActionPartRotateTo(99, 0, 0, 0, 1)
        assert(Util.CheckObjectUseHerdAnimation(31) == true)
        assert(Util.CheckObjectUseHerdAnimation(99) == false)
    )");
    EXPECT_EQ(unit->transform()->position(), Engine::Vector3(1, 2, 3));
    // An id whose object is gone: the same.
    unit->Destroy();
    // The test still holds the unit, yet the id no longer leads to it. The script passes when none
    // of its calls raises an error.
    Run(R"(
        Util.PlayAnimation(31, AnimationID.run, true, 1)
        Util.SetPosition(31, 5, 5, 5)
        assert(Util.CheckObjectUseHerdAnimation(31) == false)
    )");
}

TEST_F(UtilWorldLua, HerdSwitchAndEnumArrays) {
    Run(R"(
        assert(Util.GetHerdAnimationUsing() == false)
        Util.SetHerdAnimationUsing(true)
        assert(Util.GetHerdAnimationUsing() == true)
        ids = Util.GetAnimationIDArray()
        events = Util.GetAnimEventsTypeArray()
    )");
    EXPECT_TRUE(Kiv::HerdAnimationMgr::Instance()->useInstancing);
    EXPECT_NE(Engine::GameObject::Find("HerdAnimationMgr"), nullptr);
    // The switch sits in a process-wide object, and this test itself begins by expecting false, so
    // it is put back.
    Kiv::HerdAnimationMgr::Instance()->useInstancing = false;
    // Lua counts from 1, so a value n sits at index n + 1: 40 at ids[41], and the event values 0
    // and 7 at 1 and 8.
    Run(R"(
        assert(#ids == 75 and ids[1] == 0 and ids[75] == AnimationID.is_null)
        assert(ids[41] == AnimationID.attack3 and ids[41] == 40)
        assert(#events == 8 and events[1] == 0 and events[8] == 7)
    )");
}

}  // namespace
