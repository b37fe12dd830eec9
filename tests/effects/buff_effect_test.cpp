// The buff on a character: one pooled visual per template path, placed, sized and turned by its
// buff record; hidden, moved and scaled together from Lua; and the closing, which swaps the
// visuals for their closing visuals and destroys the buff once those lived their life.
#include "EffectFixture.h"

#include "effects/BuffEffect.h"

namespace {

using namespace Kiv::B3::Base;
using KivTest::EffectFixture;
using KivTest::RunLua;

// A unit 2 wide, 3 high and 4 long.
class BuffTarget : public KivTest::TestSoldier {
public:
    // The three sizes differ, so a scale with two axes swapped cannot pass as (2, 3, 4).
    float GetWidth() const override { return 2; }
    float GetHeight() const override { return 3; }
    float GetLength() const override { return 4; }
};

constexpr const char* kSized = "Assets/Effects/buff_sized.prefab";
constexpr const char* kTurned = "Assets/Effects/buff_turned.prefab";
constexpr const char* kPlain = "Assets/Effects/buff_plain.prefab";
constexpr const char* kClosing = "Assets/Effects/buff_closing.prefab";
constexpr const char* kClosingBare = "Assets/Effects/buff_closing_bare.prefab";
constexpr const char* kBareEnd = "Assets/Effects/buff_bare_end.prefab";

// Builds the JSON reference that a record field such as _endBuffEffect holds. The path goes in
// unescaped, so it must not contain quotes or backslashes.
std::string Ref(const char* path) {
    return std::string(R"({"asset": ")") + path + R"(", "type": "Engine.GameObject"})";
}

struct BuffEffectTest : EffectFixture {
    void SetUp() override {
        KivTest::RegisterTestKindOnce<BuffTarget, KivTest::TestSoldier>("Kiv.B3.Base.BuffTarget");
        EffectFixture::SetUp();
        // The paths and the target are set before Init, because the visuals are already in place
        // when MakeBuff returns. The id is passed to CreateObject as a string and to Init as a
        // number.
        RunLua(lua(), R"(
            function MakeBuff(id, target, paths)
                local e = ObjectManager.Instance:CreateObject(tostring(id), "BuffEffect")
                for _, p in ipairs(paths) do e:InitAssetPath(p) end
                e:SetTargetId(target)
                e:Init(id)
                return e
            end
        )");
    }
    void AddAssets(KivPack::BuildSet& set) override {
        EffectFixture::AddAssets(set);
        auto add = [&set](const char* path, const std::string& components) {
            set.AddAsset(path, "Engine.GameObject",
                         R"({"name": "buff", "components": [)" + components + "]}",
                         "assets/effects_assetbundle");
        };
        // Wraps a list of JSON fields into one BuffEffectInfo component; the result can be handed
        // to add as the whole component list.
        auto buff = [](const std::string& fields) {
            return R"({"type": "Kiv.B3.Base.BuffEffectInfo", "fields": {)" + fields + "}}";
        };
        add(kSized,
            buff(R"("_pointion": 1, "_scaleAsTarget": true, "_endBuffEffect": )" + Ref(kClosing)));
        add(kTurned,
            buff(R"("_pointion": 10, "_offsetPosition": [0, 1, 0], "_rotationAngle": 30)"));
        // Carries the plain EffectInfo and not a buff record, so the buff shows its visual without
        // a config.
        add(kPlain, R"({"type": "Kiv.B3.Base.EffectInfo", "fields": {"_pointion": 10}})");
        // A life of 0.25 seconds lasts two frames of 0.125, which is what the closing test counts.
        add(kClosing, buff(R"("_pointion": 10, "_lifeTime": 0.25, "_scaleAsTarget": true)"));
        // No components at all: a closing visual that has no record to take a life from.
        add(kClosingBare, "");
        add(kBareEnd, buff(R"("_pointion": 10, "_endBuffEffect": )" + Ref(kClosingBare)));
    }
    void BindLua(Engine::LuaState& state) override {
        EffectFixture::BindLua(state);
        Engine::LuaClass<BuffTarget>(state, "Kiv.B3.Base.BuffTarget").Base<KivTest::TestSoldier>();
    }
    // The target has to be made and positioned before the buff, whose visuals are placed from it
    // on creation.
    std::shared_ptr<BuffTarget> Target(int id, const Engine::Vector3& at) {
        auto unit = std::dynamic_pointer_cast<BuffTarget>(
            ObjectManager::Instance().CreateObject(std::to_string(id), "BuffTarget"));
        unit->Init(id);
        unit->transform()->set_position(at);
        return unit;
    }
    // The paths come as quoted Lua strings separated by commas, and a target of 0 means none. The
    // new buff stays in the Lua global named buff, which later snippets call; each further call
    // replaces it.
    std::shared_ptr<BuffEffect> Buff(int id, int target, const std::string& paths) {
        RunLua(lua(), "buff = MakeBuff(" + std::to_string(id) + ", " + std::to_string(target) +
                          ", {" + paths + "})");
        return std::dynamic_pointer_cast<BuffEffect>(ObjectManager::Instance().GetObject(id));
    }
    static std::string Quote(const char* path) { return std::string("'") + path + "'"; }
    // Asks the manager by id, since a shared pointer held by the test stays valid after the buff
    // has left the registry.
    bool Registered(int id) { return ObjectManager::Instance().GetObject(id) != nullptr; }
};

TEST_F(BuffEffectTest, EachPathGetsAVisualOnTheTargetSizedAndTurnedByItsRecord) {
    auto target = Target(1, {3, 0, 5});
    auto buff =
        Buff(800, 1,
             Quote(kSized) + ", " + Quote(kTurned) + ", " + Quote(kPlain) + ", " + Quote(kSized));
    ASSERT_NE(buff, nullptr);
    // The second copy of a path is left out.
    ASSERT_EQ(buff->effects().size(), 3u);
    EXPECT_EQ(log->Count("given twice"), 1);
    // Indexes follow the order of the paths: 0 is the sized visual, 1 the turned one and 2 the
    // plain one.
    auto visual = [&](size_t i) { return buff->effects()[i].second.effect; };
    // On the target's body, at its size.
    EXPECT_EQ(Effect::GetObjectBaseByGameObject(visual(0).get()), target.get());
    EXPECT_EQ(visual(0)->transform()->position(), Engine::Vector3(3, 0, 5));
    EXPECT_EQ(visual(0)->transform()->localScale(), Engine::Vector3(2, 3, 4));
    // The target stands at (3, 0, 5) and the record's offset of (0, 1, 0) lifts the visual to (3,
    // 1, 5).
    EXPECT_EQ(visual(1)->transform()->position(), Engine::Vector3(3, 1, 5));
    // A whole number of degrees about the up axis, from [-30, 30).
    const Engine::Quaternion yaw = visual(1)->transform()->localRotation();
    // Euler angles come back from 0 to 360, so the upper half is folded to negative values: 350
    // becomes -10. The bounds below leave 0.001 for rounding, which still accepts 29 and rejects
    // 30.
    const float degrees =
        yaw.eulerAngles().y > 180 ? yaw.eulerAngles().y - 360 : yaw.eulerAngles().y;
    EXPECT_NEAR(degrees, std::round(degrees), 1e-3);
    EXPECT_GE(degrees, -30.001f);
    EXPECT_LT(degrees, 29.999f);
    EXPECT_EQ(buff->effects()[2].second.config.get(), nullptr);
    EXPECT_EQ(visual(2)->transform()->localScale(), Engine::Vector3(1, 1, 1));

    // The visuals that do not scale with the target take Lua's scale.
    RunLua(lua(), "buff:SetScale(Vector3(5, 5, 5))");
    EXPECT_EQ(visual(0)->transform()->localScale(), Engine::Vector3(2, 3, 4));
    EXPECT_EQ(visual(1)->transform()->localScale(), Engine::Vector3(5, 5, 5));
    EXPECT_EQ(visual(2)->transform()->localScale(), Engine::Vector3(5, 5, 5));
    // With a path given, only the visual made from that path changes; the turned one keeps its 5.
    RunLua(lua(), std::string("buff:SetScale('") + kPlain + "', Vector3(7, 7, 7))");
    EXPECT_EQ(visual(1)->transform()->localScale(), Engine::Vector3(5, 5, 5));
    EXPECT_EQ(visual(2)->transform()->localScale(), Engine::Vector3(7, 7, 7));

    RunLua(lua(), "buff:Hide(true)");
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(visual(i)->activeSelf());
    // The position is set outright on all three: the turned visual lands on the same point as the
    // others, without its offset of 1 upwards.
    RunLua(lua(), "buff:Hide(false) buff:SetPosition(Vector3(1, 2, 3))");
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(visual(i)->activeSelf());
        EXPECT_TRUE(visual(i)->transform()->position() == Engine::Vector3(1, 2, 3));
    }
    // It never finishes by itself.
    Step(10);
    EXPECT_EQ(Got(), "");
    EXPECT_TRUE(Registered(800));
    RunLua(lua(), "buff:DestroySelf()");
}

TEST_F(BuffEffectTest, ClosingShowsTheClosingVisualsForTheirLifeThenTheBuffIsGone) {
    auto target = Target(1, {3, 0, 5});
    auto buff = Buff(810, 1, Quote(kSized) + ", " + Quote(kTurned));
    // Taken before the closing, which empties the list it is read from.
    auto sized = buff->effects()[0].second.effect;
    RunLua(lua(), "buff:LeaveScene()");
    // The visuals go back to the pool, the closing visual of the sized one takes its place.
    EXPECT_TRUE(buff->effects().empty());
    EXPECT_FALSE(sized->activeInHierarchy());
    // Two visuals leave but only one closing visual appears, because the turned record names none.
    ASSERT_EQ(buff->closing().size(), 1u);
    auto closing = buff->closing()[0].instance();
    EXPECT_EQ(closing->transform()->position(), Engine::Vector3(3, 0, 5));
    EXPECT_EQ(closing->transform()->localScale(), Engine::Vector3(2, 3, 4));
    // A quarter second on the engine clock.
    Step();
    EXPECT_TRUE(Registered(810));
    Step();
    EXPECT_FALSE(Registered(810));
    Step();
    // The closing visual is checked one frame after the buff has left the registry. Unlike the
    // pooled visual above, it is destroyed and not just deactivated.
    EXPECT_TRUE(closing->IsDestroyed());
    // Lua's own Destroy of a buff that is gone is a logged no-op; no finish was sent.
    RunLua(lua(), "buff:Destroy()");
    EXPECT_EQ(log->Count("not registered"), 1);
    EXPECT_EQ(Got(), "");
}

TEST_F(BuffEffectTest, ClosingEndsAtOnceOrInTheNextFrame) {
    struct Case {
        const char* name;
        const char* path;
        bool targetGone;
        // Registered after DestroySelf, and after one more frame.
        bool afterCall, afterFrame;
    };
    // Without a closing visual the buff goes within the DestroySelf call. In the other two cases
    // the closing entries count as finished at once, but the buff stays registered until the next
    // frame.
    const Case cases[] = {
        {"no closing visual", kTurned, false, false, false},
        {"target gone at closing", kSized, true, true, false},
        {"closing template without its record", kBareEnd, false, true, false},
    };
    int id = 820;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round uses unit id 1 again, so the unit is destroyed at the end of the round unless
        // the case has already done so.
        auto target = Target(1, {0, 0, 0});
        auto buff = Buff(++id, 1, Quote(c.path));
        if (c.targetGone) target->Destroy();
        RunLua(lua(), "buff:DestroySelf()");
        EXPECT_EQ(Registered(id), c.afterCall);
        // In the first case the list is empty and this checks nothing.
        for (const auto& e : buff->closing()) EXPECT_TRUE(e.IsFinish());
        Step();
        EXPECT_EQ(Registered(id), c.afterFrame);
        if (!c.targetGone) target->Destroy();
    }
    // The log is counted over all three rounds, and only the bare closing template adds this line.
    EXPECT_EQ(log->Count("has no BuffEffectInfo"), 1);
    EXPECT_EQ(Got(), "");
}

TEST_F(BuffEffectTest, WithoutATargetItFinishesAtOnce) {
    auto buff = Buff(830, 0, Quote(kSized));
    // The finish arrives in frame 0, during creation and before any Step.
    EXPECT_EQ(Got(), "0:3");
    EXPECT_TRUE(buff->effects().empty());
    RunLua(lua(), "buff:Destroy()");
    EXPECT_FALSE(Registered(830));
}

TEST_F(BuffEffectTest, DestroyingALiveBuffGivesItsVisualsBack) {
    auto target = Target(1, {0, 0, 0});
    auto buff = Buff(840, 1, Quote(kSized) + ", " + Quote(kPlain));
    // Own references to the visuals, so they can still be examined once the buff has given them
    // up.
    std::vector<std::shared_ptr<Engine::GameObject>> visuals;
    for (const auto& [path, item] : buff->effects()) visuals.push_back(item.effect);
    RunLua(lua(), "buff:Destroy()");
    // Destroy removes the buff within the call, even though the sized record names a closing
    // visual; DestroySelf would have kept it for the closing.
    EXPECT_FALSE(Registered(840));
    // A returned visual is inactive and no longer leads back to the target it was attached to.
    for (const auto& v : visuals) {
        EXPECT_FALSE(v->activeInHierarchy());
        EXPECT_EQ(Effect::GetObjectBaseByGameObject(v.get()), nullptr);
    }
    // Taken again, the shell starts without paths.
    auto again = Buff(841, 1, Quote(kPlain));
    // The same object comes back under a new id. Its first use had two paths, so leftovers would
    // make the count 3 and not 1.
    ASSERT_EQ(again, buff);
    EXPECT_EQ(again->resourcePaths().size(), 1u);
    RunLua(lua(), "buff:DestroySelf()");
}

}  // namespace
