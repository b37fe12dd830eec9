/*
 * Checks the parts of the update that need no server: the mapping of error texts and codes, the
 * shared update info, and the patch package format. Packages are built in memory or from a folder,
 * written to a temp directory and extracted again. Extraction reports failure through a returned
 * text, empty on success, and counts its work in a progress object. The damaged packages show that
 * a package is checked as a whole before its first file is written.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Debug.h"
#include "support/TempDir.h"
#include "update/PatchPackage.h"
#include "update/UpdateError.h"
#include "update/UpdateFiles.h"
#include "update/UpdateInfo.h"

namespace {

using Kiv::UpdateError;
using Kiv::UpdateErrors;
namespace fs = std::filesystem;

// Texts are compared exactly, case included: "Request timeout" is a timeout, while "request
// timeout" falls through to the unknown error. An empty text means no error.
TEST(UpdateErrorTest, TextsAndCodesMapExactly) {
    Engine::Debug::SetConsoleEcho(false);
    struct TextCase {
        std::string text;
        UpdateError expected;
    };
    for (const auto& c :
         {TextCase{"", UpdateError::None},
          TextCase{"Failed to receive data", UpdateError::ConnectFailure},
          TextCase{"Cannot connect to destination host", UpdateError::ConnectFailure},
          TextCase{"Request timeout", UpdateError::Timeout},
          TextCase{"request timeout", UpdateError::UnknownError},
          TextCase{"HTTP/1.1 404 Not Found", UpdateError::UnknownError}})
        EXPECT_EQ(UpdateErrors::FromText(c.text), c.expected) << c.text;
    struct CodeCase {
        int64_t code;
        UpdateError expected;
    };
    // Among the HTTP codes here only 200 and 206 count as success. 204 is an error although it
    // lies in the success range, because an answer without a body cannot be a file. Negative codes
    // go through the same function.
    for (const auto& c :
         {CodeCase{0, UpdateError::None}, CodeCase{200, UpdateError::None},
          CodeCase{206, UpdateError::None}, CodeCase{204, UpdateError::UnknownError},
          CodeCase{404, UpdateError::FileNotFound}, CodeCase{416, UpdateError::RangeNotSatisfiable},
          CodeCase{-1009, UpdateError::KeepAliveFailure},
          CodeCase{-1005, UpdateError::KeepAliveFailure},
          CodeCase{-1004, UpdateError::ConnectFailure}, CodeCase{-1001, UpdateError::Timeout},
          CodeCase{-1003, UpdateError::UnknownError}, CodeCase{-7, UpdateError::UnknownError}})
        EXPECT_EQ(UpdateErrors::FromCode(c.code), c.expected) << c.code;
    Engine::Debug::SetConsoleEcho(true);
}

TEST(UpdateInfoTest, ShownTotalAndRelease) {
    auto& info = Kiv::UpdateInfo::Instance();
    info.totalSizeUpdated = 1000;
    info.bundleSizeUpdated = 24;
    // The getter adds the two sizes, 1000 + 24 = 1024, and stores the sum in the field checked
    // next, so it has to be called first.
    EXPECT_EQ(info.totalSizeUpdatedShow(), 1024);
    EXPECT_EQ(info._totalSizeUpdateShow, 1024);
    // The reference taken above must not be used after this; the next call to Instance gives
    // cleared values.
    Kiv::UpdateInfo::Release();
    EXPECT_EQ(Kiv::UpdateInfo::Instance().totalSizeUpdated, 0);
    EXPECT_EQ(Kiv::UpdateFiles::PatchTag("1.0.12"), "1_0_12");
    EXPECT_EQ(Kiv::UpdateFiles::PatchTag("7"), "7");
}

struct PackageTest : ::testing::Test {
    KivTest::TempDir dir;
    // Writes the package to a file first, since extraction reads from disk, and returns its error
    // text. The progress object is passed in so that the caller can inspect it afterwards.
    std::string Extract(const std::string& package, Kiv::ZipFile::Progress& p) {
        auto file = dir.Write("pkg/x.patch", package);
        return Kiv::ZipFile::Extract(dir / "out", file, p);
    }
};

TEST_F(PackageTest, ExtractsInOrderWithBackslashesAndEmptyFiles) {
    // The announced count of 7 disagrees with the three records on purpose. The backslash in the
    // first name must become a folder separator on every platform.
    std::string package = Kiv::PatchPackage::Build(
        {{"a\\b.ab", "one"}, {"c.ab", ""}, {"d/e/f.ab", "three"}}, /*count=*/7);
    Kiv::ZipFile::Progress p;
    EXPECT_EQ(Extract(package, p), "");
    EXPECT_EQ(p.fileCount.load(), 7);  // the count only drives the display
    EXPECT_EQ(p.filesWritten.load(), 3);
    EXPECT_EQ(dir.Read("out/a/b.ab"), "one");
    EXPECT_TRUE(fs::exists(dir / "out/c.ab"));
    EXPECT_EQ(dir.Read("out/d/e/f.ab"), "three");

    Kiv::ZipFile::Progress empty;
    // A package without records is valid: it succeeds and writes nothing.
    EXPECT_EQ(Extract(Kiv::PatchPackage::Build({}), empty), "");
    EXPECT_EQ(empty.fileCount.load(), 0);
    EXPECT_EQ(empty.filesWritten.load(), 0);
}

TEST_F(PackageTest, HostileRecordsWriteNothingAnywhere) {
    // Builds a raw record that Build would not produce: L and K as four little-endian bytes each,
    // then name and data. L covers K's own four bytes, the name and the data, so the name "x"
    // without data needs L = 5, and an L of 3 is invalid.
    auto record = [](int32_t L, int32_t K, const std::string& name, const std::string& data) {
        std::string r;
        for (int32_t v : {L, K})
            for (int i = 0; i < 4; ++i) r.push_back(char((uint32_t(v) >> (8 * i)) & 0xff));
        return r + name + data;
    };
    // Dropping the first four bytes removes the file count and leaves a bare record that can be
    // placed behind another count.
    const std::string good = Kiv::PatchPackage::Build({{"ok.ab", "fine"}}).substr(4);
    // The length is given because the bytes contain zeros, which would otherwise end the string
    // after the first byte.
    const std::string count = std::string("\x02\x00\x00\x00", 4);
    // Each package starts with a good record, so an extractor that writes while it is still
    // checking would leave ok.ab behind.
    const std::vector<std::string> hostile = {
        Kiv::PatchPackage::Build({{"ok.ab", "fine"}, {"../x", "evil"}}),
        Kiv::PatchPackage::Build({{"ok.ab", "fine"}, {"..\\x", "evil"}}),
        Kiv::PatchPackage::Build({{"ok.ab", "fine"}, {"a/../../x", "evil"}}),
        Kiv::PatchPackage::Build({{"ok.ab", "fine"}, {"/abs/x", "evil"}}),
        Kiv::PatchPackage::Build({{"ok.ab", "fine"}, {"C:\\x", "evil"}}),
        Kiv::PatchPackage::Build({{"ok.ab", "fine"}, {"", "evil"}}),
        Kiv::PatchPackage::Build({{"ok.ab", "fine"}, {std::string("a\0b", 3), "evil"}}),
        count + good + record(8, -1, "", "evil"),       // negative name length
        count + good + record(10, 100, "abc", "evil"),  // name longer than the record
        count + good + record(3, 1, "x", ""),           // L < K + 4
        count + good + record(1000, 1, "x", "short"),   // data past the end
        count + good + std::string("\x05\x00", 2),      // header cut short
    };
    // The name "../x" would land beside the output folder, which is why x is looked for there, and
    // beside the package as well.
    for (size_t i = 0; i < hostile.size(); ++i) {
        Kiv::ZipFile::Progress p;
        EXPECT_NE(Extract(hostile[i], p), "") << "case " << i;
        EXPECT_EQ(p.filesWritten.load(), 0) << "case " << i;
        EXPECT_FALSE(fs::exists(dir / "out/ok.ab")) << "case " << i;
        EXPECT_FALSE(fs::exists(dir / "x")) << "case " << i;
        EXPECT_FALSE(fs::exists(dir / "pkg/x")) << "case " << i;
    }
}

TEST_F(PackageTest, BundleNotMatchingThePackageListIsRefused) {
    Kiv::ABList list;
    // Both texts are 11 bytes long, so the size matches and only the digest can give the mismatch
    // away.
    list.files["a.ab"] = {Kiv::UpdateFiles::Md5OfBytes("right bytes"), 11, ""};
    std::string package = Kiv::PatchPackage::Build(
        {{"a.ab", "wrong bytes"}, {"asset_bundle_list.json", list.ToJson()}});
    Kiv::ZipFile::Progress p;
    std::string error = Extract(package, p);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // error begins with "digest".
    EXPECT_EQ(error.rfind("digest", 0), 0u) << error;
    EXPECT_FALSE(fs::exists(dir / "out/a.ab"));
}

TEST_F(PackageTest, FolderPackageLeavesOutSplitAndBuildFiles) {
    dir.Write("v/a.ab", "A");
    dir.Write("v/sub/b.ab", "B");
    dir.Write("v/g/split.ab", "S");
    dir.Write("v/x.manifest", "m");
    dir.Write("v/old.patch", "p");
    dir.Write("v/.DS_Store", "d");
    std::string error;
    // Of the six files only a.ab and sub/b.ab belong in the package; the split bundle is left out
    // because it is named in the set passed here.
    ASSERT_TRUE(
        Kiv::PatchPackage::WriteFromFolder(dir / "v", {"g/split.ab"}, dir / "out.patch", &error))
        << error;
    // The size file holds the package length as plain decimal text, the form in which the updater
    // reads it from the server.
    EXPECT_EQ(dir.Read("out.patch.size"), std::to_string(dir.Read("out.patch").size()));
    Kiv::ZipFile::Progress p;
    EXPECT_EQ(Kiv::ZipFile::Extract(dir / "x", dir / "out.patch", p), "");
    EXPECT_EQ(p.filesWritten.load(), 2);
    EXPECT_EQ(dir.Read("x/sub/b.ab"), "B");
    EXPECT_FALSE(fs::exists(dir / "x/g/split.ab"));
}

}  // namespace
