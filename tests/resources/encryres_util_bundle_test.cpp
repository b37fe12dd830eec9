// Util's single bundle load (used before the resource manager exists) opens built-in bundles past
// the prefix that EncryRes writes.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/TextAsset.h"
#include "resources/EncryRes.h"
#include "support/TempDir.h"
#include "util/Util.h"

namespace {

// Writes a prefixed bundle into the package root's asset_bundle folder and loads it by name
// through Util, which must work out where the bundle data starts from that name.
TEST(EncryResUtilBundleTest, SingleBundleLoadSkipsThePrefix) {
    KivTest::TempDir dir;
    Engine::Application::Reset();
    Engine::Application::SetRoots(
        {(dir / "persist").string(), (dir / "package").string(), (dir / "cache").string(), ""});
    const std::string name = "assets/ui/res_assetbundle";
    Engine::BundleWriter w;
    w.Add("Assets/UI/res/config/i18nJson.json", "Engine.TextAsset", "{}");
    // The name has 25 bytes, so the data starts after 10 + 25 % 4 = 11 bytes.
    dir.Write("package/asset_bundle/" + name,
              Kiv::EncryRes::GenEncryBytes(name, 1) + w.Serialize());

    auto bundle = Kiv::Util::LoadSingleAssetBundle(name);
    ASSERT_TRUE(bundle);
    // The asset was added in mixed case and is asked for in lower case, so the lookup must ignore
    // case.
    auto text = bundle->LoadAsset<Engine::TextAsset>("assets/ui/res/config/i18njson.json");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "{}");
    bundle->Unload(true);
    Engine::Application::Reset();
}

}  // namespace
