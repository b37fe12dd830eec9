// kivpack: a content folder becomes prefixed bundles, the manifest and both lists, the same bytes
// every time.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "kivpack/BuildSet.h"
#include "kivpack/ContentPacker.h"
#include "resources/ABList.h"
#include "resources/AssetList.h"
#include "resources/EncryRes.h"
#include "support/TempDir.h"

using namespace KivPack;

namespace {

// Builds a small content tree and checks what the packer makes of it, first through the classes
// and then through the built command line tools. Load reads the tree and its kivpack.json, and
// Write turns them into bundles, a manifest and two lists, which the tests read back with the same
// code the client uses. The tree covers the packer's main choices: bundles named after their
// folder, language variants that share one name, an explicit dependency, one found inside a
// prefab, and a .meta file to be left out.
void WriteContent(const KivTest::TempDir& dir) {
    dir.Write("content/Assets/Code/BundleLua/Main.lua.bytes", "function Main() end");
    dir.Write("content/Assets/Code/BundleLua/util/str.lua.bytes", "return {}");
    dir.Write("content/Assets/Code/BundleLua/Main.lua.bytes.meta", "ignored");
    dir.Write("content/Assets/Prefabs/Tree.prefab",
              R"({"name":"Tree","components":[{"type":"Engine.MeshRenderer",)"
              R"("fields":{"material":"Assets/Mats/Leaf.mat"}}]})");
    dir.Write("content/Assets/Mats/Leaf.mat", R"({"shader":"Kiv/Leaf"})");
    dir.Write("content/Assets/I18n/English/text.json", R"({"hello":"Hello"})");
    dir.Write("content/Assets/I18n/Chinese/text.json", R"({"hello":"你好"})");
    dir.Write("content/Assets/Sound/click.ogg", "OggS not json");
    dir.Write("content/Resources/remote_config.txt", "cfg");
    dir.Write("content/kivpack.json", R"({"platform":"android","bundles":[
        {"prefix":"Assets/I18n/English/","name":"assets/i18n/text_assetbundle","variant":"english"},
        {"prefix":"Assets/I18n/Chinese/","name":"assets/i18n/text_assetbundle",
         "variant":"chinesesimplified"},
        {"prefix":"Assets/Sound/","name":"assets/sound_assetbundle","flag":"audio",
         "dependencies":["assets/mats_assetbundle"]}]})");
}

// The offset comes from the full name, variant included:
// "assets/i18n/text_assetbundle.chinesesimplified" has 46 bytes and needs 12, while the same name
// without its variant has 28 and would give 10.
std::shared_ptr<Engine::AssetBundle> Open(const std::filesystem::path& root,
                                          const std::string& name) {
    return Engine::AssetBundle::LoadFromFile(root / name,
                                             uint64_t(Kiv::EncryRes::GetEncryLength(name)));
}

TEST(KivPackTest, PacksAContentFolder) {
    KivTest::TempDir dir;
    WriteContent(dir);
    ContentPacker packer(dir / "content");
    auto result = packer.Load().Write(dir / "out");

    // The names come back in byte order, so "bundlelua/util" precedes "bundlelua_assetbundle"
    // because '/' sorts before '_'. The manifest's own bundle is not among them.
    EXPECT_EQ(result.files,
              (std::vector<std::string>{
                  "assets/code/bundlelua/util_assetbundle", "assets/code/bundlelua_assetbundle",
                  "assets/i18n/text_assetbundle.chinesesimplified",
                  "assets/i18n/text_assetbundle.english", "assets/mats_assetbundle",
                  "assets/prefabs_assetbundle", "assets/sound_assetbundle"}));

    // Catalogue: lower-case paths in content order, mapped to unrenamed bundle names.
    auto text = Engine::ReadFileBytes(dir / "out/asset_list.json");
    ASSERT_TRUE(text);
    // Despite its .json name the file holds the encoded catalogue, so it goes through Decode and
    // not FromJson.
    auto list = Kiv::AssetList::Decode(*text);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->platform, "android");
    // Two scripts, the prefab, the material, two language texts and the sound make seven; the
    // .meta file adds no entry.
    ASSERT_EQ(list->files.size(), 7u);
    EXPECT_EQ(list->files[0],
              (std::pair<std::string, std::string>{"assets/code/bundlelua/main.lua.bytes",
                                                   "assets/code/bundlelua_assetbundle"}));
    // The catalogue leaves the variant off, so a reader has to add the language to the name before
    // it opens the file.
    EXPECT_EQ(list->files[2].second, "assets/i18n/text_assetbundle");

    // Every bundle opens past its prefix; the language copy holds its own text.
    auto lua = Open(dir / "out", "assets/code/bundlelua_assetbundle");
    ASSERT_TRUE(lua);
    EXPECT_EQ(lua->LoadAsset<Engine::TextAsset>("assets/code/bundlelua/main.lua.bytes")->text(),
              "function Main() end");
    auto zh = Open(dir / "out", "assets/i18n/text_assetbundle.chinesesimplified");
    ASSERT_TRUE(zh);
    // The bare file name is enough to find an asset inside its bundle.
    EXPECT_EQ(zh->LoadAsset<Engine::TextAsset>("text.json")->text(), R"({"hello":"你好"})");
    auto sound = Open(dir / "out", "assets/sound_assetbundle");
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->LoadAsset("assets/sound/click.ogg", Engine::AssetTypes::AudioClip()));

    // Manifest: explicit dependencies and the ones templates refer to.
    auto manifestBundle = Open(dir / "out", "asset_bundle");
    ASSERT_TRUE(manifestBundle);
    EXPECT_EQ(Kiv::EncryRes::GetEncryLength("asset_bundle"), 10);
    auto manifest = manifestBundle->LoadAsset<Engine::AssetBundleManifest>("AssetBundleManifest");
    ASSERT_TRUE(manifest);
    // Passing false closes the bundle but keeps the objects loaded from it, so the manifest can
    // still be queried below.
    manifestBundle->Unload(false);
    // Nothing in kivpack.json states this dependency. It follows from Tree.prefab naming Leaf.mat,
    // which is packed in the mats bundle.
    EXPECT_EQ(manifest->GetAllDependencies("assets/prefabs_assetbundle"),
              (std::vector<std::string>{"assets/mats_assetbundle"}));
    // The sound file refers to no asset, so this one can only come from the dependencies entry in
    // kivpack.json.
    EXPECT_EQ(manifest->GetAllDependencies("assets/sound_assetbundle"),
              (std::vector<std::string>{"assets/mats_assetbundle"}));
    EXPECT_TRUE(manifest->GetAllDependencies("assets/i18n/text_assetbundle").empty());

    // Bundle list: MD5 and size of the files as written, with the group.
    auto abText = Engine::ReadFileBytes(dir / "out/asset_bundle_list.json");
    auto ab = Kiv::ABList::FromJson(*abText);
    ASSERT_TRUE(ab);
    EXPECT_EQ(ab->files.size(), result.files.size());
    for (const auto& name : result.files) {
        auto bytes = Engine::ReadFileBytes(dir / "out" / name);
        ASSERT_TRUE(bytes) << name;
        // Size and hash cover the prefix as well, so they can be compared with a file on disk
        // without unpacking it.
        EXPECT_EQ(ab->files.at(name).size, int64_t(bytes->size())) << name;
        EXPECT_EQ(ab->files.at(name).strmd5, BuildSet::Md5Hex(*bytes)) << name;
    }
    EXPECT_EQ(ab->files.at("assets/sound_assetbundle").flag, "audio");
    EXPECT_EQ(BuildSet::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");

    ASSERT_TRUE(packer.WriteResources(dir / "out/resources.bundle"));
    ASSERT_TRUE(Engine::Resources::Mount(dir / "out/resources.bundle"));
    // The name is relative to the Resources folder and drops the extension:
    // Resources/remote_config.txt becomes "remote_config".
    EXPECT_EQ(Engine::Resources::Load<Engine::TextAsset>("remote_config")->text(), "cfg");
    Engine::Resources::Unmount();
    // Loaded bundles are tracked globally, so those still open here are released before another
    // test runs.
    for (auto& b : Engine::AssetBundle::GetAllLoadedAssetBundles()) b->Unload(true);
}

TEST(KivPackTest, SameInputSameBytes) {
    KivTest::TempDir dir;
    WriteContent(dir);
    // Each run gets its own packer and output folder, so no state from the first can make the
    // second agree.
    ContentPacker(dir / "content").Load().Write(dir / "one");
    ContentPacker(dir / "content").Load().Write(dir / "two");
    size_t files = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir / "one")) {
        if (!e.is_regular_file()) continue;
        auto rel = std::filesystem::relative(e.path(), dir / "one");
        EXPECT_EQ(Engine::ReadFileBytes(e.path()), Engine::ReadFileBytes(dir / "two" / rel)) << rel;
        ++files;
    }
    // The exact count also guards the loop itself: with an empty output folder it would compare
    // nothing and pass.
    EXPECT_EQ(files, 10u);  // 7 bundles, the manifest and two lists
}

TEST(KivPackTest, RefusesBadNamesAndUnknownDependencies) {
    BuildSet set;
    // A bundle name becomes a path below the output folder, so empty names, absolute paths, parent
    // steps, doubled or trailing slashes, backslashes, drive letters and a lone dot are all
    // refused.
    for (const char* bad : {"", "/abs_assetbundle", "a/../b", "a//b", "a\\b", "c:/x", "a/", "."})
        EXPECT_THROW(set.AddAsset("Assets/x.txt", "Engine.TextAsset", "x", bad), PackError) << bad;
    // This name is well formed but reserved, because the manifest's bundle is written under it.
    EXPECT_THROW(set.AddAsset("Assets/x.txt", "Engine.TextAsset", "x", "asset_bundle"), PackError);
    set.AddAsset("Assets/x.txt", "Engine.TextAsset", "x", "assets_assetbundle");
    // Naming an unknown bundle is accepted here, since it could still be added later. Write is the
    // step that refuses it.
    set.AddDependency("assets_assetbundle", "missing_assetbundle");
    KivTest::TempDir dir;
    EXPECT_THROW(set.Write(dir / "out"), PackError);

    // A bundle rule needs a name as well as a prefix.
    dir.Write("content/kivpack.json", R"({"bundles":[{"prefix":"Assets/"}]})");
    EXPECT_THROW(ContentPacker(dir / "content").Load(), PackError);
    dir.Write("content/kivpack.json", "not json");
    EXPECT_THROW(ContentPacker(dir / "content").Load(), PackError);
}

TEST(KivPackTest, CommandLineWritesTheBundleRoot) {
    KivTest::TempDir dir;
    WriteContent(dir);
    std::string cmd = std::string(KIV_BINARY_DIR) + "/tools/kivpack/kivpack bundles --content " +
                      (dir / "content").string() + " --out " + (dir / "pkg/asset_bundle").string() +
                      " --resources " + (dir / "pkg/resources.bundle").string() + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "pkg/asset_bundle/asset_list.json"));
    // The inner asset_bundle is a file, the manifest's bundle, inside the folder of the same name.
    EXPECT_TRUE(std::filesystem::exists(dir / "pkg/asset_bundle/asset_bundle"));
    EXPECT_TRUE(std::filesystem::exists(dir / "pkg/resources.bundle"));
    std::string bad = std::string(KIV_BINARY_DIR) + "/tools/kivpack/kivpack bundles 2> /dev/null";
    EXPECT_NE(std::system(bad.c_str()), 0);  // --out is required
}

}  // namespace

namespace {

// The whole road: kivpack packs Main.lua (and a module it requires) into bundles, kivclient opens
// the package's bundles, reads Main.lua through the resource manager and runs Main.
TEST(KivPackTest, KivclientRunsAMainScriptPackedByKivpack) {
    KivTest::TempDir dir;
    // No kivpack.json is written here, so packing has to work on the folder-based names alone.
    dir.Write("content/Assets/Code/BundleLua/Main.lua.bytes",
              "local m = require 'util.mark'\n"
              "function Main() io.write(m.text .. '\\n') end\n");
    dir.Write("content/Assets/Code/BundleLua/util/mark.lua.bytes", "return { text = 'main-ran' }");
    const std::string bin = KIV_BINARY_DIR;
    std::string pack = bin + "/tools/kivpack/kivpack bundles --content " +
                       (dir / "content").string() + " --out " +
                       (dir / "pkg/asset_bundle").string() + " > /dev/null";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    // The client takes the parent folder pkg and finds asset_bundle below it. The frame count
    // makes it exit by itself, and stderr joins the same file so that a script error shows up in
    // the failure message.
    std::string run = bin + "/src/app/kivclient --package " + (dir / "pkg").string() + " --data " +
                      (dir / "data").string() + " --frames 2 --fps 0 > " +
                      (dir / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0);
    // The text is defined in the required module, so finding it proves that both scripts were
    // loaded and that Main ran.
    EXPECT_NE(dir.Read("out.txt").find("main-ran"), std::string::npos) << dir.Read("out.txt");
}

}  // namespace
