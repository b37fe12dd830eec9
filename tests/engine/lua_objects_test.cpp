// Engine objects as Lua handles: identity, ownership, destruction and dynamic types.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"

namespace {

using Engine::LuaClass;
using Engine::LuaError;
using Engine::LuaState;

// Binds a small class tree into a fresh Lua state for each test and checks how C++ objects behave
// as Lua handles. World keeps one Unit and one Hero alive and hands them out by raw pointer or
// weak reference, while Make gives away a new object that World does not keep. The tests can
// therefore vary who owns an object while Lua holds a handle to it. They compare handles, destroy
// or free objects from C++, collect on the Lua side or close the state, and then look at what is
// left on both sides.
struct Unit : Engine::Object {
    explicit Unit(std::string n = "unit") : Object(std::move(n)) {}
    int hp = 10;
    void Hit(int d) { hp -= d; }
};
// Shout exists only here, so reaching it through a Unit pointer proves that the object's real type
// was looked up.
struct Hero : Unit {
    Hero() : Unit("hero") {}
    std::string Shout() const { return "for " + name(); }
};
struct Hidden : Unit {  // never bound: reaches Lua as its bound base
    Hidden() : Unit("hidden") {}
};

struct World : Engine::Object {
    std::shared_ptr<Unit> unit = std::make_shared<Unit>("kept");
    std::shared_ptr<Hero> hero = std::make_shared<Hero>();
    Unit* GetUnit() { return unit.get(); }
    Unit* GetHeroAsUnit() { return hero.get(); }
    Engine::WeakRef<Unit> Ref() { return Engine::WeakRef<Unit>(unit); }
    std::shared_ptr<Unit> Make() { return std::make_shared<Unit>("made"); }
    // The two parameters differ on purpose: a pointer can take null, a reference cannot.
    bool Same(Unit* a, const Unit& b) { return a == &b; }
    std::string NameOf(Unit* u) { return u ? u->name() : "null"; }
};

class LuaObjects : public ::testing::Test {
protected:
    LuaState lua;
    std::shared_ptr<World> world = std::make_shared<World>();
    void SetUp() override {
        LuaClass<Unit>(lua, "Unit")
            .Constructor<>()
            .Method("Hit", &Unit::Hit)
            .Property("hp", &Unit::hp);
        // Base<Unit>() refers to the Unit binding made just above, which gives Hero handles Hit
        // and hp as well.
        LuaClass<Hero>(lua, "Kiv.Hero").Base<Unit>().Method("Shout", &Hero::Shout);
        LuaClass<World>(lua, "World")
            .Method("GetUnit", &World::GetUnit)
            .Method("GetHeroAsUnit", &World::GetHeroAsUnit)
            .Method("Ref", &World::Ref)
            .Method("Make", &World::Make)
            .Method("Same", &World::Same)
            .Method("NameOf", &World::NameOf);
        lua.SetGlobal("world", world);
    }
};

TEST_F(LuaObjects, OneHandlePerObject) {
    // rawequal skips any __eq metamethod, so this holds only if both calls return the very same
    // Lua value.
    EXPECT_TRUE(lua.Eval<bool>("return rawequal(world:GetUnit(), world:GetUnit())"));
    EXPECT_TRUE(lua.Eval<bool>("return world:GetUnit() == world:Ref()"));
    // Table keys are compared raw too, so the pointer and the weak reference must lead to one
    // handle for the lookup to succeed.
    EXPECT_TRUE(lua.Eval<bool>("local t = {} t[world:GetUnit()] = 1 return t[world:Ref()] == 1"));
    EXPECT_TRUE(lua.Eval<bool>("return world:GetUnit() ~= world:GetHeroAsUnit()"));
    EXPECT_TRUE(lua.Eval<bool>("return world:Same(world:GetUnit(), world:Ref())"));
    lua.DoString("world:GetUnit():Hit(3)");
    EXPECT_EQ(world->unit->hp, 7);
    EXPECT_EQ(lua.Eval<std::string>("return tostring(world:GetUnit())"), "kept (Unit)");
}

TEST_F(LuaObjects, DynamicTypeDecidesTheMembers) {
    EXPECT_EQ(lua.Eval<std::string>("return world:GetHeroAsUnit():Shout()"), "for hero");
    auto hidden = std::make_shared<Hidden>();
    // Hit and hp come from the Unit binding: 10 - 1 leaves 9.
    lua.SetGlobal("hidden", static_cast<Unit*>(hidden.get()));
    EXPECT_EQ(lua.Eval<int>("hidden:Hit(1) return hidden.hp"), 9);
}

TEST_F(LuaObjects, DestroyedObjectsAreNilAndRaise) {
    lua.DoString("old = world:GetUnit()");
    // The shared_ptr still holds the unit here, so the object is marked as destroyed but its
    // memory is not yet freed.
    world->unit->MarkDestroyed();
    EXPECT_TRUE(lua.Eval<bool>("return world:GetUnit() == nil"));  // pushed again: nil
    EXPECT_TRUE(lua.Eval<bool>("return IsNull(old) and old:IsNull() and Unit.IsNull(old)"));
    EXPECT_EQ(lua.Eval<std::string>("return tostring(old)"), "null");
    EXPECT_EQ(lua.Eval<std::string>("return world:NameOf(old)"), "null");  // passes as null
    // Four ways to touch a dead object: a method call, a property read, a property write and a
    // reference argument. In the last one the first old may pass as null; the second cannot,
    // because it must bind to a const Unit&.
    for (const char* code : {"old:Hit(1)", "return old.hp", "old.hp = 3", "world:Same(old, old)"}) {
        try {
            lua.DoString(code, "=t");
            ADD_FAILURE() << code;
        } catch (const LuaError& e) {
            EXPECT_NE(e.message().find("destroyed Unit"), std::string::npos)
                << code << ": " << e.message();
        }
    }
    // Freed, not only marked: the same.
    world->unit.reset();
    EXPECT_TRUE(lua.Eval<bool>("return IsNull(old)"));
    EXPECT_THROW(lua.DoString("old:Hit(1)"), LuaError);
    EXPECT_TRUE(lua.Eval<bool>("return not IsNull(world)"));
}

TEST_F(LuaObjects, LuaOwnsWhatItMakes) {
    lua.DoString("made = world:Make() made2 = Unit.New()");
    // The weak reference leaves Lua as the sole owner of the first object, while the shared_ptr
    // makes C++ a second owner of the other.
    auto made = lua.GetGlobal<Engine::WeakRef<Unit>>("made");
    auto made2 = lua.GetGlobal<std::shared_ptr<Unit>>("made2");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name(), "made");
    // Clearing the globals only makes the handles unreachable. Their references are dropped when
    // the collector runs, hence the Collect() before the checks.
    lua.DoString("made = nil made2 = nil");
    lua.Collect();
    EXPECT_FALSE(made);  // only Lua held it
    EXPECT_TRUE(made2);  // C++ took a reference too
    EXPECT_EQ(made2.use_count(), 1);
    // A handle Lua only borrowed does not keep the object.
    lua.DoString("borrowed = world:GetUnit()");
    // Taken before the reset, while there is still an object to refer to. The global borrowed
    // stays set, so a handle that owned the unit would keep it alive.
    Engine::WeakRef<Unit> kept(world->unit);
    world->unit.reset();
    EXPECT_FALSE(kept);
}

TEST_F(LuaObjects, ObjectsSurviveTheStateClosing) {
    lua.DoString("u = world:GetUnit() h = Unit.New()");
    auto h = lua.GetGlobal<std::shared_ptr<Unit>>("h");
    lua.Close();
    EXPECT_EQ(world->unit->hp, 10);
    // Closing the state gave up Lua's share, which leaves h as the last owner.
    EXPECT_EQ(h.use_count(), 1);
}

}  // namespace
