// kivpack's remote tree served over HTTP, and the optional signature of the bundle list.
#include <filesystem>

#include "UpdateFixture.h"
#include "kivpack/RemoteTree.h"
#include "util/Settings.h"

namespace KivTest {
namespace {

using S = Kiv::UpdateInfo::UpdateState;
using Kiv::UpdateError;

// Holds a version with two ordinary bundles and one in split group "g", laid out on disk as build
// output for the packer. Different seeds keep the three contents, and so their digests, apart.
struct RemoteTreeTest : UpdateTest {
    RemoteVersion version{"2.0.1",
                          {{"ui/a.ab", {Bytes(3000, 1), ""}},
                           {"b.ab", {Bytes(4000, 2), ""}},
                           {"g/c.ab", {Bytes(5000, 3), "g"}}}};
    std::filesystem::path bundleRoot, tree;

    void SetUp() override {
        // The base goes first, since it empties the folders and starts the server that the
        // directory is then attached to.
        UpdateTest::SetUp();
        remoteVersion = "2.0.1";
        bundleRoot = dir / "built";
        tree = dir / "tree";
        for (const auto& [path, b] : version.bundles)
            WriteFile((bundleRoot / path).string(), b.bytes);
        WriteFile((bundleRoot / "asset_bundle_list.json").string(), version.List().ToJson());
        WriteFile((bundleRoot / "asset_list.json").string(), "catalogue");
        WriteFile((bundleRoot / "asset_bundle").string(), "manifest");
        // The tree is still empty here; each test packs into it later.
        server.ServeDirectory("/res", tree);
    }
    void TearDown() override {
        // Settings are shared by the whole process. A key left behind would make later tests
        // refuse their unsigned lists.
        Kiv::Settings::Clear();
        UpdateTest::TearDown();
    }
};

TEST_F(RemoteTreeTest, PackedTreeInstallsByBundlesAndByPackage) {
    auto r = KivPack::WriteRemoteTree(bundleRoot, "2.0.1", tree);
    EXPECT_EQ(r.bundles, 3u);
    EXPECT_EQ(ReadFile((tree / "asset_bundle/2_0_1.patch.size").string()),
              std::to_string(r.packageSize));
    WriteFile(B("IsAllPackage"), "1");
    EXPECT_EQ(RunUpdate(), S::ShowEnterGame);
    for (const auto& [path, b] : version.bundles) EXPECT_EQ(Digest(D(path)), Md5(b.bytes)) << path;

    // The same tree through the package: the split bundle is not in it.
    NewProcess();
    // Without this the files of the first run would remain, and the missing split bundle below
    // would prove nothing.
    std::filesystem::remove_all(dir / "persistent");
    WriteFile(B("IsAllPackage"), "0");
    EXPECT_EQ(RunUpdate(), S::ShowEnterGame);
    EXPECT_EQ(Digest(D("ui/a.ab")), Md5(version.bundles["ui/a.ab"].bytes));
    EXPECT_FALSE(Exists(D("g/c.ab")));
}

TEST_F(RemoteTreeTest, SignedListsAreCheckedWhenAKeyIsSet) {
    auto [priv, pub] = KivPack::NewSigningKey();
    WriteFile(B("IsAllPackage"), "1");
    Kiv::Settings::Set("bundle_list_public_key", pub);

    KivPack::WriteRemoteTree(bundleRoot, "2.0.1", tree);  // unsigned: refused
    // The run stops at the bundle list, before a single bundle is fetched.
    EXPECT_EQ(RunUpdate(), S::LoadRemoteABList);
    EXPECT_EQ(Kiv::UpdateInfo::Instance().error, UpdateError::Md5Error);
    EXPECT_FALSE(Exists(D("b.ab")));

    auto [otherPriv, otherPub] = KivPack::NewSigningKey();
    KivPack::WriteRemoteTree(bundleRoot, "2.0.1", tree, otherPriv);  // signed by someone else
    // The refused run left its error in the update record, so it's dropped before the next
    // attempt.
    NewProcess();
    EXPECT_EQ(RunUpdate(), S::LoadRemoteABList);
    EXPECT_FALSE(Exists(D("b.ab")));

    // The same content with the matching key installs, which ties the two refusals to the
    // signature alone.
    KivPack::WriteRemoteTree(bundleRoot, "2.0.1", tree, priv);
    NewProcess();
    EXPECT_EQ(RunUpdate(), S::ShowEnterGame);
    EXPECT_EQ(Digest(D("b.ab")), Md5(version.bundles["b.ab"].bytes));
}

}  // namespace
}  // namespace KivTest
