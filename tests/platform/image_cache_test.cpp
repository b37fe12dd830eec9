// The scrambled image cache (scramble, trailer check, mask and trailer settings), pictures saved
// and loaded as JPEG through real files, bilinear scaling, and screen capture at the end of the
// frame.
#include <numeric>

#include "PlatformFixture.h"
#include "engine/app/Screen.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "platform/Screenshots.h"
#include "support/LuaScript.h"
#include "support/TempDir.h"
#include "util/Settings.h"
#include "util/Util.h"

// NewLua registers only the core and platform bindings; the script test adds these two itself.
void KivLuaBindings_engine_assets(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);

namespace {

using Engine::Texture2D;
using Kiv::Util;
using Bytes = std::vector<uint8_t>;

// Red sits in the top byte and alpha in the lowest: Rgba(200, 0, 0) is 0xC80000FF. Each channel is
// widened before its shift, because shifting a promoted int by 24 could reach the sign bit.
constexpr uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
}

// A smooth gradient survives JPEG with small errors.
std::shared_ptr<Texture2D> Gradient(int w, int h) {
    auto t = std::make_shared<Texture2D>(w, h);
    // The colour stays below 255 because x < w and y < h: at width 16 the last red is 15 * 255 /
    // 16 = 239, so the casts never wrap.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y, Rgba(uint8_t(x * 255 / w), uint8_t(y * 255 / h), 128));
    return t;
}

// Returns the largest difference in a single colour channel, so one bad pixel is not averaged
// away. Shifts 8, 16 and 24 pick blue, green and red; alpha is skipped, as JPEG does not store it.
// The loops follow the size of a, so b must be at least as large.
int MaxError(const Texture2D& a, const Texture2D& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int shift = 8; shift < 32; shift += 8) {
                // The channels become int before the subtraction, since an unsigned difference
                // would wrap when b is the brighter one.
                const int ca = int((a.GetPixel(x, y) >> shift) & 0xff);
                const int cb = int((b.GetPixel(x, y) >> shift) & 0xff);
                worst = std::max(worst, std::abs(ca - cb));
            }
    return worst;
}

struct ImageCacheTest : KivTest::PlatformFixture {
    KivTest::TempDir dir;
    std::string Path(const std::string& rel) const { return (dir.path() / rel).string(); }
    // The settings, the capture hook and the screen size outlive a test. A mask left in the
    // settings would change how the next test's cache files are written, and the hook would
    // outlast the object it was installed for.
    void TearDown() override {
        Kiv::Settings::Clear();
        Kiv::Util::host().captureCamera = nullptr;
        Engine::Screen::Reset();
        PlatformFixture::TearDown();
    }
};

TEST_F(ImageCacheTest, ScramblingRoundTripsAndWrapsTheMask) {
    // The sizes sit around the two lengths that matter, the 8-byte trailer and the 20-byte mask:
    // 19 and 20 stay within one pass of the mask, 25 and 1000 wrap it.
    for (size_t n : {0, 1, 7, 8, 19, 20, 25, 1000}) {
        Bytes plain(n);
        // Neighbouring bytes differ, so a shifted or repeated byte shows up; in the longest case
        // the values run past 255 and start again at 0.
        std::iota(plain.begin(), plain.end(), uint8_t(3));
        const Bytes cache = Util::SimpleEncrypt(plain);
        EXPECT_EQ(cache.size(), n + 8) << n;
        EXPECT_EQ(Util::SimpleDecrypt(cache), plain) << n;
    }
    // Up to 8 bytes there is room for a trailer at most and none for a body, so the result is
    // empty. An empty result therefore does not tell damaged input from an empty body.
    for (size_t n = 0; n <= 8; ++n) EXPECT_TRUE(Util::SimpleDecrypt(Bytes(n, 7)).empty()) << n;

    const Bytes mask = Util::maskBytes();
    // The length is asserted, not just expected, because the copy of the first 5 mask bytes below
    // would otherwise read past the end.
    ASSERT_EQ(mask.size(), 20u);
    ASSERT_EQ(Util::appendBytes().size(), 8u);
    // XOR with zero leaves the mask itself: 25 zeros turn into all 20 mask bytes followed by the
    // first 5 again.
    Bytes zeros(25, 0);
    Util::XorBytes(zeros);
    Bytes expected(mask);
    expected.insert(expected.end(), mask.begin(), mask.begin() + 5);
    EXPECT_EQ(zeros, expected);
}

TEST_F(ImageCacheTest, CacheFilesAreRecognisedByTheirTrailer) {
    auto picture = Gradient(8, 8);
    Util::SaveTextureToLocalPathWithEncrypt(*picture, Path("cache/a/head.jpg"));
    Util::SaveTextureToLocalPath(*picture, Path("plain/head.jpg"));
    dir.Write("empty.jpg", "");
    dir.Write("short.jpg", "1234567");
    // Scrambling nothing leaves the 8 trailer bytes alone. Such a file passes the check, so a
    // legal file is not necessarily one that holds a picture.
    const Bytes trailerOnly = Util::SimpleEncrypt({});
    dir.Write("trailer.jpg", std::string(trailerOnly.begin(), trailerOnly.end()));
    const std::pair<const char*, bool> cases[] = {
        {"cache/a/head.jpg", true}, {"plain/head.jpg", false}, {"empty.jpg", false},
        {"short.jpg", false},       {"missing.jpg", false},    {"trailer.jpg", true},
    };
    for (const auto& [file, legal] : cases)
        EXPECT_EQ(Util::CheckCompressImageLegal(Path(file)), legal) << file;

    // The trailer's mask bytes depend on the body length: a byte more and it no longer checks.
    auto bytes = *Util::GetFileBytes(Path("cache/a/head.jpg"));
    // With a 30-byte body, for example, the trailer is masked from mask index 30 % 20 = 10; after
    // the insertion it is unmasked from index 11 and comes out wrong.
    bytes.insert(bytes.begin(), 0);
    dir.Write("shifted.jpg", std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(Util::CheckCompressImageLegal(Path("shifted.jpg")));
    // A missing file gives no value, which callers can tell apart from an empty file's zero bytes.
    EXPECT_FALSE(Util::GetFileBytes(Path("missing.jpg")).has_value());
}

TEST_F(ImageCacheTest, MaskAndTrailerComeFromTheSettings) {
    // Taken before a setting is made, to compare with after the bad settings below.
    const Bytes defaultMask = Util::maskBytes();
    Util::SaveTextureToLocalPathWithEncrypt(*Gradient(4, 4), Path("a.jpg"));

    // The mask is used as 20 plain characters, while the trailer is 16 hex digits read in pairs
    // into 8 bytes. New values take effect at once, and files written under the old pair stop
    // passing the check.
    Kiv::Settings::Set("image_cache_mask", "abcdefghijklmnopqrst");
    Kiv::Settings::Set("image_cache_trailer", "0011223344556677");
    EXPECT_EQ(Util::maskBytes(), Bytes({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j',
                                        'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't'}));
    EXPECT_EQ(Util::appendBytes(), Bytes({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
    EXPECT_FALSE(Util::CheckCompressImageLegal(Path("a.jpg")));  // written with the other pair
    Util::SaveTextureToLocalPathWithEncrypt(*Gradient(4, 4), Path("b.jpg"));
    EXPECT_TRUE(Util::CheckCompressImageLegal(Path("b.jpg")));

    // A setting of the wrong form is reported and the defaults hold.
    Kiv::Settings::Set("image_cache_mask", "too short");
    // This one has the right length of 16 and fails on its characters, while the mask above fails
    // on its length.
    Kiv::Settings::Set("image_cache_trailer", "not hex at all!!");
    EXPECT_EQ(Util::maskBytes(), defaultMask);
    // The first file passes again only if both the mask and the trailer are back at their
    // defaults.
    EXPECT_TRUE(Util::CheckCompressImageLegal(Path("a.jpg")));
    // At least one report, not exactly one, because the settings are read more than once here.
    EXPECT_GE(log->Count("image_cache_mask must be 20 ASCII characters", Kiv::LogLevel::Error), 1);
    EXPECT_GE(log->Count("image_cache_trailer must be 16 hex digits", Kiv::LogLevel::Error), 1);
}

// A target pixel x samples at u = x / target width, which lies at u * source width - 0.5 in source
// pixels. For one target pixel that is -0.5 on both axes, outside the first pixel, so the wrap
// mode decides the result.
TEST_F(ImageCacheTest, ScalingSamplesBilinearlyAtTheTargetsCorners) {
    Texture2D square(2, 2);
    square.SetPixel(0, 0, Rgba(200, 0, 0));
    square.SetPixel(1, 0, Rgba(0, 200, 0));
    square.SetPixel(0, 1, Rgba(0, 0, 200));
    square.SetPixel(1, 1, Rgba(100, 100, 100));
    // One pixel samples (0, 0): the first pixel when clamped, the four corners when repeating.
    square.wrapMode = Engine::TextureWrapMode::Clamp;
    EXPECT_EQ(Util::ScaleTexture(square, 1, 1)->GetPixel(0, 0), Rgba(200, 0, 0));
    square.wrapMode = Engine::TextureWrapMode::Repeat;
    // Repeating blends all four pixels equally: red is (200 + 0 + 0 + 100) / 4 = 75, and green and
    // blue come to the same.
    EXPECT_EQ(Util::ScaleTexture(square, 1, 1)->GetPixel(0, 0), Rgba(75, 75, 75));

    Texture2D row(4, 1);
    row.wrapMode = Engine::TextureWrapMode::Clamp;
    for (int x = 0; x < 4; ++x) row.SetPixel(x, 0, Rgba(uint8_t(x * 60), 0, 0));
    // The second target pixel lies at 0.5 * 4 - 0.5 = 1.5, halfway between the reds 60 and 120,
    // hence 90.
    auto half = Util::ScaleTexture(row, 2, 1);
    ASSERT_EQ(half->width(), 2);
    EXPECT_EQ(half->GetPixel(0, 0), Rgba(0, 0, 0));   // u = 0
    EXPECT_EQ(half->GetPixel(1, 0), Rgba(90, 0, 0));  // u = 0.5: between pixels 1 and 2
    auto wide = Util::ScaleTexture(row, 8, 3);
    EXPECT_EQ(wide->width(), 8);
    EXPECT_EQ(wide->height(), 3);

    // A zero or negative target size is refused with an exception; no empty texture is returned.
    EXPECT_THROW(Util::ScaleTexture(row, 0, 1), std::invalid_argument);
    EXPECT_THROW(Util::ScaleTexture(row, 3, -1), std::invalid_argument);
}

TEST_F(ImageCacheTest, PicturesGoThroughFilesAndComeBackAsCentredSprites) {
    auto picture = Gradient(16, 8);
    // The folders in the path do not exist yet; saving has to create them.
    Util::SaveTextureToLocalPath(*picture, Path("deep/er/plain.jpg"));
    auto plain = Util::LoadLocalSprite(Path("deep/er/plain.jpg"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(plain->texture, nullptr);
    EXPECT_EQ(plain->texture->width(), 16);
    EXPECT_EQ(plain->texture->height(), 8);
    EXPECT_EQ(plain->rect.width, 16);
    EXPECT_EQ(plain->rect.height, 8);
    EXPECT_EQ(plain->pivotX, 0.5f);
    EXPECT_EQ(plain->pivotY, 0.5f);
    // JPEG is lossy, so the pixels are compared within 24 of 255 and not for equality.
    EXPECT_LE(MaxError(*plain->texture, *picture), 24);

    Util::SaveTextureToLocalPathWithEncrypt(*picture, Path("cache/head.jpg"));
    // The size asked for does not change the decoded picture's.
    auto cached = Util::LoadLocalSpriteWithDecrypt(Path("cache/head.jpg"), -1, -1);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->texture->width(), 16);
    EXPECT_LE(MaxError(*cached->texture, *picture), 24);

    // Reads a cache file, scales the picture and returns bytes that are scrambled again, ready to
    // be stored or passed to the decrypting loader. The 100 by 100 given to that loader does not
    // enlarge the 4 by 2 picture.
    const auto small = Util::CompressImageToBtyes(Path("cache/head.jpg"), 4, 2);
    ASSERT_TRUE(small.has_value());
    auto sprite = Util::LoadSpriteFromBytesWithDecrypt(*small, 100, 100);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture->width(), 4);
    EXPECT_EQ(sprite->texture->height(), 2);

    // Unlike the call above, this one starts from a plain picture, but its result is in the cache
    // form too: written to a file unchanged, it passes the trailer check.
    const Bytes fromPlain = Util::LoadLocalSpriteCompress(Path("deep/er/plain.jpg"), 8, 4);
    EXPECT_EQ(log->Count("=================path " + Path("deep/er/plain.jpg")), 1);
    dir.Write("again.jpg", std::string(fromPlain.begin(), fromPlain.end()));
    EXPECT_TRUE(Util::CheckCompressImageLegal(Path("again.jpg")));
    EXPECT_EQ(Util::LoadLocalSpriteWithDecrypt(Path("again.jpg"), 8, 4)->texture->width(), 8);
}

// The two families fail differently: the cache functions return null or no value for a missing or
// empty file, while the plain loaders throw on a missing one. Callers of the plain loaders need a
// check or a handler.
TEST_F(ImageCacheTest, MissingEmptyAndDamagedPictures) {
    dir.Write("empty.jpg", "");
    EXPECT_EQ(Util::LoadLocalSpriteWithDecrypt(Path("missing.jpg"), 4, 4), nullptr);
    EXPECT_EQ(Util::LoadLocalSpriteWithDecrypt(Path("empty.jpg"), 4, 4), nullptr);
    EXPECT_FALSE(Util::CompressImageToBtyes(Path("missing.jpg"), 4, 4).has_value());
    EXPECT_FALSE(Util::CompressImageToBtyes(Path("empty.jpg"), 4, 4).has_value());
    EXPECT_THROW(Util::LoadLocalSprite(Path("missing.jpg")), std::runtime_error);
    EXPECT_THROW(Util::LoadLocalSpriteCompress(Path("missing.jpg"), 4, 4), std::runtime_error);
    // Just one of the six calls above writes this line, and the text is matched literally, wording
    // included.
    EXPECT_EQ(log->Count("=================t.Exists not exit "), 1);

    // Damaged cache bytes and a cut JPEG are reported, never decoded into garbage or a crash.
    Util::SaveTextureToLocalPath(*Gradient(32, 32), Path("whole.jpg"));
    Bytes jpeg = *Util::GetFileBytes(Path("whole.jpg"));
    // Forty bytes end long before the pixel data, since a single JPEG quantisation table already
    // has 64 entries.
    const Bytes cut(jpeg.begin(), jpeg.begin() + 40);
    // Three ways to fail: too short to hold a trailer, a good trailer around a cut picture, and a
    // good trailer around nothing. Each must give null and one error, so the log is cleared for
    // every round.
    for (const Bytes& bad : {Bytes{1, 2, 3}, Util::SimpleEncrypt(cut), Util::SimpleEncrypt({})}) {
        log->Clear();
        EXPECT_EQ(Util::LoadSpriteFromBytesWithDecrypt(bad, 4, 4), nullptr);
        EXPECT_EQ(log->Count("not a picture", Kiv::LogLevel::Error), 1);
    }
}

TEST_F(ImageCacheTest, CapturesHappenAtTheEndOfTheFrame) {
    Engine::Screen::SetResolution(640, 360);
    auto shots = Create<Kiv::Screenshots>("Screenshots");
    std::vector<std::shared_ptr<Texture2D>> got;
    // The callback's parameter selects the overload: this one receives the texture directly, the
    // next one a list of values with the texture as its only element.
    shots->CaptureScreen(Engine::Rect(10, 20, 64, 32),
                         [&](std::shared_ptr<Texture2D> t) { got.push_back(std::move(t)); });
    shots->CaptureScreen(Engine::Rect(0, 0, 3, 2), [&](const std::vector<Engine::Value>& args) {
        ASSERT_EQ(args.size(), 1u);
        // The cast gives null if the value is not a texture, which is why the second result is
        // checked for null before use.
        got.push_back(std::dynamic_pointer_cast<Texture2D>(args[0].AsObject()));
    });
    EXPECT_TRUE(got.empty());  // not before the frame ends
    // One step runs the frame to its end and serves both requests, in the order they were made.
    engine.Step(0.02);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]->width(), 64);
    EXPECT_EQ(got[0]->height(), 32);
    EXPECT_FALSE(got[0]->mipmap);
    EXPECT_EQ(got[0]->GetPixel(5, 5) & 0xff, 0xffu);  // opaque
    ASSERT_NE(got[1], nullptr);
    EXPECT_EQ(got[1]->width(), 3);

    // An empty rectangle is refused at the call itself, without waiting for the end of the frame.
    EXPECT_THROW(shots->CaptureScreen(Engine::Rect(0, 0, 0, 10), Kiv::Util::VoidDelegateXArgs()),
                 std::invalid_argument);
}

TEST_F(ImageCacheTest, ScriptsCaptureACameraAndKeepItInTheCache) {
    Engine::Screen::SetResolution(320, 200);
    // Creating this object installs the hook that Util's camera captures go through, so it must
    // exist before the script runs.
    Create<Kiv::Screenshots>("Screenshots");
    auto camera = Create<Engine::Camera>("Main Camera");
    auto lua = NewLua();
    KivLuaBindings_engine_assets(*lua);
    KivLuaBindings_engine_ui(*lua);
    lua->SetGlobal("camera", camera);
    lua->SetGlobal("folder", dir.path().string());
    // The callback gets its arguments as one table, so the texture is args[1]. Without a rectangle
    // the capture covers the whole 320 by 200 screen. The script is split in two because the frame
    // must end in between; shots is a global so that the second half still sees it.
    KivTest::RunLua(*lua, R"(
        shots = {}
        Util.CaptureCamera(camera, function(args) shots[#shots + 1] = args[1] end)
        Util.CaptureCameraByRect(camera, Rect(0, 0, 40, 30),
                                 function(args) shots[#shots + 1] = args[1] end)
        assert(#shots == 0)
    )");
    engine.Step(0.02);
    // Scripts get picture bytes as a string, nil where C++ has no value, and a Lua error where C++
    // throws, caught here by pcall. The compressed bytes must number more than 8, since a trailer
    // alone has exactly that many.
    KivTest::RunLua(*lua, R"(
        assert(#shots == 2)
        assert(shots[1].width == 320 and shots[1].height == 200)
        assert(shots[2].width == 40 and shots[2].height == 30)
        local path = folder .. "/avatars/me.jpg"
        Util.SaveTextureToLocalPathWithEncrypt(shots[2], path)
        assert(Util.CheckCompressImageLegal(path))
        local bytes = Util.CompressImageToBtyes(path, 20, 15)
        assert(type(bytes) == "string")
        local sprite = Util.LoadSpriteFromBytesWithDecrypt(bytes, 20, 15)
        assert(sprite.texture.width == 20 and sprite.texture.height == 15)
        assert(Util.LoadLocalSpriteWithDecrypt(path, -1, -1).texture.width == 40)
        assert(Util.CompressImageToBtyes(folder .. "/none.jpg", 1, 1) == nil)
        Util.SaveTextureToLocalPath(shots[1], folder .. "/plain.jpg")
        assert(not Util.CheckCompressImageLegal(folder .. "/plain.jpg"))
        assert(Util.LoadLocalSprite(folder .. "/plain.jpg").texture.height == 200)
        assert(#Util.LoadLocalSpriteCompress(folder .. "/plain.jpg", 8, 5) > 8)
        local ok = pcall(Util.LoadLocalSprite, folder .. "/none.jpg")
        assert(not ok)
        shots = nil
    )");
}

// Covers both ways the object can be absent: the hook was never installed, or it was installed and
// its object has since been destroyed. Each capture logs one error, two in all, and drops the
// callback.
TEST_F(ImageCacheTest, ACameraCaptureWithoutTheScreenshotsObjectIsReported) {
    Kiv::Util::host().captureCamera = nullptr;
    bool called = false;
    Util::CaptureCameraByRect(nullptr, Engine::Rect(0, 0, 4, 4),
                              [&](const std::vector<Engine::Value>&) { called = true; });
    auto shots = Create<Kiv::Screenshots>("Screenshots");  // installs the way to it
    // The hook stays in place after this, so the second capture has to notice by itself that the
    // object is gone.
    Engine::DestroyImmediate(shots->gameObject());
    Util::CaptureCameraByRect(nullptr, Engine::Rect(0, 0, 4, 4),
                              [&](const std::vector<Engine::Value>&) { called = true; });
    // Captures are delivered at the end of a frame, so without this step a callback queued by
    // mistake would go unnoticed.
    engine.Step(0.02);
    EXPECT_FALSE(called);
    EXPECT_EQ(log->Count("there is no Screenshots object", Kiv::LogLevel::Error), 2);
}

}  // namespace
