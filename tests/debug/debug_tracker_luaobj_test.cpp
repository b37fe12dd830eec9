// The instance-tracker page (reports, leak candidates, folding, weak references, the Markdown
// export), the Lua-object page on real Lua answers, and the diagnostics' Lua face.
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include "DebugFixture.h"
#include "debug/DebugLuaObj.h"
#include "debug/DebugTracker.h"
#include "debug/ObjectTracker.h"
#include "engine/core/TypeRegistry.h"
#include "engine/lua/LuaState.h"
#include "support/LuaScript.h"
#include "util/CompTracker.h"

// Declared at global scope because the definitions lie outside this file's unnamed namespace. The
// last test calls them by hand on a Lua state of its own.
void KivLuaBindings_engine_core(Engine::LuaState& lua);
void KivLuaBindings_util_diagnostics(Engine::LuaState& lua);
void KivLuaBindings_debug(Engine::LuaState& lua);

namespace {

using Kiv::DebugLuaObj;
using Kiv::DebugTracker;
using Kiv::LogLevel;

// A component whose public wrappers let a test trigger the report, the destruction report and an
// update one at a time, without running frames or destroying the object.
class HeroView : public Kiv::CompTracker {
public:
    void Report() { AddTrace(); }
    void Gone() { MyOnDestroy(); }
    void Tick() { MyUpdate(); }
};
// A tracked object that is not a component. It has no game object, so its line in the listing and
// its cell in the export have an empty name.
class BagItem : public Kiv::ObjectTracker {};

// The initializer runs before the tests start. CompTracker is registered first because HeroView
// names it as its base; the returned value serves merely to give the constant something to hold.
const bool kTypes = [] {
    Engine::TypeRegistry::Get().Register<Kiv::CompTracker, Engine::Behaviour>("Kiv.CompTracker");
    Engine::TypeRegistry::Get().Register<HeroView, Kiv::CompTracker>("Test.HeroView");
    return true;
}();

struct TrackerTest : KivTest::DebugFixture {
    std::shared_ptr<DebugTracker> page;
    // The hooks must be in place before a component reports, as they are what carries its report
    // to the page.
    void SetUp() override {
        KivTest::DebugFixture::SetUp();
        DebugTracker::InstallHooks();
        page = DebugTracker::Ins();
    }
    // The fixture's own reference is released before the singleton is dropped, so it does not keep
    // the page alive. The static hooks are cleared too; otherwise a tracker in a later test would
    // still report to this page and could create it anew.
    void TearDown() override {
        page.reset();
        DebugTracker::Drop();
        DebugLuaObj::Drop();
        Kiv::CompTracker::onAddTracker = nullptr;
        Kiv::CompTracker::onTrackerDestroy = nullptr;
        KivTest::DebugFixture::TearDown();
    }
    // Creates a component on a new game object and reports it once, so each call adds one instance
    // to HeroView's count.
    std::shared_ptr<HeroView> Hero(const std::string& name) {
        auto hero = Engine::GameObject::Create(name)->AddComponent<HeroView>();
        hero->Report();
        return hero;
    }
    std::vector<std::string> Lines() {
        page->SetDirty(true);
        auto lines = page->GetLogList();
        lines.erase(lines.begin());
        return lines;
    }
};

TEST_F(TrackerTest, ReportedInstancesAreListedByClassAndADestructionReportEndsTheLeakSuspicion) {
    auto a = Hero("HeroA");
    auto b = Hero("HeroB");
    auto item = std::make_shared<BagItem>();
    item->AddTrace();
    // The first showing is folded: class lines only.
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "", "<color=yellow>有可能泄露的Client类，持续增长</color>", "",
                           "        【BagItem】, Cnt:1", "        【HeroView】, Cnt:2", "",
                           "<color=yellow>【BagItem】, Cnt:1</color>",
                           "<color=yellow>【HeroView】, Cnt:2</color>"}));
    EXPECT_TRUE(page->mIsFold);

    // Sends the destruction report without destroying the object. HeroView leaves the leak
    // section, yet HeroA keeps its line below: the report ends the suspicion and does not remove
    // the instance.
    a->Gone();
    page->TrackerOnDestroy("NeverReported");  // changes nothing
    page->ClickButton("kBtn_CompObj");        // unfold
    // `b` still owns the component here, so the page has to recognise a destroyed object and
    // cannot rely on its weak reference having expired.
    Engine::DestroyImmediate(b->gameObject());
    // The count is taken before the dead are pruned. HeroView still says 2 though HeroA alone is
    // listed; the next listing says 1.
    EXPECT_EQ(
        Lines(),
        (std::vector<std::string>{
            "", "<color=yellow>有可能泄露的Client类，持续增长</color>", "",
            "        【BagItem】, Cnt:1", "", "<color=yellow>【BagItem】, Cnt:1</color>",
            "        [Go]: ", "<color=yellow>【HeroView】, Cnt:2</color>", "        [Go]: HeroA"}));
    // The dead instance was pruned at that listing.
    EXPECT_EQ(page->mCompTrackerMap["HeroView"].mTrackers.size(), 1u);
    // The page holds no ownership, so this frees the item. Its count lags in the same way: BagItem
    // still shows 1 with no instance line under it, which puts HeroView's line directly after it
    // at index 6.
    item.reset();
    auto lines = Lines();
    EXPECT_EQ(lines[5], "<color=yellow>【BagItem】, Cnt:1</color>");
    EXPECT_EQ(lines[6], "<color=yellow>【HeroView】, Cnt:1</color>");

    // The search text keeps the matching classes' blocks.
    page->SetSearchStr("hero");
    lines = Lines();
    EXPECT_EQ(lines.back(), "        [Go]: HeroA");
    // BagItem's count is 0 by now, so this is exactly the line that would appear if the search let
    // the class through.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "<color=yellow>【BagItem】, Cnt:0</color>"),
              0);

    page->Clean();
    EXPECT_TRUE(page->mCompTrackerMap.empty());
    // The update count belongs to the component, so clearing the page neither resets it nor stops
    // it.
    a->Tick();
    a->Tick();
    EXPECT_EQ(a->GetCount(), 2u);
}

TEST_F(TrackerTest, TheExportIsAMarkdownTableOfTheLastListing) {
    auto a = Hero("Hero_A");
    auto b = Hero("HeroB");
    auto item = std::make_shared<BagItem>();
    item->AddTrace();
    page->ClickButton("kBtn_CompObj");
    // The export writes what the last listing held, so a listing has to be made first.
    Lines();
    std::optional<std::string> exported = page->Export();
    ASSERT_TRUE(exported);
    std::string path = *exported;
    std::string name = std::filesystem::path(path).filename().string();
    // The sample name supplies just the length. Eight digits, an underscore and six digits make 15
    // bytes, which is why the fixed part is compared from offset 15.
    ASSERT_EQ(name.size(), std::string("20261226_201500_对象和内存_Client对象.md").size()) << name;
    EXPECT_EQ(name.substr(15), "_对象和内存_Client对象.md");
    // The directory already ends in its separator; the name is appended as it is.
    EXPECT_EQ(path, DebugTracker::Ins()->GetDir() + name);
    // Underscores are escaped in the heading, where Markdown could read them as emphasis. Offset 8
    // is the underscore between date and time, so it is skipped and written back escaped. The
    // table cells are not escaped: Hero_A appears there unchanged.
    std::string escaped =
        name.substr(0, 8) + "\\_" + name.substr(9, 6) + "\\_对象和内存\\_Client对象.md";
    // Binary mode keeps the carriage returns, so the line ends are compared byte for byte.
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content,
              "## " + escaped +
                  "\r\n---\r\n###总览\r\n"
                  "| Component | Count |\r\n|:---|:---:|\r\n"
                  "| BagItem | 1 |\r\n| HeroView | 2 |\r\n"
                  "\r\n\r\n\r\n---\r\n### BagItem, Count:1\r\n"
                  "| Update | Go |\r\n|:---:|:---|\r\n| 0 |  |\r\n"
                  "\r\n\r\n\r\n---\r\n### HeroView, Count:2\r\n"
                  "| Update | Go |\r\n|:---:|:---|\r\n| 0 | Hero_A |\r\n| 0 | HeroB |\r\n");
}

TEST_F(TrackerTest, AnExportAfterCleanListsNoClassAndBringsNoneBack) {
    auto a = Hero("HeroA");
    page->ClickButton("kBtn_CompObj");
    // This listing still holds HeroView when the page is cleared, so an export that trusted it
    // would name a class that is gone.
    Lines();
    page->Clean();
    std::optional<std::string> path = page->Export();
    ASSERT_TRUE(path);
    // Looking up a cleared class during the export must not insert an empty entry for it in the
    // map.
    EXPECT_TRUE(page->mCompTrackerMap.empty());
    std::ifstream in(std::filesystem::path(*path), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content.find("HeroView"), std::string::npos) << content;
    // Nor does the next listing show the cleared class as a leak candidate.
    auto lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "        【HeroView】, Cnt:0"), 0);
}

// Adds the Lua-object page to the tracker fixture, whose TearDown drops that page as well.
struct LuaObjTest : TrackerTest {
    std::shared_ptr<DebugLuaObj> luaPage;
    // Puts the two JSON answers into Lua globals and opens the page through the console, as a user
    // would. Tests change what the page receives by overwriting those globals. The closing Calls()
    // discards what opening recorded, so later checks see their own calls alone.
    void Open() {
        StartLua();
        host->luaState()->DoString(R"(
            leakJson = '{"result":{"flagTrue":[{"tId":"Panel","cnt":3}],"flagFalse":[{"tId":"Cell","cnt":1}]}}'
            objJson = '{"result":[{"tId":"Panel","cnt":2,"objs":[{"uid":17,"detail":"main"},{"uid":23,"detail":"nil"}]},{"tId":"Nil_Holder","cnt":1,"objs":[{"uid":5,"detail":"x"}]}]}'
        )");
        MakeConsole();
        console->Show();
        console->ClickButton("kBtn_LuaObj");
        luaPage = DebugLuaObj::Ins();
        Frame();
        Frame();
        Calls();
    }
    // Reads what the console last built, not the page itself. After a change to the search text or
    // the answers, a Frame() has to run before this shows it.
    std::vector<std::string> Shown() {
        std::vector<std::string> lines = console->mAllStr;
        if (!lines.empty()) lines.erase(lines.begin());
        return lines;
    }
};

TEST_F(LuaObjTest, ListsLuaMemoryLeakCandidatesAndTheObjectsMatchingTheSearchText) {
    Open();
    // The first showing searches for "nil".
    EXPECT_EQ(console->mSearchStr, "nil");
    // The label names what the next press will do, so while "nil" is being searched it offers to
    // search for everything.
    EXPECT_EQ(luaPage->GetBtnName("kBtn_SearchNil"), "搜索所有");
    auto lines = Shown();
    ASSERT_GE(lines.size(), 1u);
    // The amount of memory varies, so the start and the end of the line are checked and the line
    // is then removed before the exact comparison.
    EXPECT_EQ(lines[0].rfind("<color=yellow>【Lua Total Mem】:</color>", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - 6), ".00 kb");
    lines.erase(lines.begin());
    // For Panel the search keeps uid 23, whose detail is "nil", and hides uid 17. Nil_Holder
    // matches by its class name, ignoring case, so its object is shown although "x" does not
    // match. Class lines stay with the count from the answer: Panel says 2 with one object listed.
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            "",
            "<color=yellow>【Lua Leak Info】: lua类的 实例对象 个数大于1，有可能泄露的类</color>",
            "", "        <color=yellow>【持续增长】:（忽略 template 和 asset）</color>",
            "                【Panel】，Cnt:3", "        <color=yellow>【有回落】:</color>",
            "                【Cell】，Cnt:1", "", "<color=yellow>【Lua Obj Info】:</color>", "",
            "【Panel】，Cnt:2", "        uid:23, detail:nil", "【Nil_Holder】，Cnt:1",
            "        uid:5, detail:x"}));
    ASSERT_EQ(luaPage->mObjMap.size(), 2u);
    // Each object points at its group inside the map's own storage. Moving or copying the groups
    // after the pointers are set would leave them pointing at the wrong place.
    EXPECT_EQ(luaPage->mObjMap[0].objs[0].parent, &luaPage->mObjMap[0]);

    // The export with "nil" names no object: the hint, and no call.
    EXPECT_EQ(luaPage->Export(), "\n请指定要导出的lua对象 uid");
    EXPECT_EQ(Calls(), "");

    console->SetSearchStr("17");
    Frame();
    lines = Shown();
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"", "【Panel】，Cnt:2", "        uid:17, detail:main",
                                        "【Nil_Holder】，Cnt:1"}));
    std::optional<std::string> result = luaPage->Export();
    std::string calls = Calls();
    ASSERT_EQ(calls.rfind("Stack:", 0), 0u) << calls;
    // The recorded call is "Stack:", the base path and ":Panel:17". Cutting 6 characters from the
    // front and the known tail from the end leaves the base path, which contains a time and cannot
    // be written out here.
    std::string base = calls.substr(6, calls.size() - 6 - std::string(":Panel:17").size());
    EXPECT_EQ(calls.substr(6 + base.size()), ":Panel:17");
    // In the debug folder, which ends in its own slash: no second one.
    const std::string dir = Kiv::DebugDraw::GetDebugDir();
    EXPECT_EQ(base.rfind(dir, 0), 0u) << base;
    EXPECT_EQ(base.find('/', dir.size()), std::string::npos) << base;
    EXPECT_EQ(base.substr(base.size() - 7), "_LuaObj");
    // The page puts the file name together itself from the base path, the class and the uid, and
    // returns it after a line feed.
    EXPECT_EQ(result, "\n" + base + "_Panel_17.lua");

    // Pressing the search button again empties the search.
    luaPage->ClickButton("kBtn_SearchNil");
    EXPECT_EQ(console->mSearchStr, "");
    EXPECT_EQ(luaPage->GetBtnName("kBtn_SearchNil"), "搜索nil");
    Frame();
    // With no search text the export succeeds and has nothing to add. This differs from the hint
    // given for "nil" and from the missing value that means failure.
    EXPECT_EQ(luaPage->Export(), "");
}

TEST_F(LuaObjTest, AStackExportThatLuaCannotMakeIsAFailureNotASuccess) {
    Open();
    console->SetSearchStr("17");
    Frame();
    // Two ways for the call to fail: the function does not exist, or it exists and raises an
    // error.
    const char* broken[] = {"Debug_ExportStackForObj = nil",
                            "function Debug_ExportStackForObj() error('no stack') end"};
    for (const char* lua : broken) {
        SCOPED_TRACE(lua);
        host->luaState()->DoString(lua);
        EXPECT_FALSE(luaPage->Export());
        // The same failure through the console's button must produce neither a tip nor the success
        // message in the log.
        console->ClickButton("kBtn_Export");
        EXPECT_EQ(Calls(), "");  // no tip
        EXPECT_EQ(log->CountContaining("成功导出文件"), 0);
    }
}

TEST_F(LuaObjTest, AnAnswerWithoutARecordLeavesItsSectionOut) {
    Open();
    host->luaState()->DoString(R"(leakJson = 'not json' objJson = '{"result":null}')");
    // Changing Lua globals does not tell the console anything, so the rebuild has to be requested.
    console->SetDirty();
    Frame();
    auto lines = Shown();
    ASSERT_EQ(lines.size(), 1u);  // only the memory line
    EXPECT_EQ(log->CountContaining("Debug_GetLeakInfo: the answer is not JSON", LogLevel::Warning),
              1);

    struct Case {
        const char* json;
        int groups;  // -1: no record
    };
    // A record needs an object with an array under "result"; an empty array is a record with no
    // groups. In the last case the bare 5 is skipped, so three elements give two groups, and
    // fields of the wrong type do not reject their group.
    const Case cases[] = {
        {"", -1},
        {"[]", -1},
        {R"({"other":1})", -1},
        {R"({"result":{}})", -1},
        {R"({"result":[]})", 0},
        {R"({"result":[{"tId":"A"},5,{"cnt":"x","objs":[{"uid":"7"},{"uid":8}]}]})", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto parsed = DebugLuaObj::ParseObjInfo(c.json);
        EXPECT_EQ(parsed ? int(parsed->result.size()) : -1, c.groups);
    }
    auto loose = DebugLuaObj::ParseObjInfo(
        R"({"result":[{"cnt":"x","objs":[{"uid":"7"},{"uid":8,"detail":3}]}]})");
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->result[0].cnt, 0);
    // The object with the text uid "7" keeps its place in the list, so uid 8 is found at index 1.
    EXPECT_EQ(loose->result[0].objs[1].uid, 8);
    EXPECT_EQ(loose->result[0].objs[1].detail, "");

    // Numbers are read only as integers in range; anything else is the default.
    struct Number {
        const char* json;
        int cnt;
        int64_t uid;
    };
    // Each number is read as both a 32-bit count and a 64-bit uid. 2147483648 is one above the
    // largest int, so the count falls back to 0 while the uid keeps it; 18446744073709551615 is
    // too large for both. Values written with a fraction or an exponent give 0 for both.
    const Number numbers[] = {
        {"7", 7, 7},
        {"-2147483648", std::numeric_limits<int>::min(), -2147483648LL},
        {"2147483648", 0, 2147483648},
        {"-9223372036854775808", 0, std::numeric_limits<int64_t>::min()},
        {"18446744073709551615", 0, 0},
        {"1e20", 0, 0},
        {"-1e20", 0, 0},
        {"2.5", 0, 0},
    };
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.json);
        std::string text = std::string(R"({"result":[{"cnt":)") + n.json + R"(,"objs":[{"uid":)" +
                           n.json + "}]}]}";
        auto parsed = DebugLuaObj::ParseObjInfo(text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->result[0].cnt, n.cnt);
        EXPECT_EQ(parsed->result[0].objs[0].uid, n.uid);
    }

    // A repeated class keeps its place and the last group.
    host->luaState()->DoString(R"(
        leakJson = 'null'
        objJson = '{"result":[{"tId":"P","cnt":1,"objs":[]},{"tId":"Q","cnt":1},{"tId":"P","cnt":9}]}'
    )");
    // Changing the search text also brings about the rebuild, so no dirty mark is needed, and the
    // empty text lets both classes through.
    console->SetSearchStr("");
    Frame();
    lines = Shown();
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"【P】，Cnt:9", "【Q】，Cnt:1"}));
    EXPECT_EQ(log->CountContaining("tId P repeated", LogLevel::Warning), 1);
}

// Runs without the fixture, so it builds its own runtime and Lua state and has to undo its static
// changes at the end.
TEST(DiagnosticsLuaTest, TrackedObjectsProfilingMarkersAndTheCounterOfBuildsWithoutOne) {
    Engine::Runtime runtime;
    auto capture = std::make_shared<KivTest::ClientLogCapture>();
    Kiv::Debugger::AddDebugger(capture);
    Engine::LuaState lua;
    KivLuaBindings_engine_core(lua);
    KivLuaBindings_util_diagnostics(lua);
    KivLuaBindings_debug(lua);
    auto hero = Engine::GameObject::Create("Hero")->AddComponent<HeroView>();
    hero->Tick();
    // Passed as its base type, since the bindings registered here do not include the test's own
    // HeroView.
    lua.SetGlobal("hero", std::shared_ptr<Kiv::CompTracker>(hero));
    KivTest::RunLua(lua, R"(
        assert(hero:GetCount() == 1)
        local t = Kiv.ObjectTracker.New()
        assert(t ~= nil and ObjectTracker() ~= nil)
        ProfileSample.BeginSample("load")
        ProfileSample.BeginSample("load", {1})
        ProfileSample.EndSample()
        LuaObjectCounter.Start(nil)
        LuaObjectCounter.Counter({}, "Panel")
        assert(LuaObjectCounter.CounterLog() == "")
        LuaObjectCounter.dump(1)
        LuaObjectCounter.dumpDetail("x")
        LuaObjectCounter.Stop()
    )");
    // One warning for each of the six counter calls: Start, Counter, CounterLog, dump, dumpDetail
    // and Stop. None of them raises an error, so scripts that use the counter keep running.
    EXPECT_EQ(
        capture->CountContaining("Lua object counter is not enable, enable the LUA_OBJECT_COUNTER",
                                 LogLevel::Warning),
        6);
    // With the bindings registered, tracked components reach the tracker page, made on demand.
    hero->Report();
    // Peek() does not create the page, so a page found here was made by the report. The test never
    // installed the hooks itself; registering the bindings did.
    ASSERT_NE(DebugTracker::Peek(), nullptr);
    EXPECT_EQ(DebugTracker::Peek()->mCompTrackerMap["HeroView"].mTrackers.size(), 1u);
    DebugTracker::Drop();
    Kiv::CompTracker::onAddTracker = nullptr;
    Kiv::CompTracker::onTrackerDestroy = nullptr;
    Kiv::Debugger::RemoveDebugger(capture);
}

}  // namespace
