// Class registration as Lua sees it: constructors, methods, statics, properties, enums,
// namespaces, inheritance, overloads, aliases, value types and errors crossing the boundary.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"

namespace {

using Engine::LuaClass;
using Engine::LuaError;
using Engine::LuaState;

// Registers a small set of C++ types with a Lua state and checks from scripts that they behave as
// classes. The types cover the main cases: a base and a derived object with a virtual method, a
// plain value type, an enum, and a class with overloads and a throwing method. The fixture
// registers them again for each test in a fresh state, then the tests run short scripts and
// compare the converted results or the text of the LuaError. C++ statics are not part of that
// state and keep their values from test to test.
struct Shape : Engine::Object {
    explicit Shape(std::string n = "shape") : Object(std::move(n)) {}
    virtual double Area() const { return 0; }
    int sides = 0;
    static int created;
};
int Shape::created = 0;

// Area is registered only on Shape, so a script calling it on a Square reaches this override
// through virtual dispatch. sides belongs to the base and has to be assigned in the constructor
// body.
struct Square : Shape {
    explicit Square(double s) : Shape("square"), side(s) { sides = 4; }
    double Area() const override { return side * side; }
    void Scale(double k) { side *= k; }
    double side;
};

// Not an Engine::Object, so it crosses the boundary by value. SetUp registers no __eq for it, yet
// Lua's == on two pairs compares their contents.
struct Pair {
    double x = 0, y = 0;
    Pair() = default;
    Pair(double a, double b) : x(a), y(b) {}
    bool operator==(const Pair&) const = default;
};

enum class Mode { Fast = 1, Exact = 2 };

// Each Pick overload returns the name of its parameter types, so a script's result tells which one
// the binding chose.
struct Calc : Engine::Object {
    std::string Pick(int) { return "int"; }
    std::string Pick(double) { return "double"; }
    std::string Pick(const std::string&) { return "string"; }
    std::string Pick(int, int) { return "int,int"; }
    std::string Pick(Shape*) { return "shape"; }
    // A missing second argument arrives as an empty optional and counts as 100, which no test
    // passes itself: Sum(1) gives 101, Sum(1, 2) gives 3.
    int Sum(int a, std::optional<int> b) { return a + b.value_or(100); }
    void Fail(const std::string& why) { throw std::runtime_error(why); }
    Mode mode = Mode::Fast;
    // The static local is made on the first call and lasts until the program ends, so it outlives
    // the Lua state of each single test.
    static std::shared_ptr<Calc> Instance() {
        static auto c = std::make_shared<Calc>();
        return c;
    }
};

class LuaClasses : public ::testing::Test {
protected:
    LuaState lua;
    void SetUp() override {
        // Derived registered before its base, as separate folders may do.
        LuaClass<Square>(lua, "Kiv.Geo.Square")
            .Base<Shape>()
            .Constructor<double>()
            .Method("Scale", &Square::Scale)
            .Property("side", &Square::side);
        LuaClass<Shape>(lua, "Kiv.Geo.Shape")
            .Constructor<>()
            .Method("Area", &Shape::Area)
            .Property("sides", &Shape::sides)
            .Property("label", [](const Shape& s) { return "<" + s.name() + ">"; })
            .StaticField("created", &Shape::created)
            .Alias("Surface", "Area");
        LuaClass<Pair>(lua, "Engine.Pair")
            .Constructor<>()
            .Constructor<double, double>()
            .Property("x", &Pair::x)
            .Property("y", &Pair::y)
            .Method("Length", [](const Pair& p) { return std::hypot(p.x, p.y); })
            .Meta("__add", [](const Pair& a, const Pair& b) { return Pair(a.x + b.x, a.y + b.y); });
        // Registering Pick repeatedly adds overloads instead of replacing the earlier one. The
        // casts are needed because &Calc::Pick alone is ambiguous to the C++ compiler.
        LuaClass<Calc>(lua, "Calc")
            .Constructor<>()
            .Method("Pick", static_cast<std::string (Calc::*)(int)>(&Calc::Pick))
            .Method("Pick", static_cast<std::string (Calc::*)(double)>(&Calc::Pick))
            .Method("Pick", static_cast<std::string (Calc::*)(const std::string&)>(&Calc::Pick))
            .Method("Pick", static_cast<std::string (Calc::*)(int, int)>(&Calc::Pick))
            .Method("Pick", static_cast<std::string (Calc::*)(Shape*)>(&Calc::Pick))
            .Method("Sum", &Calc::Sum)
            .Method("Fail", &Calc::Fail)
            .Property("mode", &Calc::mode)
            .StaticProperty("Instance", &Calc::Instance)
            .Alias("instance", "Instance")
            .Enum<Mode>("Mode", {{"Fast", Mode::Fast}, {"Exact", Mode::Exact}});
    }
    std::string Run(const std::string& code) { return lua.Eval<std::string>(code); }
};

TEST_F(LuaClasses, NamespacesAndShortNamesAreOneTable) {
    // Lua's == on tables without __eq compares identity, so the short name has to refer to the
    // very table that sits in the namespace.
    EXPECT_TRUE(lua.Eval<bool>("return Kiv.Geo.Square == Square and Kiv.Geo.Shape == Shape"));
    EXPECT_TRUE(lua.Eval<bool>("return Engine.Pair == Pair and Calc ~= nil"));
}

TEST_F(LuaClasses, ConstructorsMethodsAndProperties) {
    EXPECT_EQ(lua.Eval<double>("local s = Square.New(3) return s:Area()"), 9);
    EXPECT_EQ(lua.Eval<double>("local s = Square(2) s:Scale(5) return s.side"), 10);
    EXPECT_EQ(lua.Eval<double>("local s = Square(2) s.side = 4 return s:Area()"), 16);
    // Base members through a derived object: method, data member, getter, alias.
    EXPECT_EQ(lua.Eval<int>("return Square(1).sides"), 4);
    EXPECT_EQ(Run("return Square(1).label"), "<square>");
    // Three layers meet here: the alias leads to Area, Area is found on the base, and the virtual
    // call gives 3 * 3.
    EXPECT_EQ(lua.Eval<double>("return Square(3):Surface()"), 9);
    EXPECT_EQ(Run("return Square(3).name"), "square");
    EXPECT_EQ(Run("local s = Square(1) s.name = 'renamed' return s.name"), "renamed");
    EXPECT_EQ(lua.Eval<int>("return Square(1):GetInstanceID()") > 0, true);
    // Reading an unknown field gives nil, whereas assigning to one raises an error, as
    // ErrorsNameWhatWentWrong shows.
    EXPECT_TRUE(lua.Eval<bool>("return Square(1).nothing == nil"));
}

TEST_F(LuaClasses, StaticsEnumsAndAliases) {
    // The static is shared by the whole process, so the test sets its own starting value instead
    // of relying on 0.
    Shape::created = 5;
    EXPECT_EQ(lua.Eval<int>("return Shape.created"), 5);
    lua.DoString("Shape.created = 6");
    EXPECT_EQ(Shape::created, 6);
    EXPECT_EQ(lua.Eval<int>("return Square.created"),
              6);  // statics of the base through the derived
    EXPECT_TRUE(lua.Eval<bool>("return Calc.Instance == Calc.instance and Calc.Instance ~= nil"));
    EXPECT_EQ(lua.Eval<int>("return Calc.Mode.Exact"), 2);
    // An enum value is a plain number in Lua: 2 goes in, is stored as Mode::Exact, and reads back
    // as 2.
    EXPECT_EQ(lua.Eval<int>("local c = Calc() c.mode = Calc.Mode.Exact return c.mode"), 2);
    lua.DoString("Calc.extra = 'script field'");  // scripts may extend class tables
    EXPECT_EQ(Run("return Calc.extra"), "script field");
}

TEST_F(LuaClasses, OverloadsByCountAndType) {
    struct Case {
        const char* args;
        const char* picked;
    };
    // The whole number 1 would fit double as well but goes to int, and 1.5 goes to double. nil is
    // taken as a null Shape pointer.
    for (const Case& c :
         {Case{"1", "int"}, Case{"1.5", "double"}, Case{"'x'", "string"}, Case{"1, 2", "int,int"},
          Case{"Square(1)", "shape"}, Case{"nil", "shape"}}) {
        EXPECT_EQ(Run(std::string("return Calc():Pick(") + c.args + ")"), c.picked) << c.args;
    }
    EXPECT_EQ(lua.Eval<int>("return Calc():Sum(1)"), 101);
    EXPECT_EQ(lua.Eval<int>("return Calc():Sum(1, 2)"), 3);
    try {
        // No Pick takes three arguments. The type list in the message starts with Calc because the
        // colon call passes the object first. The leading = makes Lua use the chunk name as it
        // stands, so positions read t:1.
        lua.DoString("Calc():Pick({}, {}, {})", "=t");
        ADD_FAILURE();
    } catch (const LuaError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "no overload of 'Calc.Pick' takes (Calc, table, table, table)"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(LuaClasses, ValueTypesAreCopied) {
    EXPECT_EQ(lua.Eval<double>("local p = Pair(3, 4) return p:Length()"), 5);
    EXPECT_TRUE(lua.Eval<bool>("return Pair(1, 2) == Pair(1, 2) and Pair(1, 2) ~= Pair(2, 1)"));
    EXPECT_EQ(lua.Eval<double>("local p = Pair(1, 2) + Pair(10, 20) return p.x + p.y"), 33);
    Pair p = lua.Eval<Pair>("local p = Pair() p.x = 7 return p");
    EXPECT_EQ(p, Pair(7, 0));
    // The global holds its own Pair and GetGlobal hands out another, so a change on the C++ side
    // has to be stored again with SetGlobal to reach Lua.
    lua.SetGlobal("held", Pair(1, 1));
    p = lua.GetGlobal<Pair>("held");
    p.x = 99;  // C++ copy; Lua's stays
    EXPECT_EQ(lua.Eval<double>("return held.x"), 1);
}

TEST_F(LuaClasses, ErrorsNameWhatWentWrong) {
    struct Case {
        const char* code;
        const char* message;
    };
    // Messages are matched as substrings, so a case may leave out the position. Square.Scale(5, 1)
    // uses a dot, which makes 5 the self argument. label has only a getter and is therefore
    // read-only, and the error names the object's class, Square, although Shape registered it.
    for (const Case& c : {
             Case{"Square(1):Scale('big')",
                  "t:1: bad argument #1 to 'Square.Scale' (number expected, got string)"},
             Case{"Square.Scale(5, 1)",
                  "calling 'Square.Scale' on bad self (Kiv.Geo.Square expected, got number)"},
             Case{"Square(1).label = 'x'", "t:1: property 'label' of Kiv.Geo.Square is read-only"},
             Case{"Square(1).nope = 1", "t:1: Kiv.Geo.Square has no field 'nope'"},
             Case{"Calc():Fail('disk on fire')", "t:1: disk on fire"},
             Case{"Shape.Area(Pair())", "Kiv.Geo.Shape expected, got Engine.Pair"},
         }) {
        try {
            lua.DoString(c.code, "=t");
            ADD_FAILURE() << c.code;
        } catch (const LuaError& e) {
            EXPECT_NE(e.message().find(c.message), std::string::npos)
                << c.code << " -> " << e.message();
            EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos);
        }
    }
    // Caught inside Lua like any Lua error; the state goes on.
    EXPECT_EQ(
        Run("local ok, err = pcall(Calc().Fail, Calc(), 'boom') return tostring(ok) .. ' ' .. err"),
        "false chunk:1: boom");
    // Failed calls must also leave the Lua stack balanced; a leftover error value or result would
    // show up as a count above 0.
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

}  // namespace
