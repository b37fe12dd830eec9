/*
 * Runs complete updates against a local resource server and checks the final state, the requests
 * sent and the files left behind. Each test first writes the files an installation would already
 * hold, because the version, package flag and app-version marker decide which path the update
 * takes. It then publishes a RemoteVersion and drives the update, usually through RunUpdate; the
 * pause test steps the engine itself so that it can interrupt a transfer. Installed bundles are
 * compared by digest with the published bytes.
 */
#include <filesystem>

#include "UpdateFixture.h"
#include "update/UpdateFiles.h"

namespace KivTest {
namespace {

namespace fs = std::filesystem;
using S = Kiv::UpdateInfo::UpdateState;
using Kiv::UpdateError;
using Kiv::UpdateInfo;

// Returns a new value at each call, so a test can alter its copy and still compare with an
// unaltered one. The empty flags keep all three bundles, 105000 bytes together, inside the
// package.
RemoteVersion ThreeBundles() {
    return {"1.0.3",
            {{"ui/main.ab", {Bytes(30000, 1), ""}},
             {"lua/lua.ab", {Bytes(5000, 2), ""}},
             {"scene/login.ab", {Bytes(70000, 3), ""}}}};
}

TEST_F(UpdateTest, FreshInstallByBundles) {
    WriteFile(B("IsAllPackage"), "1");
    auto remote = ThreeBundles();
    remote.Publish(server);
    EXPECT_EQ(RunUpdate(), S::ShowEnterGame);
    EXPECT_EQ(UpdateInfo::Instance().error, UpdateError::None);
    for (const auto& [path, b] : remote.bundles) EXPECT_EQ(Digest(D(path)), Md5(b.bytes)) << path;
    EXPECT_EQ(ReadFile(D("asset_bundle_list.json")), remote.List().ToJson());
    EXPECT_EQ(ReadFile(D("version")), "1.0.3");
    EXPECT_EQ(ReadFile(D("IsAllPackage")), "1");
    EXPECT_EQ(ReadFile(D("asset_list.json")), "catalogue of 1.0.3");
    EXPECT_EQ(ReadFile(D("asset_bundle")), "manifest of 1.0.3");
    EXPECT_TRUE(Exists(D("1.4.2")));  // the app-version marker
    EXPECT_FALSE(Exists(TR("asset_bundle_list.json")));
    EXPECT_EQ(UpdateInfo::Instance().numBundleUpdated, 3);
    EXPECT_EQ(UpdateInfo::Instance().totalSizeUpdated, 3);  // after the check: files checked
    EXPECT_LE(server.MaxConcurrent("/res/asset_bundle/"), 3);
    EXPECT_EQ(RequestCount(".patch"), 0);
}

TEST_F(UpdateTest, FreshInstallByPackageInParts) {
    WriteFile(B("IsAllPackage"), "0");
    auto remote = ThreeBundles();
    remote.bundles["split/extra.ab"] = {Bytes(9000, 4), "g"};
    remote.Publish(server);
    // Must be set before the run, since the expected ranges below are computed from this same
    // 40000.
    Kiv::AssetUpdater::partSize = 40000;
    std::vector<std::string> events;
    Kiv::AssetUpdater::services().logPatchEvent = [&](const std::string& e, const std::string&) {
        events.push_back(e);
    };
    EXPECT_EQ(RunUpdate(), S::ShowEnterGame);
    EXPECT_EQ(UpdateInfo::Instance().error, UpdateError::None);
    const int64_t size = int64_t(remote.PackageBytes().size());
    std::vector<std::string> expected;
    // Rebuilds the ranges independently of the updater. A range ends on a multiple of 40000,
    // inclusive, so the first holds 40001 bytes: 0-40000, then 40001-80000, then 80001-120000. The
    // last end is not cut to the package size.
    for (int64_t dc = 0; dc < size;) {
        int64_t last = dc - dc % 40000 + 40000;
        expected.push_back("bytes=" + std::to_string(dc) + "-" + std::to_string(last));
        dc = last + 1;
    }
    // A package larger than 80001 bytes needs at least three requests, so the range after the
    // second boundary is exercised too.
    ASSERT_GT(size, 80001);
    EXPECT_EQ(RequestedRanges("/1_0_3.patch"), expected);
    EXPECT_EQ(events.front(), "patch_start");
    EXPECT_EQ(events.at(1), "dlevent50");
    for (const auto& [path, b] : remote.bundles) {
        if (b.flag.empty())
            EXPECT_EQ(Digest(D(path)), Md5(b.bytes)) << path;
        else
            EXPECT_FALSE(Exists(D(path))) << path;  // split groups are not in the package
    }
    EXPECT_EQ(ReadFile(D("version")), "1.0.3");
    EXPECT_EQ(ReadFile(D("IsAllPackage")), "2");
    EXPECT_EQ(ReadFile(D("1_0_3.patch.size")), std::to_string(size));
}

TEST_F(UpdateTest, UpdateOfAFewBundles) {
    WriteFile(B("IsAllPackage"), "1");
    auto old = ThreeBundles();
    old.version = "1.0.2";
    old.bundles["gone.ab"] = {Bytes(100, 9), ""};
    for (const auto& [path, b] : old.bundles) WriteFile(D(path), b.bytes);
    WriteFile(D("asset_bundle_list.json"), old.List().ToJson());
    WriteFile(D("version"), "1.0.2");
    // The marker matches the running app version; under another version's marker the old files
    // would be wiped and every bundle fetched again.
    WriteFile(D("1.4.2"), "");
    WriteFile(D("IsAllPackage"), "1");

    auto remote = ThreeBundles();
    remote.bundles["ui/main.ab"].bytes = Bytes(31000, 11);   // changed
    remote.bundles["new/extra.ab"] = {Bytes(2000, 12), ""};  // added
    remote.Publish(server);
    EXPECT_EQ(RunUpdate(), S::ShowEnterGame);
    // The dot after the path precedes the digest in the URL, so only requests for the bundle
    // itself are counted.
    EXPECT_EQ(RequestCount("ui/main.ab."), 1);
    EXPECT_EQ(RequestCount("new/extra.ab."), 1);
    EXPECT_EQ(RequestCount("lua/lua.ab."), 0);
    EXPECT_EQ(RequestCount("scene/login.ab."), 0);
    EXPECT_FALSE(Exists(D("gone.ab")));  // dropped from the remote list
    for (const auto& [path, b] : remote.bundles) EXPECT_EQ(Digest(D(path)), Md5(b.bytes)) << path;
    EXPECT_EQ(ReadFile(D("asset_bundle_list.json")), remote.List().ToJson());
}

TEST_F(UpdateTest, SameVersionDoesNothingAndAppUpdateStops) {
    WriteFile(D("1.4.2"), "");
    WriteFile(D("version"), "1.0.3");
    ThreeBundles().Publish(server);
    EXPECT_EQ(RunUpdate(), S::Ended);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(Kiv::AssetUpdater::HasInstance());

    // The second half starts over with a leftover partial file, to show that a required app update
    // clears the temporary files.
    NewProcess();
    WriteFile(TR("partial.ab"), "x");
    needAppUpdate = true;
    EXPECT_EQ(RunUpdate(), S::NeedAppUpdate);
    engine->Step(0.02);
    EXPECT_FALSE(Exists(TR()));
    EXPECT_FALSE(Kiv::AssetUpdater::HasInstance());
}

TEST_F(UpdateTest, AnotherAppVersionsFilesAreWiped) {
    WriteFile(D("1.3.0"), "");
    WriteFile(D("version"), "1.0.1");
    WriteFile(D("old.ab"), "old");
    remoteVersion = "";  // nothing to fetch: only the wipe runs
    EXPECT_EQ(RunUpdate(), S::Ended);
    EXPECT_FALSE(Exists(D("old.ab")));
    EXPECT_FALSE(Exists(D("1.3.0")));
    EXPECT_TRUE(Exists(D("1.4.2")));
    EXPECT_EQ(Kiv::UpdateFiles::version(), "0.0.0");
}

TEST_F(UpdateTest, PauseDuringDownloadsResumesWithRanges) {
    WriteFile(B("IsAllPackage"), "1");
    auto remote = ThreeBundles();
    remote.Publish(server);
    const std::string big =
        "/res/asset_bundle/scene/login.ab." + remote.List().files["scene/login.ab"].strmd5;
    // Login.ab has 70000 bytes, so the stall leaves 30000 still to fetch.
    server.AddFault(big, KivServe::Fault::StallAfter(40000));
    auto* updater = Kiv::AssetUpdater::Instance();
    updater->BeginInvoke(Root());
    for (int i = 0; i < 2000 && !Exists(D("ui/main.ab")); ++i) {
        engine->Step(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Let the stalled transfer deliver its first bytes.
    for (int i = 0; i < 50; ++i) {
        engine->Step(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Pausing before the stall is released keeps the saved file at exactly 40000 bytes; in the
    // other order more could arrive first.
    engine->SendApplicationPause(true);
    server.ReleaseStalls();
    EXPECT_TRUE(UpdateInfo::Instance().isPause);
    EXPECT_EQ(UpdateInfo::Instance().state, S::GenNeedUpdateList);
    EXPECT_EQ(Digest(TR("scene/login.ab")),
              Md5(remote.bundles["scene/login.ab"].bytes.substr(0, 40000)));
    auto temp = Kiv::ABList::FromJson(ReadFile(TR("asset_bundle_list.json")));
    ASSERT_TRUE(temp);
    EXPECT_EQ(temp->files.at("scene/login.ab"), remote.List().files.at("scene/login.ab"));

    // A new start of the application finishes the job from the saved bytes.
    NewProcess();
    EXPECT_EQ(RunUpdate(), S::ShowEnterGame);
    // Byte offsets start at 0, so 40000 saved bytes make 40000 the next one to ask for.
    EXPECT_EQ(RequestedRanges(big).back(), "bytes=40000-");
    for (const auto& [path, b] : remote.bundles) EXPECT_EQ(Digest(D(path)), Md5(b.bytes)) << path;
    EXPECT_FALSE(Exists(TR("asset_bundle_list.json")));
}

}  // namespace
}  // namespace KivTest
