/*
 * Runs the asset repair over a prepared download folder and checks what it leaves for the next
 * update. The fixture describes one remote version with four bundles, and the tests place files so
 * that each bundle is in a different condition. The repair only prunes the local list and drops
 * the version file and the temp root; it downloads nothing itself. A normal update has to follow,
 * and it fetches whatever the pruned list no longer names.
 */
#include <filesystem>

#include "UpdateFixture.h"
#include "engine/app/PlayerPrefs.h"
#include "update/AssetRepair.h"
#include "update/UpdateFiles.h"

namespace KivTest {
namespace {

using Kiv::RepairInfo;
using S = Kiv::UpdateInfo::UpdateState;

struct RepairTest : UpdateTest {
    RemoteVersion version{"1.0.3",
                          {{"builtin.ab", {Bytes(500, 1), ""}},
                           {"good.ab", {Bytes(800, 2), ""}},
                           {"damaged.ab", {Bytes(900, 3), ""}},
                           {"missing.ab", {Bytes(700, 4), ""}}}};

    // Returns whether the repair finished within 500 steps of 0.02, that is 10 seconds of game
    // time, so a repair that hangs fails the test instead of blocking it.
    bool RunRepair() {
        auto go = Engine::GameObject::Create("Nego_ProcessBar");
        auto screen = go->AddComponent<Kiv::AssetRepairMessage>();
        std::vector<std::string> tips;
        screen->view.showTip = [&](const std::string& t) { tips.push_back(t); };
        // Raised first, so that the zero read after the repair proves that the repair cleared it.
        Engine::PlayerPrefs::SetInt("needRepair", 1);
        screen->Repair();
        for (int i = 0; i < 500 && !screen->isDone; ++i) engine->Step(0.02);
        EXPECT_FALSE(tips.empty());
        if (!tips.empty()) {
            EXPECT_EQ(tips.front(), "正在加载本地游戏资源，不消耗流量...");
        }
        return screen->isDone;
    }
};

TEST_F(RepairTest, PrunesWhatIsNeitherBuiltInNorIntactThenTheUpdateRefetches) {
    Kiv::ABList builtIn;
    // The built-in list names this bundle and no file is written for it in the download root, so
    // it can be kept only on the strength of that list.
    builtIn.files["builtin.ab"] = version.List().files["builtin.ab"];
    WriteFile(B("asset_bundle_list.json"), builtIn.ToJson());
    WriteFile(B("IsAllPackage"), "1");
    WriteFile(D("1.4.2"), "");
    WriteFile(D("IsAllPackage"), "1");
    WriteFile(D("version"), "1.0.3");
    WriteFile(D("asset_bundle_list.json"), version.List().ToJson());
    WriteFile(D("good.ab"), version.bundles["good.ab"].bytes);
    WriteFile(D("damaged.ab"), "broken bytes");
    WriteFile(TR("partial.ab"), "x");

    ASSERT_TRUE(RunRepair());
    EXPECT_FALSE(RepairInfo::Instance().isRepairing);
    // Counts the entries examined, kept or not: the list names four bundles and two of them
    // survive.
    EXPECT_EQ(RepairInfo::Instance().bundleRepaird, 4);
    // The default of 7 tells a stored zero from a key that is missing.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("needRepair", 7), 0);
    EXPECT_FALSE(Exists(D("version")));
    EXPECT_FALSE(Exists(TR()));
    auto pruned = Kiv::ABList::FromJson(ReadFile(D("asset_bundle_list.json")));
    ASSERT_TRUE(pruned);
    std::vector<std::string> kept;
    for (const auto& [p, i] : pruned->files) kept.push_back(p);
    EXPECT_EQ(kept, (std::vector<std::string>{"builtin.ab", "good.ab"}));
    EXPECT_TRUE(Exists(D("damaged.ab")));  // the file itself stays

    // The update that follows (local version now "0.0.0", complete package) fetches the rest.
    version.Publish(server);
    EXPECT_EQ(RunUpdate(), S::ShowEnterGame);
    EXPECT_EQ(RequestCount("damaged.ab."), 1);
    EXPECT_EQ(RequestCount("missing.ab."), 1);
    EXPECT_EQ(RequestCount("good.ab."), 0);
    EXPECT_EQ(Digest(D("damaged.ab")), Md5(version.bundles["damaged.ab"].bytes));
}

TEST_F(RepairTest, NoLocalListEndsAtOnce) {
    // A version file without a list: the version must still go, and no empty list may be written
    // in its place.
    WriteFile(D("version"), "1.0.2");
    ASSERT_TRUE(RunRepair());
    EXPECT_FALSE(Exists(D("version")));
    EXPECT_FALSE(Exists(D("asset_bundle_list.json")));
}

}  // namespace
}  // namespace KivTest
