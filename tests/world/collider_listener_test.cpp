// The trigger relay Lua listens to: enter and exit reach the Lua functions with the other
// collider, stays do not (the plain listener relays none), nil clears a callback.
#include "CharacterFixture.h"

#include "engine/physics/BoxCollider.h"
#include "support/LuaScript.h"
#include "world/ColliderListener.h"

void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_engine_physics_colliders(Engine::LuaState& lua);

namespace {

using Kiv::B3::Base::ColliderListener;
using KivTest::CharacterFixture;
using KivTest::RunLua;

// The script reads collider and game object fields as well as the listener's own, so both binding
// sets go into the state through this override.
struct ColliderListenerTest : CharacterFixture {
    void BindLua(Engine::LuaState& state) override {
        KivLuaBindings_engine_core(state);
        KivLuaBindings_engine_physics_colliders(state);
    }
};

TEST_F(ColliderListenerTest, EnterAndExitReachLua) {
    auto sensor = Engine::GameObject::Create("sensor");
    sensor->AddComponent<Engine::BoxCollider>()->isTrigger = true;
    auto listener = sensor->AddComponent<ColliderListener>();
    auto body = Engine::GameObject::Create("body");
    body->AddComponent<Engine::BoxCollider>();
    // Starting five units away keeps the first Step free of contact, so the enter can only come
    // from the later move to 0.5.
    body->transform()->set_position({5, 0, 0});

    lua().SetGlobal("listener", listener);
    // Each note call returns a closure that appends its label and the other object's name. Seen
    // joins the entries and empties the list, so every check covers only events since the previous
    // one.
    RunLua(lua(), R"(
        seen = {}
        local function note(what) return function(c) seen[#seen + 1] = what .. ":" .. c.gameObject.name end end
        listener._onTriggerEnterListener = note("enter")
        listener._onTriggerExitListener = note("exit")
        listener._onTriggerStayListener = note("stay")
        function Seen() local s = table.concat(seen, " ") seen = {} return s end
    )");
    // Proves the stay callback really was stored; otherwise its absence from the result below
    // would mean nothing.
    EXPECT_TRUE(lua().Eval<bool>("return listener._onTriggerStayListener"));
    Step();
    body->transform()->set_position({0.5f, 0, 0});
    // Several steps in contact give stays a chance to show up, and a repeated enter would also
    // break the exact string.
    Step(3);
    body->transform()->set_position({5, 0, 0});
    Step();
    EXPECT_EQ(lua().Eval<std::string>("return Seen()"), "enter:body exit:body");

    // Exit stays set, so the second pass must yield it alone.
    RunLua(lua(), "listener._onTriggerEnterListener = nil");
    EXPECT_FALSE(lua().Eval<bool>("return listener._onTriggerEnterListener"));
    body->transform()->set_position({0, 0, 0});
    Step();
    body->transform()->set_position({5, 0, 0});
    Step();
    EXPECT_EQ(lua().Eval<std::string>("return Seen()"), "exit:body");

    // Destroyed, the listener forgets its callbacks.
    Engine::DestroyImmediate(listener.get());
    // Exit is the one to test here, since enter was already nil before the destroy.
    EXPECT_FALSE(listener->_onTriggerExitListener);
}

}  // namespace
