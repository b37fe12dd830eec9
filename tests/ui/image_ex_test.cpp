// The client's image: the sliced-filled mesh (cut caps, corrected UVs), its fallbacks, the Lua
// properties and the alpha hit test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/RectTransform.h"
#include "ui/ImageEx.h"

// Only the Lua fixture further down calls these; the other tests drive the image directly from
// C++.
void KivLuaBindings_ui(Engine::LuaState& lua);
void KivLuaBindings_engine_ui(Engine::LuaState& lua);
void KivLuaBindings_engine_assets(Engine::LuaState& lua);

namespace {

using Kiv::ImageEx;

// An axis-aligned quad kept as two opposite corners, which is enough for every mode except the
// radial cuts.
struct Quad {
    float x0, y0, x1, y1;  // positions
    float u0, v0, u1, v1;  // UVs
};

// Relies on vertices coming in fours with the bottom left first and the top right third; an
// incomplete group at the end would be dropped.
std::vector<Quad> Quads(const Engine::VertexHelper& vh) {
    std::vector<Quad> out;
    const auto& v = vh.vertices();
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        out.push_back({v[i].position.x, v[i].position.y, v[i + 2].position.x, v[i + 2].position.y,
                       v[i].uv0.x, v[i].uv0.y, v[i + 2].uv0.x, v[i + 2].uv0.y});
    }
    return out;
}

struct ImageExTest : ::testing::Test {
    // Declared first so that the engine exists before the object and the image are created and is
    // destroyed after they are released.
    Engine::Runtime engine;
    std::shared_ptr<Engine::GameObject> go = Engine::RectTransform::CreateGameObject("ImgBar");
    std::shared_ptr<ImageEx> image = go->AddComponent<ImageEx>();

    void SetUp() override {
        auto* rt = Engine::RectTransform::Of(go.get());
        // With the pivot in the middle this spans -100..100 by -20..20, the figures the expected
        // positions below start from.
        rt->set_sizeDelta({200, 40});
    }
    // A 100 x 40 sprite with 20-pixel caps left and right, 100 pixels per unit.
    static std::shared_ptr<Engine::Sprite> BarSprite(float left = 20, float right = 20) {
        auto s = std::make_shared<Engine::Sprite>();
        s->texture = std::make_shared<Engine::Texture2D>(100, 40);
        s->rect = {0, 0, 100, 40};
        // The order is left, bottom, right, top. With no bottom or top border, the outer rows of a
        // sliced mesh have zero height but are still present.
        s->border = {left, 0, right, 0};
        return s;
    }
    // Marks the image dirty first so that Rebuild has work to do, then builds at once without an
    // engine step. The result is a copy, so it stays valid after the next build, as the comparison
    // of sliced and radial meshes needs.
    std::vector<Quad> Build() {
        image->SetAllDirty();
        image->Rebuild();
        return Quads(image->mesh());
    }
    // The quads of the middle row (the full-height slices), by column.
    static std::vector<Quad> MiddleRow(const std::vector<Quad>& q) { return {q[1], q[4], q[7]}; }
};

TEST_F(ImageExTest, HorizontalCutKeepsTheCapOnTheOriginSideWhole) {
    image->set_sprite(BarSprite());
    image->set_type(ImageEx::Type::SlicedFilled);
    image->set_fillMethod(ImageEx::FillMethod::Horizontal);
    struct Case {
        float fill;
        int origin;
        // Column i runs from x[i] to x[i + 1], so two equal neighbours mean a column cut down to
        // nothing.
        float x[4];  // column edges
        float u[2];  // UVs of the middle column
    };
    // The rect spans -100..100; the caps are 20 wide and the texture's caps 0.2 of its width.
    const Case cases[] = {
        {1.0f, 0, {-100, -80, 80, 100}, {0.2f, 0.8f}},
        {0.5f, 0, {-100, -80, 0, 0}, {0.2f, 0.5f}},
        {0.5f, 1, {0, 0, 80, 100}, {0.5f, 0.8f}},
        {0.0f, 0, {-100, -100, -100, -100}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("fill " + std::to_string(c.fill) + " origin " + std::to_string(c.origin));
        // A fill of 0.5 on a width of 200 cuts at x = 0. That is halfway through the middle
        // column, -80..80, so its UV there is 0.2 + 0.6 * 80 / 160 = 0.5. From the right-hand
        // origin the same cut keeps the other half.
        image->set_fillAmount(c.fill);
        image->set_fillOrigin(c.origin);
        auto q = Build();
        // Slices beyond the cut stay in the mesh with zero width, so the count is nine even at
        // fill 0.
        ASSERT_EQ(q.size(), 9u);
        auto row = MiddleRow(q);
        for (int col = 0; col < 3; ++col) {
            EXPECT_FLOAT_EQ(row[col].x0, c.x[col]);
            EXPECT_FLOAT_EQ(row[col].x1, c.x[col + 1]);
            EXPECT_FLOAT_EQ(row[col].y0, -20);
            EXPECT_FLOAT_EQ(row[col].y1, 20);
        }
        // At fill 0 the columns have no width, so their UVs show nothing and are not compared.
        if (c.fill == 0) continue;
        EXPECT_NEAR(row[1].u0, c.u[0], 1e-5);
        EXPECT_NEAR(row[1].u1, c.u[1], 1e-5);
        // The cap on the origin side shows its whole texture.
        const Quad& cap = c.origin == 1 ? row[2] : row[0];
        EXPECT_NEAR(cap.u1 - cap.u0, 0.2f, 1e-5);
        EXPECT_NEAR(cap.x1 - cap.x0, 20, 1e-4);
    }
}

TEST_F(ImageExTest, VerticalCutShortensTheBarFromTheBottom) {
    auto s = std::make_shared<Engine::Sprite>();
    s->texture = std::make_shared<Engine::Texture2D>(40, 100);
    s->rect = {0, 0, 40, 100};
    s->border = {0, 20, 0, 20};
    image->set_sprite(s);
    // The caps stay 20 high while the rect is 200, which leaves 160 for the centre slice.
    Engine::RectTransform::Of(go.get())->set_sizeDelta({40, 200});
    image->set_type(ImageEx::Type::SlicedFilled);
    image->set_fillMethod(ImageEx::FillMethod::Vertical);
    // A quarter of 200 is 50, so the bar ends at -100 + 50 = -50, inside the centre slice.
    image->set_fillAmount(0.25f);
    auto q = Build();
    ASSERT_EQ(q.size(), 9u);
    // Column 1 holds the full-width slices: rows bottom cap, centre, top cap.
    EXPECT_FLOAT_EQ(q[3].y0, -100);
    EXPECT_FLOAT_EQ(q[3].y1, -80);
    EXPECT_FLOAT_EQ(q[4].y1, -50);
    // The top cap lies wholly beyond the cut and collapses to zero height instead of being left
    // out.
    EXPECT_FLOAT_EQ(q[5].y1 - q[5].y0, 0);
    // The centre keeps 30 of its 160 units, so its upper edge shows v = 0.2 + 0.1125 = 0.3125.
    EXPECT_NEAR(q[4].v1, 0.2f + 0.6f * 30.f / 160.f, 1e-5);
}

TEST_F(ImageExTest, UncutModesDrawTheWholeSprite) {
    image->set_sprite(BarSprite());
    image->set_type(ImageEx::Type::Sliced);
    auto sliced = Build();
    ASSERT_EQ(sliced.size(), 9u);

    // A radial method does not cut the sliced-filled image, whatever the amount.
    image->set_type(ImageEx::Type::SlicedFilled);
    image->set_fillMethod(ImageEx::FillMethod::Radial360);
    image->set_fillAmount(0.3f);
    auto radial = Build();
    // Fatal on mismatch, because the loop indexes both meshes together.
    ASSERT_EQ(radial.size(), sliced.size());
    for (size_t i = 0; i < sliced.size(); ++i) {
        EXPECT_FLOAT_EQ(radial[i].x0, sliced[i].x0);
        EXPECT_FLOAT_EQ(radial[i].x1, sliced[i].x1);
        EXPECT_FLOAT_EQ(radial[i].u1, sliced[i].u1);
    }

    // Without the centre there are eight slices.
    image->set_fillCenter(false);
    // The quad left out is the one at index 4, so the slices after it move down by one.
    EXPECT_EQ(Build().size(), 8u);

    // A sprite without border is one simple quad, never cut.
    image->set_sprite(BarSprite(0, 0));
    image->set_fillMethod(ImageEx::FillMethod::Horizontal);
    image->set_fillAmount(0.5f);
    auto simple = Build();
    ASSERT_EQ(simple.size(), 1u);
    EXPECT_FLOAT_EQ(simple[0].x0, -100);
    EXPECT_FLOAT_EQ(simple[0].x1, 100);
    EXPECT_FLOAT_EQ(simple[0].u1, 1);
}

// Radial fills on the emitted vertices of a 100 x 100 image (positions -50..50, UVs 0..1): the
// origin picks the pivot corner or edge, the sweep covers the fill amount of the arc, and the
// clockwise flag picks the direction.
TEST_F(ImageExTest, RadialFillsCutTheQuartersAboutTheirPivot) {
    // A square rect makes angles and edge lengths easy to relate: a ray at 45 degrees from a
    // corner ends exactly in the opposite corner.
    Engine::RectTransform::Of(go.get())->set_sizeDelta({100, 100});
    auto sprite = std::make_shared<Engine::Sprite>();
    sprite->texture = std::make_shared<Engine::Texture2D>(100, 100);
    sprite->rect = {0, 0, 100, 100};
    image->set_sprite(sprite);
    image->set_type(ImageEx::Type::Filled);
    using M = ImageEx::FillMethod;
    // A quarter of a 90 degree sweep is 22.5 degrees off the left edge. About the bottom left
    // corner that ray meets the top edge 100 * tan(22.5) = 41.42 from the left, so t is about
    // -8.58.
    const float t = 50 * std::tan(std::numbers::pi_v<float> / 8) * 2 - 50;  // 22.5 degrees
    struct Case {
        const char* what;
        M method;
        int origin;
        bool clockwise;
        // A fraction of the method's own arc: 0.25 is 22.5 degrees for Radial90, 45 for Radial180
        // and 90 for Radial360.
        float amount;
        // A cut slides corners along the edges and keeps four of them, so a triangle shows up as a
        // quad with two equal corners. Half of a clockwise Radial90 moves the bottom right corner
        // up to (50, 50), which leaves the triangle above the diagonal.
        std::vector<std::vector<Engine::Vector2>> quads;  // corners BL, TL, TR, BR
    };
    const Case cases[] = {
        {"90 from the left edge, clockwise, half",
         M::Radial90,
         0,
         true,
         0.5f,
         {{{-50, -50}, {-50, 50}, {50, 50}, {50, 50}}}},
        {"90 from the bottom edge, counter-clockwise, half",
         M::Radial90,
         0,
         false,
         0.5f,
         {{{-50, -50}, {50, 50}, {50, 50}, {50, -50}}}},
        {"90 clockwise, a quarter",
         M::Radial90,
         0,
         true,
         0.25f,
         {{{-50, -50}, {-50, 50}, {t, 50}, {t, 50}}}},
        {"90 from the top-right corner, whole",
         M::Radial90,
         2,
         true,
         1.0f,
         {{{-50, -50}, {-50, 50}, {50, 50}, {50, -50}}}},
        {"360 from the bottom, clockwise, a quarter: the bottom-left quarter",
         M::Radial360,
         0,
         true,
         0.25f,
         {{{-50, -50}, {-50, 0}, {0, 0}, {0, -50}}}},
        {"360 from the bottom, counter-clockwise, a quarter: the bottom-right one",
         M::Radial360,
         0,
         false,
         0.25f,
         {{{0, -50}, {0, 0}, {50, 0}, {50, -50}}}},
        {"360 from the top, clockwise, a half: the right half",
         M::Radial360,
         2,
         true,
         0.5f,
         {{{0, 0}, {0, 50}, {50, 50}, {50, 0}}, {{0, -50}, {0, 0}, {50, 0}, {50, -50}}}},
        {"360 from the bottom, clockwise, an eighth",
         M::Radial360,
         0,
         true,
         0.125f,
         {{{-50, -50}, {-50, -50}, {0, 0}, {0, -50}}}},
        {"180 from the bottom, clockwise, a half: the left half",
         M::Radial180,
         0,
         true,
         0.5f,
         {{{-50, -50}, {-50, 50}, {0, 50}, {0, -50}}}},
        {"180 from the left, counter-clockwise, a half: the bottom half",
         M::Radial180,
         1,
         false,
         0.5f,
         {{{-50, -50}, {-50, 0}, {50, 0}, {50, -50}}}},
        {"180 from the top, clockwise, a half: the right half",
         M::Radial180,
         2,
         true,
         0.5f,
         {{{0, -50}, {0, 50}, {50, 50}, {50, -50}}}},
        {"180 from the top, clockwise, a quarter: about the top edge's middle",
         M::Radial180,
         2,
         true,
         0.25f,
         {{{50, -50}, {0, 50}, {50, 50}, {50, -50}}}},
        {"180 from the right, counter-clockwise, a half: the top half",
         M::Radial180,
         3,
         false,
         0.5f,
         {{{-50, 0}, {-50, 50}, {50, 50}, {50, 0}}}},
        {"180 from the right, clockwise, a quarter: about the right edge's middle",
         M::Radial180,
         3,
         true,
         0.25f,
         {{{-50, -50}, {-50, -50}, {50, 0}, {50, -50}}}},
        {"90 with an origin out of range acts as the first",
         M::Radial90,
         4,
         true,
         0.5f,
         {{{-50, -50}, {-50, 50}, {50, 50}, {50, 50}}}},
        {"nothing at 0", M::Radial360, 0, true, 0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image->set_fillMethod(c.method);
        image->set_fillOrigin(c.origin);
        image->set_fillClockwise(c.clockwise);
        image->set_fillAmount(c.amount);
        // The returned quads are ignored because they hold only two corners; a radial cut can move
        // any of the four, so the raw vertices are read instead.
        Build();
        const auto& v = image->mesh().vertices();
        // Quarters the sweep does not reach add no vertices: a quarter of Radial360 gives four,
        // and amount 0 gives none.
        ASSERT_EQ(v.size(), c.quads.size() * 4);
        for (size_t q = 0; q < c.quads.size(); ++q) {
            for (size_t k = 0; k < 4; ++k) {
                const auto& got = v[q * 4 + k];
                const Engine::Vector2 want = c.quads[q][k];
                EXPECT_NEAR(got.position.x, want.x, 1e-3) << "quad " << q << " corner " << k;
                EXPECT_NEAR(got.position.y, want.y, 1e-3) << "quad " << q << " corner " << k;
                // The texture follows the cut corners.
                EXPECT_NEAR(got.uv0.x, (want.x + 50) / 100, 1e-4);
                // Positions -50..50 map straight to UVs 0..1, so a corner moved by the cut must
                // carry the UV of its new place; otherwise the picture would be stretched instead
                // of cut.
                EXPECT_NEAR(got.uv0.y, (want.y + 50) / 100, 1e-4);
            }
        }
    }
    // The whole circle is four whole quarters.
    image->set_fillMethod(M::Radial360);
    // Origin and direction are left over from the last row and make no difference to the count
    // once the circle is complete.
    image->set_fillAmount(1);
    Build();
    EXPECT_EQ(image->mesh().vertices().size(), 16u);
}

TEST_F(ImageExTest, ACutInASliceOfNoWidthLeavesNoNaN) {
    // Left cap only: the grid lines of the right edge coincide.
    image->set_sprite(BarSprite(20, 0));
    image->set_type(ImageEx::Type::SlicedFilled);
    image->set_fillMethod(ImageEx::FillMethod::Horizontal);
    // Both origins are tried so that the cut falls at either end. From the left, 0.05 cuts at -90
    // inside the cap; from the right it cuts at 90, next to the column of zero width, where a
    // position taken as a share of that width would be 0 / 0.
    for (int origin : {0, 1}) {
        for (float fill : {0.0f, 0.05f, 0.5f, 0.95f, 1.0f}) {
            image->set_fillOrigin(origin);
            image->set_fillAmount(fill);
            for (const auto& q : Build()) {
                for (float f : {q.u0, q.v0, q.u1, q.v1, q.x0, q.x1})
                    ASSERT_FALSE(std::isnan(f)) << "origin " << origin << " fill " << fill;
            }
        }
    }
}

TEST_F(ImageExTest, FilledAndSimpleModesFollowTheStandardImage) {
    image->set_sprite(BarSprite(0, 0));
    image->set_type(ImageEx::Type::Filled);
    image->set_fillMethod(ImageEx::FillMethod::Horizontal);
    image->set_fillOrigin(1);
    image->set_fillAmount(0.25f);
    // From the right, a quarter of 200 keeps 50..100, and the UVs start at 0.75 to match.
    auto q = Build();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].x0, 50);
    EXPECT_FLOAT_EQ(q[0].u0, 0.75f);
    image->set_fillAmount(0);
    // The plain filled mode emits nothing at 0, unlike the sliced-filled one, which keeps nine
    // collapsed quads.
    EXPECT_TRUE(Build().empty());

    // Preserve-aspect fits the 100 x 40 sprite into the 200 x 40 rect about the pivot.
    image->set_type(ImageEx::Type::Simple);
    // The height of 40 is the limit, and 40 * 100 / 40 gives a width of 100, centred on -50..50.
    image->set_preserveAspect(true);
    q = Build();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].x0, -50);
    EXPECT_FLOAT_EQ(q[0].x1, 50);

    // Without a sprite the base graphic's plain rectangle.
    image->set_sprite(nullptr);
    // Preserve-aspect is still on, but without a sprite there is no ratio to keep, so the quad
    // fills the whole rect.
    q = Build();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].x0, -100);
}

TEST_F(ImageExTest, TiledRepeatsTheCentreAndCutsTheLastTile) {
    image->set_sprite(BarSprite());
    image->set_type(ImageEx::Type::Tiled);
    auto q = Build();
    // Three centre tiles of 60 (the last one cut to 40), the side borders, the zero-high top
    // and bottom borders of each column and the four corners.
    ASSERT_EQ(q.size(), 3u + 2u + 6u + 4u);
    // The centre region is -80..80, so 160 units hold two tiles of 60 and a remainder of 40.
    const float x0[] = {-80, -20, 40};
    const float x1[] = {-20, 40, 80};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(q[size_t(i)].x0, x0[i]);
        EXPECT_FLOAT_EQ(q[size_t(i)].x1, x1[i]);
        EXPECT_FLOAT_EQ(q[size_t(i)].u0, 0.2f);
    }
    EXPECT_NEAR(q[1].u1, 0.8f, 1e-5);
    // The last tile is cut, not squeezed: it shows 40 / 60 of the centre's UV span and ends at 0.2
    // + 0.4 = 0.6.
    EXPECT_NEAR(q[2].u1, 0.2f + 0.6f * 40.f / 60.f, 1e-5);
    // The centre tiles come first in the mesh, so the left border follows at index 3.
    EXPECT_FLOAT_EQ(q[3].x0, -100) << "left border";
    EXPECT_FLOAT_EQ(q[3].x1, -80);
    image->set_fillCenter(false);
    // Only the three centre tiles go; the fifteen quads become twelve and the borders stay.
    EXPECT_EQ(Build().size(), 12u);
}

TEST_F(ImageExTest, TheMeshIsBuiltOnlyWhenMarkedDirty) {
    image->set_sprite(BarSprite());
    image->set_type(ImageEx::Type::SlicedFilled);
    image->set_fillMethod(ImageEx::FillMethod::Horizontal);
    // An engine step is used here in place of Build, because Build marks the image dirty itself
    // and would hide what this test checks.
    engine.Step(0.016);
    EXPECT_FALSE(image->IsDirty());
    // Nine slices of four vertices each.
    EXPECT_EQ(image->mesh().currentVertCount(), 36);
    image->set_fillAmount(0.5f);
    EXPECT_TRUE(image->IsDirty());
    engine.Step(0.016);
    EXPECT_FALSE(image->IsDirty());
    // The third column edge after the cut: half of -100..100 ends at 0, as in the horizontal cases
    // above.
    EXPECT_FLOAT_EQ(image->s_VertScratchPost()[2].x, 0);
    // Resizing the rect marks it too.
    Engine::RectTransform::Of(go.get())->set_sizeDelta({400, 40});
    EXPECT_TRUE(image->IsDirty());
}

// The same image, reached from scripts. The Lua state belongs to the derived fixture, so it is
// destroyed before the base's image, object and engine, and lets go of its globals while they
// still exist.
struct ImageExLua : ImageExTest {
    Engine::LuaState lua;
    std::shared_ptr<Engine::Sprite> bar = BarSprite();
    // The base version is called explicitly, since this override replaces it and the rect size is
    // still needed.
    void SetUp() override {
        ImageExTest::SetUp();
        KivLuaBindings_engine_assets(lua);
        KivLuaBindings_engine_ui(lua);
        KivLuaBindings_ui(lua);
        lua.SetGlobal("img", image);
        lua.SetGlobal("bar", bar);
    }
};

TEST_F(ImageExLua, ScriptsSetEveryPropertyAndReadTheSpriteFigures) {
    // The order of the steps matters. The first asserts read the defaults of an image without a
    // sprite; as SlicedFilled the preferred width is then the two caps, 20 + 20 = 40, and the
    // height 0 + 0. The type goes back to Simple before SetNativeSize, which takes the sprite's
    // 100 by 40.
    lua.DoString(R"lua(
        assert(img.type == Kiv.ImageEx.Type.Simple and img.fillAmount == 1)
        assert(img.fillMethod == Kiv.ImageEx.FillMethod.Radial360 and img.fillCenter)
        assert(not img.hasBorder and img.preferredWidth == 0)
        img.sprite = bar
        img.type = Kiv.ImageEx.Type.SlicedFilled
        img.fillMethod = Kiv.ImageEx.FillMethod.Horizontal
        img.fillOrigin = Kiv.ImageEx.OriginHorizontal.Right
        img.fillAmount = 1.5
        assert(img.fillAmount == 1, "clamped")
        assert(img.hasBorder and img.pixelsPerUnit == 1)
        assert(img.preferredWidth == 40 and img.preferredHeight == 0, "the caps")
        assert(img.flexibleWidth == -1 and img.layoutPriority == 0)
        assert(img.mainTexture ~= nil and img.overrideSprite ~= nil)
        img.fillAmount = 0.5
        img.type = Kiv.ImageEx.Type.Simple
        img:SetNativeSize()
        assert(img.defaultETC1GraphicMaterial ~= nil)
    )lua");
    auto* rt = Engine::RectTransform::Of(go.get());
    EXPECT_FLOAT_EQ(rt->sizeDelta().x, 100);
    EXPECT_FLOAT_EQ(rt->sizeDelta().y, 40);
    EXPECT_EQ(image->fillOrigin(), 1);
    // No override was ever set, so the getter falls back to the sprite itself.
    EXPECT_EQ(image->overrideSprite(), bar);
    EXPECT_EQ(image->mainTexture(), bar->texture);

    // A loaded template with an origin outside its fill method's range falls back to 0.
    image->m_FillMethod = ImageEx::FillMethod::Horizontal;
    // Written to the fields directly, past the setters, so that the bad values remain until
    // OnAfterDeserialize. Horizontal has only origins 0 and 1, so 3 is reset to 0, and the amount
    // of -2 is clamped to 0.
    image->m_FillOrigin = 3;
    image->m_FillAmount = -2;
    lua.DoString("img:OnAfterDeserialize()");
    EXPECT_EQ(image->m_FillOrigin, 0);
    EXPECT_EQ(image->m_FillAmount, 0);
}

TEST_F(ImageExLua, TheHitTestComparesTheSpriteAlphaWithTheThreshold) {
    // Four texels, transparent at both ends; the rect covers screen x 0..200, y 0..40.
    std::vector<uint8_t> px = {0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0};
    auto s = std::make_shared<Engine::Sprite>();
    s->texture = std::make_shared<Engine::Texture2D>(4, 1, px);
    s->rect = {0, 0, 4, 1};
    image->set_sprite(s);
    // With a rect of 200 by 40 centred here, each of the four texels covers 50 pixels of screen x:
    // 10 falls in the first, 195 in the last, and 100 on the border between the two in the middle.
    go->transform()->set_position({100, 20, 0});
    lua.DoString(R"lua(
        local function hit(x) return img:IsRaycastLocationValid(Vector2(x, 20), nil) end
        assert(hit(10) and hit(100), "threshold 0 lets everything through")
        img.alphaHitTestMinimumThreshold = 0.5
        assert(not hit(10) and hit(100) and not hit(195))
        img.alphaHitTestMinimumThreshold = 1.5
        assert(not hit(100), "above 1 nothing passes")
    )lua");
    // The next check makes the alpha read fail on purpose, so the console echo is off for its
    // duration and must be turned on again afterwards.
    Engine::Debug::SetConsoleEcho(false);
    s->texture = nullptr;
    // Back from 1.5, which would refuse every point whatever the texture. At 0.5 the point x = 10
    // was refused while the texture could be read, so passing now can only come from the missing
    // texture.
    image->set_alphaHitTestMinimumThreshold(0.5f);
    EXPECT_TRUE(image->IsRaycastLocationValid({10, 20}, nullptr)) << "unreadable: let through";
    Engine::Debug::SetConsoleEcho(true);
}

}  // namespace
