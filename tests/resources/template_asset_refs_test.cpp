// Templates that refer to assets: packed by kivpack from a content folder, the references resolve
// through the bundles (or the built-in resources) the template came from, the UI fields take them,
// and a missing asset is named in the log with the field left null.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/assets/VideoClip.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "kivpack/ContentPacker.h"
#include "resources/EncryRes.h"
#include "support/TempDir.h"

namespace {

// A 1 x 2 RGBA picture.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
    "\x00\x02\x08\x06\x00\x00\x00\x99\x81\xb6\x27\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63"
    "\xf8\xcf\xc0\xf0\x9f\x01\x44\x00\x00\x13\xf6\x03\xfd\xb8\xa6\xf1\xca\x00\x00\x00\x00\x49"
    "\x45\x4e\x44\xae\x42\x60\x82",
    73);

// The star picture is named twice with different case, once as a sprite and once as a texture, and
// gone.png is named but never written by SetUp. One template thus covers a shared asset, a missing
// asset and plain fields.
const char* kPanel = R"({"name":"PnlReward","components":[
    {"type":"Engine.Image","fields":{
        "sprite":{"asset":"Assets/UI/icons/star.png","type":"Engine.Sprite"},
        "color":[1,0.5,0,1],"type":3,"fillAmount":0.25}}],
  "children":[
    {"name":"TxtC_Title","components":[{"type":"Engine.Text","fields":{
        "text":"领取奖励","fontSize":24,"alignment":4,"color":"#00FF0080"}}]},
    {"name":"RawC_Preview","components":[{"type":"Engine.RawImage","fields":{
        "texture":{"asset":"assets/ui/icons/star.png","type":"Engine.Texture2D"}}}]},
    {"name":"Video","components":[{"type":"Engine.VideoPlayer","fields":{
        "clip":{"asset":"Assets/Video/opening.mp4","type":"Engine.VideoClip"}}}]},
    {"name":"ImgC_Gone","components":[{"type":"Engine.Image","fields":{
        "sprite":{"asset":"Assets/UI/icons/gone.png","type":"Engine.Sprite"}}}]}]})";

// Built-in templates refer to other built-in resources by their resource path.
const char* kBuiltIn = R"({"name":"PnlIntro","components":[
    {"type":"Engine.VideoPlayer","fields":{"clip":{"asset":"Videos/intro","type":"Engine.VideoClip"}}},
    {"type":"Engine.Image","fields":{"sprite":{"asset":"Textures/dot","type":"Engine.Sprite"}}}]})";

// Every test packs a fresh content folder into a temporary directory, opens the results as the
// game would, and inspects the components of an instantiated template. Assets become bundles with
// a manifest, while Resources become one file that is mounted. Warnings are collected along the
// way, because a reference that cannot be resolved shows up only as a null field and a log line.
struct TemplateAssetTest : ::testing::Test {
    Engine::Runtime engine;
    KivTest::TempDir dir;
    std::vector<std::string> warnings;
    int handler = 0;

    void SetUp() override {
        Engine::Debug::SetConsoleEcho(false);
        // Only warnings are kept, so an empty list does not rule out messages of other kinds. The
        // handler captures this fixture and must be removed before the fixture is destroyed.
        handler = Engine::Debug::AddHandler(
            [this](Engine::LogType type, const std::string& message, const std::string&) {
                if (type == Engine::LogType::Warning) warnings.push_back(message);
            });
        dir.Write("content/Assets/UI/icons/star.png", kPng);
        dir.Write("content/Assets/Video/opening.mp4", R"({"length":4.5,"width":1280})");
        dir.Write("content/Assets/UI/panels/PnlReward.prefab", kPanel);
        // Files under Resources are referred to by their path without folder prefix or extension:
        // this one is loaded as Prefabs/PnlIntro.
        dir.Write("content/Resources/Prefabs/PnlIntro.prefab", kBuiltIn);
        dir.Write("content/Resources/Videos/intro.mp4", R"({"length":2})");
        dir.Write("content/Resources/Textures/dot.png", kPng);
        KivPack::ContentPacker packer(dir / "content");
        packer.Load().Write(dir / "out");
        // The built-in resources go to a file of their own, which is mounted and not opened
        // through Open.
        ASSERT_TRUE(packer.WriteResources(dir / "out/resources.bundle"));
    }
    void TearDown() override {
        // Mounted resources and open bundles are process-wide and the tests leave theirs open, so
        // without this the next test could resolve references through bundles it never opened.
        Engine::Resources::Unmount();
        for (auto& b : Engine::AssetBundle::GetAllLoadedAssetBundles()) b->Unload(true);
        Engine::Debug::RemoveHandler(handler);
        Engine::Debug::SetConsoleEcho(true);
    }
    // The name serves twice: as the path below the output folder and as the input from which the
    // load offset is computed. It must therefore be the exact packed name, not a full path.
    std::shared_ptr<Engine::AssetBundle> Open(const std::string& name) {
        return Engine::AssetBundle::LoadFromFile(dir / "out" / name,
                                                 uint64_t(Kiv::EncryRes::GetEncryLength(name)));
    }
    // Looks for a fragment, so the tests depend on the asset path in a warning but not on its
    // wording.
    bool Warned(const std::string& part) const {
        return std::any_of(warnings.begin(), warnings.end(),
                           [&](const std::string& w) { return w.find(part) != std::string::npos; });
    }
};

TEST_F(TemplateAssetTest, BundledTemplateTakesItsAssetsFromItsDependencies) {
    // The writer records the bundles the template's references live in.
    auto manifestBundle = Open("asset_bundle");
    ASSERT_TRUE(manifestBundle);
    auto manifest = manifestBundle->LoadAsset<Engine::AssetBundleManifest>("AssetBundleManifest");
    ASSERT_TRUE(manifest);
    auto deps = manifest->GetAllDependencies("assets/ui/panels_assetbundle");
    // Sorted so that the comparison does not depend on the order in which the manifest lists them.
    std::sort(deps.begin(), deps.end());
    // The icons bundle appears once although three references point into that folder, and the
    // missing gone.png adds no bundle of its own.
    EXPECT_EQ(deps, (std::vector<std::string>{"assets/ui/icons_assetbundle",
                                              "assets/video_assetbundle"}));
    // The dependency names are already copied into deps, so the manifest is not needed any more.
    manifestBundle->Unload(false);

    // The dependencies must be open before the template is loaded, since references are looked up
    // in open bundles. The next test shows the result without them.
    std::vector<std::shared_ptr<Engine::AssetBundle>> open;
    for (const auto& name : deps) {
        open.push_back(Open(name));
        ASSERT_TRUE(open.back()) << name;
    }
    auto panels = Open("assets/ui/panels_assetbundle");
    ASSERT_TRUE(panels);
    auto t = panels->LoadAsset<Engine::Template>("assets/ui/panels/pnlreward.prefab");
    ASSERT_TRUE(t);
    auto go = t->Instantiate();
    ASSERT_TRUE(go);

    auto image = go->GetComponent<Engine::Image>();
    ASSERT_TRUE(image->sprite);
    ASSERT_TRUE(image->sprite->texture);
    // The packed picture is 1 wide and 2 high, so a height of 2 shows that the real image was
    // decoded and not just an empty texture attached.
    EXPECT_EQ(image->sprite->texture->height(), 2);
    EXPECT_EQ(image->color(), Engine::Color(1, 0.5f, 0, 1));
    // The template stores enums as numbers: type 3 arrives as Filled, and alignment 4 below as
    // MiddleCenter.
    EXPECT_EQ(image->type, Engine::Image::Type::Filled);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);

    auto text = go->transform()->Find("TxtC_Title")->gameObject()->GetComponent<Engine::Text>();
    EXPECT_EQ(text->text(), "领取奖励");
    EXPECT_EQ(text->fontSize(), 24);
    EXPECT_EQ(text->alignment, Engine::TextAnchor::MiddleCenter);
    // The last two digits of #00FF0080 are the alpha: hex 80 is 128, and 128 / 255 is about 0.502.
    // The tolerance absorbs float rounding.
    EXPECT_NEAR(text->color().a, 128 / 255.f, 1e-3);

    // The same texture, whatever the case of the path it was named by.
    auto raw =
        go->transform()->Find("RawC_Preview")->gameObject()->GetComponent<Engine::RawImage>();
    // Compares the pointers, so a second copy of the same picture would fail.
    EXPECT_EQ(raw->texture, image->sprite->texture);

    auto player = go->transform()->Find("Video")->gameObject()->GetComponent<Engine::VideoPlayer>();
    ASSERT_TRUE(player->clip);
    EXPECT_DOUBLE_EQ(player->clip->length, 4.5);
    EXPECT_EQ(player->clip->width, 1280);

    auto gone = go->transform()->Find("ImgC_Gone")->gameObject()->GetComponent<Engine::Image>();
    EXPECT_FALSE(gone->sprite);
    // The icons bundle is open and star.png resolved from it, so this covers an asset absent from
    // its bundle, not a bundle that was not opened. The warning keeps the case used in the
    // template.
    EXPECT_TRUE(Warned("Assets/UI/icons/gone.png")) << ::testing::PrintToString(warnings);
}

TEST_F(TemplateAssetTest, TemplateWithoutItsDependencyBundleLeavesTheFieldsNull) {
    // Only the template's own bundle is opened. The assets exist in the output folder, but loading
    // a template does not open their bundles by itself.
    auto panels = Open("assets/ui/panels_assetbundle");
    ASSERT_TRUE(panels);
    auto go =
        panels->LoadAsset<Engine::Template>("assets/ui/panels/pnlreward.prefab")->Instantiate();
    EXPECT_FALSE(go->GetComponent<Engine::Image>()->sprite);
    // The player sits on a child and the image on the root, so both levels of the template are
    // checked.
    EXPECT_FALSE(go->GetComponentInChildren<Engine::VideoPlayer>()->clip);
    EXPECT_TRUE(Warned("Assets/Video/opening.mp4"));
    // The plain fields still arrive.
    EXPECT_EQ(go->GetComponentInChildren<Engine::Text>()->text(), "领取奖励");
}

TEST_F(TemplateAssetTest, BuiltInTemplateResolvesBuiltInResources) {
    ASSERT_TRUE(Engine::Resources::Mount(dir / "out/resources.bundle"));
    auto t = Engine::Resources::Load<Engine::Template>("Prefabs/PnlIntro");
    ASSERT_TRUE(t);
    auto go = t->Instantiate();
    auto player = go->GetComponent<Engine::VideoPlayer>();
    ASSERT_TRUE(player->clip);
    EXPECT_DOUBLE_EQ(player->clip->length, 2);
    // The field and a direct load give the same object, so a built-in resource is not loaded a
    // second time for a reference.
    EXPECT_EQ(player->clip, Engine::Resources::Load<Engine::VideoClip>("Videos/intro"));
    auto sprite = go->GetComponent<Engine::Image>()->sprite;
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->texture);
    EXPECT_EQ(sprite->texture->width(), 1);
    // Both references resolved at once, with no failed attempt logged on the way to the built-in
    // resources.
    EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
}

TEST_F(TemplateAssetTest, BuiltInResourcesReferringToThemselvesResolveToNull) {
    // Written by hand instead of packed from the content folder, so the bundle holds nothing but
    // the template that refers to itself.
    Engine::BundleWriter w;
    w.Add("Prefabs/Loop.prefab", "Engine.GameObject",
          R"({"name":"Loop","components":[{"type":"Engine.VideoPlayer","fields":{
              "clip":{"asset":"Prefabs/Loop","type":"Engine.Object"}}}]})");
    // Write returns the path of the file it made, which is mounted directly.
    ASSERT_TRUE(Engine::Resources::Mount(dir.Write("loop.bundle", w.Serialize())));
    // Following the reference would load the same template again without end. Load has to notice
    // that it is already loading it, give up on that field and still return the template.
    auto t = Engine::Resources::Load<Engine::Template>("Prefabs/Loop");
    ASSERT_TRUE(t);
    // Checked without instantiating, which shows that references are resolved during Load.
    EXPECT_TRUE(Warned("Prefabs/Loop"));
}

}  // namespace
