// The bundle container: writer and reader round trips, prefixes, lookups, damage, lazy payloads,
// unloading and the asynchronous requests.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>

#include <png.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/Material.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/Debug.h"
#include "support/TempDir.h"

using namespace Engine;

namespace {

// Takes the colour as 0xRRGGBBAA, the order GetPixel is compared with further down: 0xff0000ff
// gives the bytes ff 00 00 ff, opaque red. The whole image gets that one colour.
std::string Png(int w, int h, uint32_t rgba) {
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = uint8_t(rgba >> 24);
        pixels[i + 1] = uint8_t(rgba >> 16);
        pixels[i + 2] = uint8_t(rgba >> 8);
        pixels[i + 3] = uint8_t(rgba);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng reports the size needed, and the second call writes into a string
    // of that size. Row stride 0 means rows without gaps. The final resize cuts the string to the
    // length really written.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::string out(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// Collects engine log lines for the duration of a test.
struct LogCapture {
    std::vector<std::string> lines;
    int id;
    LogCapture() {
        // The handler holds this, so the object has to stay where it was built and the destructor
        // must unregister it, or log lines would reach a dead object.
        id = Debug::AddHandler(
            [this](LogType, const std::string& m, const std::string&) { lines.push_back(m); });
    }
    ~LogCapture() { Debug::RemoveHandler(id); }
    bool Has(const std::string& part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

class AssetBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        // Asynchronous requests take their time from this counter, so a test lets frames pass by
        // raising frame itself. The lambda holds the fixture, which is why TearDown clears it. The
        // delay is set again for each test because one of them raises it to 3.
        AssetRequest::SetFrameCounter([this] { return frame; });
        AssetBundle::SetAsyncDelayFrames(1);
    }
    void TearDown() override {
        AssetRequest::SetFrameCounter(nullptr);
        Debug::SetConsoleEcho(true);
    }

    // The prefix goes in front of the container, so a bundle written with one must be opened with
    // the offset prefix.size().
    std::filesystem::path WriteBundle(const std::string& name, const BundleWriter& w,
                                      const std::string& prefix = "") {
        return dir.Write(name, prefix + w.Serialize());
    }

    KivTest::TempDir dir;
    int64_t frame = 0;
};

TEST_F(AssetBundleTest, OpensPastAnyPrefixAndReadsPayloadsOnDemand) {
    BundleWriter w;
    w.Add("Assets/Code/BundleLua/Main.lua.bytes", "Engine.TextAsset", "print('main')");
    w.Add("Assets/Code/BundleLua/util.lua.bytes", "Engine.TextAsset", "return {}");
    // Offsets from 0 to 13 include starts that aren't aligned to 2, 4 or 8 bytes, so the reader
    // can't rely on the container beginning at a round position.
    for (int prefix = 0; prefix <= 13; ++prefix) {
        auto path = WriteBundle("b" + std::to_string(prefix), w, std::string(prefix, '#'));
        auto bundle = AssetBundle::LoadFromFile(path, prefix);
        ASSERT_TRUE(bundle) << prefix;
        auto text = bundle->LoadAsset<TextAsset>("assets/code/bundlelua/main.lua.bytes");
        ASSERT_TRUE(text) << prefix;
        EXPECT_EQ(text->text(), "print('main')");
        // The name keeps the letter case of the stored path and loses one extension, so
        // Main.lua.bytes becomes Main.lua, though the lookup above used lower case.
        EXPECT_EQ(text->name(), "Main.lua");
        // The wrong offset is not a bundle.
        LogCapture log;
        EXPECT_FALSE(AssetBundle::LoadFromFile(path, prefix + 1));
        bundle->Unload(true);
    }
}

TEST_F(AssetBundleTest, FindsByPathFileNameAndStemIgnoringCase) {
    BundleWriter w;
    // Two entries share a path and differ in type, so the type asked for picks between them. The
    // sprite's payload has no more than a rectangle; its texture comes from the entry with the
    // same path.
    w.Add("Assets/UI/Res/Icon.png", "Engine.Texture2D", Png(4, 2, 0xff0000ff));
    w.Add("Assets/UI/Res/Icon.png", "Engine.Sprite", R"({"rect":[0,0,2,2]})");
    w.Add("Assets/I18n/Lang/zh.json", "Engine.TextAsset", "{}");
    auto bundle = AssetBundle::LoadFromFile(WriteBundle("ui", w));
    ASSERT_TRUE(bundle);

    struct Case {
        const char* name;
        const AssetType& type;
        const char* expectType;  // empty: nothing found
    } cases[] = {
        {"assets/ui/res/icon.png", AssetTypes::Texture2D(), "Engine.Texture2D"},
        {"ASSETS/UI/RES/ICON.PNG", AssetTypes::Sprite(), "Engine.Sprite"},
        {"assets/ui/res/icon", AssetTypes::Texture(), "Engine.Texture2D"},  // base type
        {"Icon.png", AssetTypes::Sprite(), "Engine.Sprite"},
        {"icon", AssetTypes::Texture2D(), "Engine.Texture2D"},
        {"zh.json", AssetTypes::TextAsset(), "Engine.TextAsset"},
        {"assets/i18n/lang/zh.json", AssetType::ObjectType(), "Engine.TextAsset"},
        {"icon.png", AssetTypes::TextAsset(), ""},
        {"missing.png", AssetType::ObjectType(), ""},
    };
    for (const auto& c : cases) {
        auto asset = bundle->LoadAsset(c.name, c.type);
        if (!*c.expectType) {
            EXPECT_FALSE(asset) << c.name;
            continue;
        }
        ASSERT_TRUE(asset) << c.name;
        EXPECT_EQ(asset->TypeName(), c.expectType) << c.name;
    }

    auto sprite = bundle->LoadAsset<Sprite>("icon.png");
    auto texture = bundle->LoadAsset<Texture2D>("icon.png");
    ASSERT_TRUE(sprite && texture);
    EXPECT_EQ(sprite->texture, texture);  // the sprite's texture is the same object
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->GetPixel(3, 1), 0xff0000ffu);
    EXPECT_EQ(sprite->rect.width, 2);

    auto all = bundle->LoadAllAssets(AssetType::ObjectType());
    // Three entries come back in the order they were added, but the name list has two items, as
    // the shared path is given once and in lower case.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->TypeName(), "Engine.Texture2D");
    EXPECT_EQ(all[1]->TypeName(), "Engine.Sprite");
    EXPECT_EQ(bundle->GetAllAssetNames(),
              (std::vector<std::string>{"assets/ui/res/icon.png", "assets/i18n/lang/zh.json"}));
}

TEST_F(AssetBundleTest, RefusesDamagedContainers) {
    BundleWriter w;
    w.Add("a.txt", "Engine.TextAsset", "hello");
    const std::string good = w.Serialize();
    auto patched = [&](size_t at, char value) {
        std::string s = good;
        s[at] = value;
        return s;
    };
    // The cases damage one thing at a time: the magic at byte 0, the version at byte 8, the entry
    // count at byte 15, or the length. A count far above the one real entry must be refused rather
    // than believed, and cutting the last byte leaves the payload one byte short.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 20)},
        {"bad magic", patched(0, 'X')},
        {"bad version", patched(8, 9)},
        {"huge entry count", patched(15, char(0x7f))},
        {"truncated index", good.substr(0, 40)},
        {"payload past the end", good.substr(0, good.size() - 1)},
    };
    LogCapture log;
    for (const auto& c : cases) {
        EXPECT_FALSE(BundleReader::OpenMemory(c.bytes)) << c.what;
        EXPECT_FALSE(AssetBundle::LoadFromFile(dir.Write("bad", c.bytes))) << c.what;
    }
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "missing"));
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir.path()));  // a folder
}

TEST_F(AssetBundleTest, PayloadsAreReadLazilyAndChecked) {
    BundleWriter w;
    w.Add("a.txt", "Engine.TextAsset", "first");
    w.Add("b.txt", "Engine.TextAsset", "second");
    auto path = WriteBundle("lazy", w, "xyz");
    auto bundle = AssetBundle::LoadFromFile(path, 3);
    ASSERT_TRUE(bundle);
    // Damage the last payload after the open: only that asset fails, at load time.
    {
        // Opening with both in and out keeps the content instead of truncating it, and one byte is
        // overwritten: the d of "second" becomes X. The size stays the same, so it takes a check
        // of the content to notice. Leaving the block closes the stream, which flushes the byte
        // before the load.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-1, std::ios::end);
        f.put('X');
    }
    LogCapture log;
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("a.txt")->text(), "first");
    EXPECT_FALSE(bundle->LoadAsset("b.txt", AssetTypes::TextAsset()));
    EXPECT_TRUE(log.Has("damaged"));
}

TEST_F(AssetBundleTest, UnloadWithObjectsDestroysThemWithoutKeepsThem) {
    BundleWriter w;
    w.Add("a.txt", "Engine.TextAsset", "a");
    auto path = WriteBundle("u", w);

    auto first = AssetBundle::LoadFromFile(path);
    auto kept = first->LoadAsset("a.txt", AssetTypes::TextAsset());
    EXPECT_EQ(first->LoadAsset("a.txt", AssetTypes::TextAsset()), kept);  // same object while held
    // Unload(false) gives up the bundle but not its objects: kept stays usable, while the closed
    // handle answers later loads with null.
    first->Unload(false);
    EXPECT_FALSE(kept->IsDestroyed());
    EXPECT_FALSE(first->isLoaded());
    EXPECT_FALSE(first->LoadAsset("a.txt", AssetTypes::TextAsset()));

    // A file may be opened again while another handle is open; the handles are independent.
    auto second = AssetBundle::LoadFromFile(path);
    auto third = AssetBundle::LoadFromFile(path);
    auto loaded = second->LoadAsset("a.txt", AssetTypes::TextAsset());
    // loaded still owns the object, so its memory stays after Unload(true). What changes is the
    // destroyed mark, and a WeakRef tests false from then on even though an owner is still there.
    WeakRef<Object> weak(loaded);
    second->Unload(true);
    EXPECT_TRUE(loaded->IsDestroyed());
    EXPECT_FALSE(weak);
    EXPECT_TRUE(third->LoadAsset("a.txt", AssetTypes::TextAsset()));
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
    third->Unload(true);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, AsyncRequestsCompleteNoEarlierThanTheNextFrame) {
    BundleWriter w;
    w.Add("a.txt", "Engine.TextAsset", "a");
    auto path = WriteBundle("async", w);

    auto open = AssetBundle::LoadFromFileAsync(path);
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->isDone());
    EXPECT_FALSE(open->isDone());  // polling twice in a frame does not advance it
    ++frame;
    ASSERT_TRUE(open->isDone());
    auto bundle = open->assetBundle();
    ASSERT_TRUE(bundle);

    // With a delay of 3, the request made in frame 1 isn't done in frame 3 and is done in frame 4.
    AssetBundle::SetAsyncDelayFrames(3);
    auto load = bundle->LoadAssetAsync("a.txt", AssetTypes::TextAsset());
    frame += 2;
    EXPECT_FALSE(load->isDone());
    ++frame;
    ASSERT_TRUE(load->isDone());
    EXPECT_EQ(std::static_pointer_cast<TextAsset>(load->asset())->text(), "a");

    // Failures end as done requests with nothing in them.
    LogCapture log;
    auto missing = AssetBundle::LoadFromFileAsync(dir / "nope");
    ASSERT_TRUE(missing);
    frame += 3;
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->assetBundle());
    EXPECT_FALSE(AssetBundle::LoadFromFileAsync(""));
    // This request is made before the unload and comes due after it. It must still finish, or a
    // caller waiting for it would hang, and it has no asset to give.
    auto gone = bundle->LoadAssetAsync("a.txt", AssetTypes::TextAsset());
    bundle->Unload(true);
    frame += 3;
    EXPECT_TRUE(gone->isDone());
    EXPECT_FALSE(gone->asset());
}

TEST_F(AssetBundleTest, ReferencesResolveAgainstOpenBundles) {
    BundleWriter textures;
    textures.Add("Assets/Tex/wall.png", "Engine.Texture2D", Png(2, 2, 0x00ff00ff));
    BundleWriter materials;
    materials.Add("Assets/Mat/wall.mat", "Engine.Material",
                  R"({"shader":"Kiv/Wall","colors":{"_Color":[1,0.5,0,1]},)"
                  R"("textures":{"_MainTex":"assets/tex/wall.png"}})");
    auto matPath = WriteBundle("mat", materials);

    // Dependency not open: the reference is null.
    auto alone = AssetBundle::LoadFromFile(matPath);
    // The key is present with a null value, so at() doesn't throw. Unload(true) then destroys this
    // material, and the second open decodes it again with the texture bundle in place.
    EXPECT_FALSE(alone->LoadAsset<Material>("wall.mat")->textures.at("_MainTex"));
    alone->Unload(true);

    auto tex = AssetBundle::LoadFromFile(WriteBundle("tex", textures));
    auto mat = AssetBundle::LoadFromFile(matPath);
    auto material = mat->LoadAsset<Material>("wall.mat");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->shaderName, "Kiv/Wall");
    EXPECT_EQ(material->colors.at("_Color")[1], 0.5f);
    // The path is looked up in the other open bundle and gives the very object that bundle hands
    // out, not a second copy, so tex has to be open before the material is loaded.
    EXPECT_EQ(material->textures.at("_MainTex"), tex->LoadAsset<Texture2D>("wall.png"));
    mat->Unload(true);
    tex->Unload(true);
}

// A loader for a test type: "boom" throws while `flakyThrows` lasts, "ref:X" decodes to
// "ref:" and the text X resolved to ("null" when it resolved to nothing).
int flakyThrows = 0;
const AssetType& FlakyType() {
    // The static runs the registration once, on the first call, and later calls return the same
    // type. The test asks for FullName() while writing its bundle, so the loader is in place
    // before a load needs it.
    static const AssetType& type = []() -> const AssetType& {
        const AssetType& t = AssetType::Register("KivTest.Flaky", &AssetType::ObjectType());
        AssetBundle::RegisterLoader(t, [](const AssetLoadContext& ctx, std::string payload,
                                          std::string*) -> std::shared_ptr<Object> {
            if (payload == "boom") {
                if (flakyThrows > 0) {
                    // Counted down before the throw, so the next decode of the same entry succeeds
                    // with "recovered".
                    --flakyThrows;
                    throw std::runtime_error("flaky decode");
                }
                return std::make_shared<TextAsset>("recovered");
            }
            if (payload.rfind("ref:", 0) == 0) {
                // substr(4) drops "ref:". An exception from the referenced asset's decode passes
                // through here and fails this asset as well.
                auto ref = std::static_pointer_cast<TextAsset>(
                    ctx.Resolve(payload.substr(4), AssetType::ObjectType()));
                return std::make_shared<TextAsset>("ref:" + (ref ? ref->text() : "null"));
            }
            return std::make_shared<TextAsset>(payload);
        });
        return t;
    }();
    return type;
}

TEST_F(AssetBundleTest, ADecodeThatThrowsLeavesTheEntryLoadableAndCyclesNull) {
    BundleWriter w;
    w.Add("inner.f", FlakyType().FullName(), "boom");
    w.Add("outer.f", FlakyType().FullName(), "ref:inner");
    w.Add("self.f", FlakyType().FullName(), "ref:self");
    auto path = WriteBundle("flaky", w);
    std::shared_ptr<AssetBundle> bundle;
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Object>(const char*)> load;
    } cases[] = {
        {"bundle", [&](const char* n) { return bundle->LoadAsset(n, AssetType::ObjectType()); }},
        {"resources", [](const char* n) { return Resources::Load(n, AssetType::ObjectType()); }},
    };
    for (const auto& c : cases) {
        // One of the two at a time: references fall back to open bundles.
        if (c.what == std::string("bundle"))
            ASSERT_TRUE(bundle = AssetBundle::LoadFromFile(path));
        else
            ASSERT_TRUE(Resources::Mount(path));
        auto text = [&](const char* name) {
            auto asset = std::static_pointer_cast<TextAsset>(c.load(name));
            return asset ? asset->text() : "<null>";
        };
        // The referenced asset throws on the first try, through the one referring to it.
        flakyThrows = 1;
        // outer asks for inner, whose decode throws and uses up the one planned failure. The next
        // try gives "ref:recovered"; if a mark for a load in progress outlived the exception, the
        // retry would look like a cycle and give "ref:null".
        EXPECT_THROW(c.load("outer"), std::runtime_error) << c.what;
        EXPECT_EQ(text("outer"), "ref:recovered") << c.what;
        EXPECT_EQ(text("inner"), "recovered") << c.what;
        // A reference to itself still resolves to null, and the asset then stays cached.
        auto self = c.load("self");
        EXPECT_EQ(text("self"), "ref:null") << c.what;
        EXPECT_EQ(c.load("self"), self) << c.what;
        Resources::Unmount();
        // Both stores are closed at the end of a round, so the next one can't find its references
        // in the store of the last. The reset below makes this test false in the round that opens
        // no bundle.
        if (bundle) bundle->Unload(true);
        bundle.reset();
    }
}

TEST(AssetBundleManifestTest, AnswersAllAndDirectDependencies) {
    // The graph has a cycle, a to b to c to a, so the walk has to remember what it has visited.
    // From a it reaches b, c, d and e, gives each name once and leaves out a itself. Bundle e has
    // no dependencies key, which counts as none.
    auto manifest = AssetBundleManifest::FromJson(R"({"bundles":[
        {"name":"a","dependencies":["b","d"]},
        {"name":"b","dependencies":["c"]},
        {"name":"c","dependencies":["a"]},
        {"name":"d","dependencies":["c","e"]},
        {"name":"e"}]})");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->GetAllDependencies("a"), (std::vector<std::string>{"b", "c", "d", "e"}));
    EXPECT_EQ(manifest->GetAllDependencies("c"), (std::vector<std::string>{"a", "b", "d", "e"}));
    EXPECT_EQ(manifest->GetDirectDependencies("d"), (std::vector<std::string>{"c", "e"}));
    EXPECT_TRUE(manifest->GetAllDependencies("unknown").empty());
    EXPECT_TRUE(manifest->GetAllDependencies("e").empty());
    auto again = AssetBundleManifest::FromJson(manifest->ToJson());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetAllAssetBundles(), manifest->GetAllAssetBundles());
    // Wrong shapes are refused as a whole, among them a top-level array, bundles as an object, an
    // entry without a name and a dependency that is a number.
    for (const char* bad : {"", "[]", R"({"bundles":{}})", R"({"bundles":[{"dependencies":[]}]})",
                            R"({"bundles":[{"name":"a","dependencies":[1]}]})"})
        EXPECT_FALSE(AssetBundleManifest::FromJson(bad)) << bad;
}

TEST_F(AssetBundleTest, BuiltInResourcesLoadByPathWithoutExtension) {
    BundleWriter w;
    w.Add("Prefabs/PnlCgVideo.prefab", "Engine.TextAsset", "{}");
    w.Add("remote_config.txt", "Engine.TextAsset", "cfg");
    Resources::Mount(dir.Write(Resources::kResourcesFileName, w.Serialize()));
    EXPECT_EQ(Resources::Load<TextAsset>("remote_config")->text(), "cfg");
    auto a = Resources::Load<TextAsset>("prefabs/pnlcgvideo");
    ASSERT_TRUE(a);
    EXPECT_EQ(Resources::Load<TextAsset>("Prefabs/PnlCgVideo"), a);
    Resources::UnloadAsset(a);
    EXPECT_TRUE(a->IsDestroyed());
    // a still owns the destroyed object, so its address can't be reused, and a different pointer
    // proves a fresh load.
    EXPECT_NE(Resources::Load<TextAsset>("Prefabs/PnlCgVideo"), a);
    EXPECT_FALSE(Resources::Load<TextAsset>("missing"));
    Resources::Unmount();
    EXPECT_FALSE(Resources::Load<TextAsset>("remote_config"));
}

}  // namespace
