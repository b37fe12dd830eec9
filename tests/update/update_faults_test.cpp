// What the update does when the network, the server, the disk or the files go wrong: the files on
// disk afterwards are always either the old ones or correct new ones.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>
#include <cerrno>
#include <filesystem>

#include "engine/core/Files.h"

#include "UpdateFixture.h"
#include "update/PatchPackage.h"
#include "update/UpdateFiles.h"

namespace KivTest {
namespace {

namespace fs = std::filesystem;
using KivServe::Fault;
using S = Kiv::UpdateInfo::UpdateState;
using Kiv::UpdateError;
using Kiv::UpdateInfo;

// Publishes a version of two bundles and lets a test spoil single answers. Most faults are aimed
// at a.ab, which is large enough to be cut in the middle.
struct FaultTest : UpdateTest {
    RemoteVersion remote{"1.0.3",
                         {{"a.ab", {Bytes(50000, 1), ""}}, {"b.ab", {Bytes(3000, 2), ""}}}};
    std::string aUrl;

    void SetUp() override {
        UpdateTest::SetUp();
        // The value "1" selects the update bundle by bundle; the package tests further down write
        // "0" to get the single patch file.
        WriteFile(B("IsAllPackage"), "1");
        remote.Publish(server);
        // The digest is part of the bundle's address, so the faults apply to exactly this content
        // of a.ab.
        aUrl = "/res/asset_bundle/a.ab." + remote.List().files["a.ab"].strmd5;
    }
    void TearDown() override {
        // The hook is global and may refer to a test's local variables, so it must be gone before
        // the next test writes a file.
        Engine::SetAtomicWriteFaultHook(nullptr);
        UpdateTest::TearDown();
    }
    // After a failed run: the "continue" of the update screen.
    S Continue() {
        // Reinvoke picks up at the state that failed. It runs as a coroutine, so nothing is
        // finished until the engine has been stepped.
        Kiv::AssetUpdater::Instance()->StartCoroutine(Kiv::AssetUpdater::Instance()->Reinvoke());
        return StepUntilRest();
    }
    // The stored list must equal the published one byte for byte, and no copy of the list or of
    // a.ab may remain in the temp root.
    void ExpectInstalled() {
        EXPECT_EQ(Digest(D("a.ab")), Md5(remote.bundles["a.ab"].bytes));
        EXPECT_EQ(Digest(D("b.ab")), Md5(remote.bundles["b.ab"].bytes));
        EXPECT_EQ(ReadFile(D("asset_bundle_list.json")), remote.List().ToJson());
        EXPECT_FALSE(Exists(TR("asset_bundle_list.json")));
        EXPECT_FALSE(Exists(TR("a.ab")));
    }
    // The list and the version are what make an update count as installed, so after a failure
    // neither may exist, whatever bundles have already arrived.
    void ExpectNothingCommitted() {
        EXPECT_FALSE(Exists(D("asset_bundle_list.json")));
        EXPECT_FALSE(Exists(D("version")));
    }
};

// Faults a retry recovers from without the player seeing an error.
TEST_F(FaultTest, RecoveredWithinOneRun) {
    struct Case {
        const char* what;
        std::vector<Fault> faults;
        int requestsOfA;
    };
    // The number is the count of requests for a.ab. In the 416 case the first answer stalls, the
    // ranged request is refused and a third fetches the whole file. When the server ignores the
    // range, the second answer is already complete, so two are enough.
    const Case cases[] = {
        {"one bad digest, then a good answer", {Fault::Corrupt(10)}, 2},
        {"a 416 on a resume fetches whole",
         {Fault::StallAfter(20000), Fault::WithStatus(416, "")},
         3},
        {"a 200 to a ranged request replaces the held bytes",
         {Fault::StallAfter(20000), Fault::IgnoreRange()},
         2},
        {"a range that starts elsewhere is not appended",
         {Fault::StallAfter(20000), Fault::WrongContentRange(5)},
         3},
        {"two stalls resume with ranges", {Fault::StallAfter(10000), Fault::StallAfter(30000)}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh server and fresh folders. The framework has already called SetUp
        // once and will call TearDown at the end, so tearing down first keeps the pairs balanced.
        TearDown();
        SetUp();
        Kiv::AssetUpdater::Timeout = 0.25;
        // Faults are used up one per request in the order they were added; later requests get the
        // good answer.
        for (const auto& f : c.faults) server.AddFault(aUrl, f);
        EXPECT_EQ(RunUpdate(), S::ShowEnterGame);
        EXPECT_EQ(UpdateInfo::Instance().error, UpdateError::None);
        server.ReleaseStalls();
        ExpectInstalled();
        EXPECT_EQ(RequestCount(aUrl), c.requestsOfA);
    }
}

// Held bytes add up over several stalls: each new request starts at the total received so far, not
// at the length of the last answer.
TEST_F(FaultTest, StallsResumeWithTheHeldBytes) {
    Kiv::AssetUpdater::Timeout = 0.25;
    server.AddFault(aUrl, Fault::StallAfter(10000));
    server.AddFault(aUrl, Fault::StallAfter(25000));
    EXPECT_EQ(RunUpdate(), S::ShowEnterGame);
    server.ReleaseStalls();
    auto ranges = RequestedRanges(aUrl);
    ASSERT_EQ(ranges.size(), 3u);
    // An empty entry is a request without a range, as expected when nothing is held yet.
    EXPECT_EQ(ranges[0], "");
    EXPECT_EQ(ranges[1], "bytes=10000-");
    EXPECT_EQ(ranges[2], "bytes=35000-");  // 10000 held plus 25000 of the second answer
    ExpectInstalled();
}

TEST_F(FaultTest, FifthStallGivesCustomTimeout) {
    Kiv::AssetUpdater::Timeout = 0.1;
    // Stalls after 1000, 2000, 3000, 4000 and 5000 bytes. The fifth one ends the run, although
    // every attempt made progress.
    for (int i = 0; i < 5; ++i) server.AddFault(aUrl, Fault::StallAfter(1000 * (i + 1)));
    EXPECT_EQ(RunUpdate(), S::Updating);
    server.ReleaseStalls();
    EXPECT_EQ(UpdateInfo::Instance().error, UpdateError::CustomTimeout);
    EXPECT_EQ(UpdateInfo::Instance().errorName, "a.ab");
    // Each attempt resumed from what the earlier ones held: 1000 + 2000 + ... + 5000 bytes.
    EXPECT_EQ(Digest(TR("a.ab")), Md5(remote.bundles["a.ab"].bytes.substr(0, 15000)));
    ExpectNothingCommitted();
    // The sixth request meets no fault and asks only for what follows the 15000 bytes kept.
    EXPECT_EQ(Continue(), S::ShowEnterGame);
    EXPECT_EQ(RequestedRanges(aUrl).back(), "bytes=15000-");
    ExpectInstalled();
}

// Faults that stop the run with a code; nothing half-done is left, and "continue" finishes.
TEST_F(FaultTest, StoppedWithACodeThenContinued) {
    // One fault, the state in which the run must stop, and the error and file name it must report
    // there.
    struct Case {
        const char* what;
        std::string path;  // below /res/asset_bundle/, or "" for a.ab
        Fault fault;
        S state;
        UpdateError error;
        std::string name;
        int64_t savedOfA;  // bytes of a.ab kept in the temp root
    };
    // Only the dropped connection leaves usable bytes, 12345 of them. The status errors carry a
    // page as their body, which must not end up in the bundle's temp file. The last three rows
    // break a file other than a bundle, so each stops in the state that loads that file.
    const Case cases[] = {
        {"dropped connection", "", Fault::CloseAfter(12345), S::Updating,
         UpdateError::ConnectFailure, "a.ab", 12345},
        {"404", "", Fault::WithStatus(404, "<html>gone</html>"), S::Updating,
         UpdateError::FileNotFound, "a.ab", 0},
        {"500 with a page", "", Fault::WithStatus(500, "<html>busy</html>"), S::Updating,
         UpdateError::UnknownError, "a.ab", 0},
        {"list cut short", "asset_bundle_list_1_0_3.json", Fault::CloseAfter(20),
         S::LoadRemoteABList, UpdateError::ConnectFailure, "asset_bundle_list_1_0_3.json", 0},
        {"catalogue cut short", "asset_list_1_0_3.json", Fault::CloseAfter(3), S::UpdateAssetList,
         UpdateError::ConnectFailure, "asset_list.json", 0},
        {"manifest refused", "asset_bundle_1_0_3", Fault::WithStatus(500, "x"), S::UpdateManifest,
         UpdateError::UnknownError, "asset_bundle", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const std::string url = c.path.empty() ? aUrl : "/res/asset_bundle/" + c.path;
        server.AddFault(url, c.fault);
        EXPECT_EQ(RunUpdate(), c.state);
        EXPECT_EQ(UpdateInfo::Instance().error, c.error);
        EXPECT_EQ(UpdateInfo::Instance().errorName, c.name);
        // Kept bytes must be an exact prefix of the bundle, because the next request appends to
        // them.
        if (c.savedOfA > 0) {
            EXPECT_EQ(Digest(TR("a.ab")),
                      Md5(remote.bundles["a.ab"].bytes.substr(0, size_t(c.savedOfA))));
        } else {
            EXPECT_FALSE(Exists(TR("a.ab")));  // no error page kept as bundle bytes
        }
        EXPECT_FALSE(Exists(D("a.ab")));
        // Only the catalogue case demands that the catalogue is absent; in other cases it may
        // already have been stored when the run stops.
        EXPECT_FALSE(Exists(D("asset_list.json")) && c.state == S::UpdateAssetList);
        ExpectNothingCommitted();
        EXPECT_EQ(Continue(), S::ShowEnterGame);
        ExpectInstalled();
        if (c.savedOfA > 0) {
            // The continued run must start at the first missing byte, for example "bytes=12345-"
            // after the dropped connection.
            EXPECT_EQ(RequestedRanges(aUrl).back(), "bytes=" + std::to_string(c.savedOfA) + "-");
        }
    }
}

// One bad digest is retried within the run, as the recovery test shows; a second one in a row ends
// it with the digest error.
TEST_F(FaultTest, PersistentBadDigestIsMd5ErrorWithNothingInstalled) {
    server.AddFault(aUrl, Fault::Corrupt(7));
    server.AddFault(aUrl, Fault::Corrupt(8));
    EXPECT_EQ(RunUpdate(), S::Updating);
    EXPECT_EQ(UpdateInfo::Instance().error, UpdateError::Md5Error);
    EXPECT_EQ(UpdateInfo::Instance().errorName, "a.ab");
    EXPECT_FALSE(Exists(D("a.ab")));
    // The bytes are dropped, not kept for a resume, since a continued download would carry the
    // damage along.
    EXPECT_FALSE(Exists(TR("a.ab")));
    ExpectNothingCommitted();
}

TEST_F(FaultTest, UnsafeNamesInTheRemoteListAreRefused) {
    // The last name would resolve to b.ab inside the root and is refused all the same: a ".." step
    // is not allowed even where the result stays inside.
    for (const std::string bad : {"../evil.ab", "a/../../evil.ab", "/abs.ab", "a\\..\\b.ab"}) {
        SCOPED_TRACE(bad);
        TearDown();
        SetUp();
        RemoteVersion hostile = remote;
        hostile.bundles[bad] = {"evil", ""};
        hostile.Publish(server);
        // The run stops while loading the list, before any bundle is requested, so one bad name
        // rejects the whole version.
        EXPECT_EQ(RunUpdate(), S::LoadRemoteABList);
        EXPECT_EQ(UpdateInfo::Instance().error, UpdateError::UnknownError);
        EXPECT_EQ(UpdateInfo::Instance().errorName, "asset_bundle_list_1_0_3.json");
        // The names "../evil.ab" and "a/../../evil.ab" both resolve to one level above the data
        // root, which is this path.
        EXPECT_FALSE(Exists((dir / "persistent/evil.ab").string()));
        EXPECT_FALSE(Exists((dir / "evil.ab").string()));
        EXPECT_FALSE(Exists(D("a.ab")));
    }
}

TEST_F(FaultTest, NotEnoughDiskStopsBeforeDownloading) {
    // The bundles need 50000 + 3000 = 53000 bytes. The check must fail at 52999 and pass at
    // exactly 53000, which the continued run uses.
    diskFree = 53000 - 1;  // one byte below both bundles
    EXPECT_EQ(RunUpdate(), S::CalculateInfo);
    EXPECT_EQ(UpdateInfo::Instance().error, UpdateError::DiskNotEnough);
    EXPECT_EQ(RequestCount(aUrl), 0);
    diskFree = 53000;
    EXPECT_EQ(Continue(), S::ShowEnterGame);
    ExpectInstalled();
}

// A disk that fills up during the update: the write that hits it gives DiskNotEnough with the
// file's name, the stored version stays as it was (list and bundles whole), no temporary is left,
// and once space is back "continue" finishes.
TEST_F(FaultTest, FullDiskIsDiskNotEnoughAndLosesNothingStored) {
    struct Case {
        const char* what;
        std::string full;  // the file whose write finds the disk full
        S state;
        std::string name;
    };
    // The first row fails while bundles are being written. The second fails after them, when the
    // list that makes the new version valid is stored.
    const Case cases[] = {
        {"writing a bundle", "b.ab", S::Updating, "b.ab"},
        {"committing the list", "asset_bundle_list.json", S::Updating, "asset_bundle_list.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        remoteVersion = "1.0.3";
        // Installs the older version first, so that there is something to lose when the next
        // update fails.
        ASSERT_EQ(RunUpdate(), S::ShowEnterGame);
        const std::string storedList = ReadFile(D("asset_bundle_list.json"));

        // Same names and sizes but different bytes, so the digests differ and both bundles have to
        // be fetched again.
        RemoteVersion next{"1.0.4",
                           {{"a.ab", {Bytes(50000, 11), ""}}, {"b.ab", {Bytes(3000, 12), ""}}}};
        next.Publish(server);
        remoteVersion = "1.0.4";
        // Atomic because bundle writes run on pool threads and read it through the hook while the
        // test thread changes it.
        std::atomic<bool> diskFull{true};
        // A non-zero result makes the write fail with that error code. Only the file name is
        // compared, so the folder of the target does not matter.
        Engine::SetAtomicWriteFaultHook([&diskFull, full = c.full](const fs::path& target) {
            return diskFull && target.filename() == full ? ENOSPC : 0;
        });
        NewProcess();
        EXPECT_EQ(RunUpdate(), c.state);
        EXPECT_EQ(UpdateInfo::Instance().error, UpdateError::DiskNotEnough);
        EXPECT_EQ(UpdateInfo::Instance().errorName, c.name);
        // The list is replaced only after the bundles are in place, so it still describes the old
        // version in both cases.
        EXPECT_EQ(ReadFile(D("asset_bundle_list.json")), storedList);
        // Bundles are replaced one at a time, so after the failure one may be new and the other
        // old. What must not occur is a file that matches neither digest.
        for (const char* path : {"a.ab", "b.ab"}) {
            const std::string digest = Digest(D(path));
            EXPECT_TRUE(digest == Md5(remote.bundles[path].bytes) ||
                        digest == Md5(next.bundles[path].bytes))
                << path << " is neither the stored bundle nor the new one";
        }
        // The write of b.ab itself failed, so here the old bytes are the only correct result.
        if (c.full == "b.ab") {
            EXPECT_EQ(Digest(D("b.ab")), Md5(remote.bundles["b.ab"].bytes));
        }
        // Another bundle's write may still be finishing on the pool: its temporary must go.
        auto temporaries = [this] {
            std::vector<std::string> found;
            for (const auto& e : fs::recursive_directory_iterator(D()))
                if (e.path().filename().string().find(".tmp") != std::string::npos)
                    found.push_back(e.path().string());
            return found;
        };
        // Waits up to 2000 times one millisecond, about two seconds, and leaves as soon as no
        // temporary is found.
        for (int i = 0; i < 2000 && !temporaries().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(temporaries(), std::vector<std::string>{});

        diskFull = false;
        EXPECT_EQ(Continue(), S::ShowEnterGame);
        // The hook refers to diskFull, which goes out of scope with this pass of the loop, so it
        // is removed first.
        Engine::SetAtomicWriteFaultHook(nullptr);
        EXPECT_EQ(UpdateInfo::Instance().error, UpdateError::None);
        EXPECT_EQ(ReadFile(D("asset_bundle_list.json")), next.List().ToJson());
        for (const auto& [path, b] : next.bundles) EXPECT_EQ(Digest(D(path)), Md5(b.bytes)) << path;
    }
}

TEST_F(FaultTest, DamagedLocalListIsACodeNotAHang) {
    WriteFile(D("1.4.2"), "");
    WriteFile(D("version"), "1.0.2");
    // The text breaks off inside an entry, so it cannot be parsed. The run must stop in the
    // loading state with the list's name and not wait for a result that never comes.
    WriteFile(D("asset_bundle_list.json"), "{\"files\": {\"a.ab\": {\"strmd5\"");  // cut by a crash
    EXPECT_EQ(RunUpdate(), S::LoadLocalABList);
    EXPECT_EQ(UpdateInfo::Instance().error, UpdateError::UnknownError);
    EXPECT_EQ(UpdateInfo::Instance().errorName, "asset_bundle_list.json");
}

// The same two bundles, delivered as one patch file that is downloaded in parts, next to a size
// file that records how much of it is held.
struct PackageFaultTest : UpdateTest {
    RemoteVersion remote{"1.0.3",
                         {{"a.ab", {Bytes(50000, 1), ""}}, {"b.ab", {Bytes(3000, 2), ""}}}};
    std::string zipUrl = "/res/asset_bundle/1_0_3.patch";
    void SetUp() override {
        UpdateTest::SetUp();
        WriteFile(B("IsAllPackage"), "0");
        remote.Publish(server);
        // Small enough that the package of more than 53000 bytes takes several parts, so a break
        // can fall inside the first one.
        Kiv::AssetUpdater::partSize = 20000;
    }
    void ExpectUnpacked() {
        EXPECT_EQ(Digest(D("a.ab")), Md5(remote.bundles["a.ab"].bytes));
        EXPECT_EQ(Digest(D("b.ab")), Md5(remote.bundles["b.ab"].bytes));
        EXPECT_EQ(ReadFile(D("version")), "1.0.3");
    }
};

TEST_F(PackageFaultTest, BrokenPartKeepsItsBytesAndTheRetryContinues) {
    server.AddFault(zipUrl, Fault::CloseAfter(7000));
    EXPECT_EQ(RunUpdate(), S::NeedZipUpdate);
    EXPECT_EQ(UpdateInfo::Instance().error, UpdateError::ConnectFailure);
    EXPECT_EQ(UpdateInfo::Instance().errorName, "1_0_3.patch");
    // The size file and the real length must agree after a break, because the next request is
    // worked out from them.
    EXPECT_EQ(ReadFile(D("1_0_3.patch.size")), "7000");
    EXPECT_EQ(fs::file_size(D("1_0_3.patch")), 7000u);
    Kiv::AssetUpdater::Instance()->StartCoroutine(Kiv::AssetUpdater::Instance()->Reinvoke());
    EXPECT_EQ(StepUntilRest(), S::ShowEnterGame);
    // Index 1 is the first request after the break. It completes the broken part instead of
    // starting a new one: both ends of an HTTP range are included, so it asks for 13001 bytes.
    EXPECT_EQ(RequestedRanges("/1_0_3.patch").at(1), "bytes=7000-20000");
    ExpectUnpacked();
}

// When the size file claims 15000 bytes and the file holds 9000, the smaller number counts.
// Starting at 15000 would leave a gap of 6000 bytes in the package.
TEST_F(PackageFaultTest, SizeFileNeverCountsMoreThanTheFileHolds) {
    const std::string package = remote.PackageBytes();
    WriteFile(D("1.4.2"), "");
    WriteFile(D("1_0_3.patch"), package.substr(0, 9000));
    WriteFile(D("1_0_3.patch.size"), "15000");  // the append of 6000 bytes never reached the disk
    EXPECT_EQ(RunUpdate(), S::ShowEnterGame);
    EXPECT_EQ(RequestedRanges("/1_0_3.patch").front(), "bytes=9000-20000");
    ExpectUnpacked();
}

TEST_F(PackageFaultTest, ServerWithoutTheBytesNeverLoops) {
    // Only the package is replaced; the size file published by SetUp still announces the full
    // length, so the download can never reach it.
    server.Put(zipUrl, "short");  // shorter than its announced size: every range is past its end
    EXPECT_EQ(RunUpdate(), S::NeedZipUpdate);
    EXPECT_EQ(UpdateInfo::Instance().error, UpdateError::UnknownError);
    // The limit allows a few retries but not one request after another without end.
    EXPECT_LE(RequestCount("/1_0_3.patch"), 6);
}

TEST_F(PackageFaultTest, HostilePackageTouchesNothingAndIsDeleted) {
    std::string evil = Kiv::PatchPackage::Build({{"a.ab", "x"}, {"../escape.ab", "evil"}});
    server.Put(zipUrl, evil);
    // The announced size has to match the replaced package, otherwise the run would stop in the
    // download and never reach the unpacking under test.
    server.Put(zipUrl + ".size", std::to_string(evil.size()));
    EXPECT_EQ(RunUpdate(), S::Unziping);
    EXPECT_EQ(UpdateInfo::Instance().error, UpdateError::UnknownError);
    EXPECT_EQ(UpdateInfo::Instance().errorName, "1_0_3.patch");
    EXPECT_FALSE(Exists((dir / "persistent/escape.ab").string()));
    // The record for a.ab comes first and is harmless by itself. Its absence shows that the names
    // are checked before anything is written.
    EXPECT_FALSE(Exists(D("a.ab")));
    // Package and size file both go, or the next run would take the same bytes for a finished
    // download.
    EXPECT_FALSE(Exists(D("1_0_3.patch")));
    EXPECT_FALSE(Exists(D("1_0_3.patch.size")));
}

TEST_F(PackageFaultTest, DamagedBundleInThePackageIsMd5Error) {
    server.AddFault(zipUrl, Fault::Corrupt(200));  // inside a.ab's record
    // 1 << 20 is 1048576 bytes, more than the package holds. The fault applies to a single answer,
    // so with one part its offset counts from the start of the package.
    Kiv::AssetUpdater::partSize = 1 << 20;         // one part
    EXPECT_EQ(RunUpdate(), S::Unziping);
    EXPECT_EQ(UpdateInfo::Instance().error, UpdateError::Md5Error);
    EXPECT_FALSE(Exists(D("a.ab")));
    // The file must be deleted, since the retry could otherwise unpack the damaged bytes again
    // without downloading.
    EXPECT_FALSE(Exists(D("1_0_3.patch")));
    // The retry downloads the package again, and this time it is good.
    Kiv::AssetUpdater::Instance()->StartCoroutine(
        Kiv::AssetUpdater::Instance()->RestartUpdateAssets());
    // The fault was used up by the first download, so this run gets the package as it was
    // published.
    EXPECT_EQ(StepUntilRest(), S::ShowEnterGame);
    ExpectUnpacked();
}

TEST_F(PackageFaultTest, RemoteSizeThatIsNotANumber) {
    // Text that is not a number must stop the run while the size is being read; taken as zero, it
    // would pass for a package with nothing to fetch.
    server.Put(zipUrl + ".size", "twelve");
    EXPECT_EQ(RunUpdate(), S::GetZipSize);
    EXPECT_EQ(UpdateInfo::Instance().error, UpdateError::UnknownError);
    EXPECT_EQ(UpdateInfo::Instance().errorName, "1_0_3.patch.size");
}

}  // namespace
}  // namespace KivTest
