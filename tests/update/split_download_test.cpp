// Split groups fetched on demand, driven from C++ and from a real Lua script.
#include <filesystem>

#include "UpdateFixture.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaState.h"
#include "update/AssetDownloadMgr.h"
#include "update/UpdateFiles.h"
#include "util/Util.h"

// Declared by hand, so the signature must stay the same as that of the definition or the test will
// not link.
void KivLuaBindings_update(Engine::LuaState& lua);

namespace KivTest {
namespace {

using Kiv::AssetDownloadMgr;
using Kiv::UpdateError;
using KivServe::Fault;

// Drives one download manager against the local test server and collects what its three callbacks
// report, so that a test can check how often each one fired.
struct SplitTest : UpdateTest {
    // The group "g" is listed in the local list but not shipped.
    RemoteVersion local{"1.0.3",
                        {{"base.ab", {Bytes(1000, 1), ""}},
                         {"g/one.ab", {Bytes(20000, 2), "g"}},
                         {"g/two.ab", {Bytes(30000, 3), "g"}},
                         {"g/three.ab", {Bytes(4000, 4), "g"}}}};
    std::shared_ptr<Engine::GameObject> go;
    AssetDownloadMgr* mgr = nullptr;
    int successes = 0;
    std::vector<int> errors;
    std::vector<std::pair<double, double>> progress;

    void SetUp() override {
        UpdateTest::SetUp();
        WriteFile(D("asset_bundle_list.json"), local.List().ToJson());
        local.Publish(server);
        // This hook and the disk probe capture the fixture, so TearDown must replace both before
        // the fixture is destroyed.
        Kiv::Util::host().remoteRootUrl = [this] { return std::optional<std::string>(Root()); };
        Kiv::Util::SetFreeDiskSpaceProbe([this](const std::string&) { return diskFree; });
        go = Engine::GameObject::Create("Downloader");
        mgr = go->AddComponent<AssetDownloadMgr>().get();
    }
    // Hooks that other layers install at start-up stay for the next test.
    Kiv::UtilHost savedHost = Kiv::Util::host();
    // The saved host was copied when the fixture was constructed, before SetUp changed it, so this
    // restores the hooks as they were before the test.
    void TearDown() override {
        Kiv::Util::host() = savedHost;
        Kiv::Util::SetFreeDiskSpaceProbe(nullptr);
        UpdateTest::TearDown();
    }
    void Start(const std::string& json) {
        mgr->StartDownload(
            json, "g", [this] { ++successes; },
            [this](double shown, double total, const std::string&) {
                progress.emplace_back(shown, total);
            },
            [this](int code) { errors.push_back(code); });
    }
    // Ends early once the manager stops updating. The short real sleep gives the server and the
    // transfers time to work, since stepping the engine advances only game time.
    void Frames(int n) {
        for (int i = 0; i < n && mgr->isUpdating; ++i) {
            engine->Step(0.02);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
};

TEST_F(SplitTest, GroupIsFetchedAndRecordedInOrder) {
    // The last name is not in the local list. It is passed over: no error is reported and the
    // group still succeeds.
    Start(R"(["g/one.ab", "g/two.ab", "g/three.ab", "missing.ab"])");
    Frames(3000);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(errors.empty());
    for (const char* p : {"g/one.ab", "g/two.ab", "g/three.ab"})
        EXPECT_EQ(Digest(D(p)), Md5(local.bundles[p].bytes)) << p;
    auto record = Kiv::UpdateFiles::ReadSplitRecord(D("asset_split.json"));
    // The group name, one entry for each of the three listed bundles and the closing mark make
    // five. The unknown name leaves no entry.
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record.front(), "g");
    EXPECT_EQ(record.back(), "g_finish");
    EXPECT_TRUE(Exists(D("gneed_update.json")));

    // Paused and resumed after the end: no second success. A new start of the same group has
    // nothing left to fetch and succeeds at once.
    engine->SendApplicationPause(true);
    engine->SendApplicationPause(false);
    Frames(50);
    EXPECT_EQ(successes, 1);
    // Taken after the first download, so that an unchanged count proves that the second start
    // fetched nothing.
    const int before = RequestCount("/g/");
    Start(R"(["g/one.ab", "g/two.ab"])");
    Frames(100);
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(RequestCount("/g/"), before);
}

TEST_F(SplitTest, FailureReportsOnceAndRestartResumes) {
    const std::string url = "/res/asset_bundle/g/two.ab." + local.List().files["g/two.ab"].strmd5;
    // The connection drops after 12000 of the 30000 bytes. The restart must ask from byte 12000
    // on, and the digest of the finished file shows that the two pieces were joined correctly.
    server.AddFault(url, Fault::CloseAfter(12000));
    Start(R"(["g/two.ab"])");
    Frames(3000);
    ASSERT_EQ(errors, std::vector<int>{int(UpdateError::ConnectFailure)});
    EXPECT_EQ(successes, 0);
    mgr->RestartDownload();
    Frames(3000);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(RequestedRanges(url).back(), "bytes=12000-");
    EXPECT_EQ(Digest(D("g/two.ab")), Md5(local.bundles["g/two.ab"].bytes));
}

TEST_F(SplitTest, NotEnoughDisk) {
    // Far below the 20000 bytes of the bundle, so the start must end with the disk code and leave
    // no file.
    diskFree = 100;
    Start(R"(["g/one.ab"])");
    Frames(200);
    EXPECT_EQ(errors, std::vector<int>{int(UpdateError::DiskNotEnough)});
    EXPECT_FALSE(Exists(D("g/one.ab")));
}

TEST_F(SplitTest, DrivenFromLua) {
    Engine::LuaState lua;
    KivLuaBindings_update(lua);
    // Lua gets only a weak reference; the game object held by the fixture keeps the manager alive.
    lua.SetGlobal("mgr", Engine::WeakRef<AssetDownloadMgr>(mgr));
    // Each callback appends to one table, so the last entry shows how the download ended. Progress
    // entries may come before it, which is why the check below reads the end of the table and not
    // its length.
    lua.DoString(R"(
        events = {}
        mgr:StartDownload('["g/three.ab"]', "g",
            function() events[#events + 1] = "ok" end,
            function(shown, total, speed) events[#events + 1] = "upd" end,
            function(code) events[#events + 1] = "err" .. code end)
        assert(mgr.isDone == true)
    )",
                 "=split");
    // The script has returned by now. The remaining callbacks run from these frames, so the Lua
    // state must stay alive until they are done.
    Frames(3000);
    EXPECT_EQ(lua.Eval<std::string>("return events[#events]"), "ok");
    EXPECT_EQ(lua.Eval<int>("return UpdateError.DiskNotEnough"), 9);
    EXPECT_EQ(Digest(D("g/three.ab")), Md5(local.bundles["g/three.ab"].bytes));
}

}  // namespace
}  // namespace KivTest
