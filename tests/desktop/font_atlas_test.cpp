// The font atlas baked ahead: loaded, it is the run-time bake texel for texel and glyph for
// glyph; a file from other fonts, another format or cut short is refused whole, with a
// reason, and leaves nothing half loaded.
#include "app/desktop/font_atlas.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr float kSize = 40.0f;

bool haveFonts() {
    return std::filesystem::exists(desktop::kRegularFontFile) &&
           std::filesystem::exists(desktop::kBoldFontFile);
}

struct Baked {
    ImFontAtlas atlas;
    std::uint64_t key = 0;
    std::string bytes;
    Baked() {
        desktop::addUiFonts(atlas, kSize);
        atlas.Build();
        key = desktop::uiFontAtlasKey().value_or(0);
        bytes = desktop::saveFontAtlas(atlas, key, kSize);
    }
};

void expectSameGlyph(const ImFontGlyph& a, const ImFontGlyph& b) {
    EXPECT_EQ(a.Codepoint, b.Codepoint);
    EXPECT_EQ(a.Visible, b.Visible);
    EXPECT_EQ(a.Colored, b.Colored);
    for (auto [x, y] : {std::pair{a.AdvanceX, b.AdvanceX}, {a.X0, b.X0}, {a.Y0, b.Y0}, {a.X1, b.X1},
                        {a.Y1, b.Y1}, {a.U0, b.U0}, {a.V0, b.V0}, {a.U1, b.U1}, {a.V1, b.V1}})
        EXPECT_EQ(x, y) << "glyph " << a.Codepoint;
}

TEST(FontAtlas, LoadedIsTheRunTimeBakeExactly) {
    if (!haveFonts()) GTEST_SKIP() << "no DejaVu fonts";
    Baked baked;
    ASSERT_NE(baked.key, 0u);
    EXPECT_EQ(desktop::savedFontAtlasSize(baked.bytes), kSize);

    ImFontAtlas loaded;
    std::string problem;
    const auto fonts = desktop::loadFontAtlas(loaded, baked.bytes, baked.key, problem);
    ASSERT_TRUE(fonts) << problem;
    EXPECT_EQ(fonts->regular, loaded.Fonts[0]);
    EXPECT_EQ(fonts->bold, loaded.Fonts[1]);
    EXPECT_TRUE(loaded.IsBuilt());

    const ImFontAtlas& a = baked.atlas;
    ASSERT_EQ(loaded.TexWidth, a.TexWidth);
    ASSERT_EQ(loaded.TexHeight, a.TexHeight);
    EXPECT_EQ(std::memcmp(loaded.TexPixelsAlpha8, a.TexPixelsAlpha8,
                          static_cast<std::size_t>(a.TexWidth) * static_cast<std::size_t>(a.TexHeight)),
              0);
    EXPECT_EQ(loaded.TexUvScale.x, a.TexUvScale.x);
    EXPECT_EQ(loaded.TexUvWhitePixel.x, a.TexUvWhitePixel.x);
    EXPECT_EQ(loaded.TexUvWhitePixel.y, a.TexUvWhitePixel.y);
    for (int i = 0; i <= IM_DRAWLIST_TEX_LINES_WIDTH_MAX; ++i) EXPECT_EQ(loaded.TexUvLines[i].z, a.TexUvLines[i].z);
    for (int f = 0; f < 2; ++f) {
        const ImFont& x = *a.Fonts[f];
        const ImFont& y = *loaded.Fonts[f];
        EXPECT_EQ(y.FontSize, x.FontSize);
        EXPECT_EQ(y.Ascent, x.Ascent);
        EXPECT_EQ(y.Descent, x.Descent);
        EXPECT_EQ(y.FallbackChar, x.FallbackChar);
        EXPECT_EQ(y.EllipsisChar, x.EllipsisChar);
        ASSERT_EQ(y.Glyphs.Size, x.Glyphs.Size);
        for (int g = 0; g < x.Glyphs.Size; ++g) expectSameGlyph(y.Glyphs[g], x.Glyphs[g]);
        // Looked up by character as a bake's are (the lookup tables are made on load).
        for (ImWchar c : {ImWchar('A'), ImWchar(0xE9), ImWchar(0x2605), ImWchar('\t')})
            expectSameGlyph(*y.FindGlyph(c), *x.FindGlyph(c));
        EXPECT_EQ(y.CalcTextSizeA(kSize, 1e9f, 0, "Level 12 \xE2\x98\x85").x,
                  x.CalcTextSizeA(kSize, 1e9f, 0, "Level 12 \xE2\x98\x85").x);
    }
}

TEST(FontAtlas, RefusesAFileThatDoesNotMatchOrIsDamaged) {
    if (!haveFonts()) GTEST_SKIP() << "no DejaVu fonts";
    Baked baked;
    const std::string& good = baked.bytes;
    std::string otherFormat = good;
    otherFormat[4] = 9;
    std::string nanSize = good;
    std::memset(nanSize.data() + 16, 0xFF, 4);
    std::string hugeGlyphCount = good;
    // The first font's glyph count follows the header (44 bytes) and the line table
    // (4 + 16 a width) and the font count, after its size and metrics.
    const std::size_t glyphCount = 44 + 4 + 16 * (IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1) + 4 + 12;
    std::memset(hugeGlyphCount.data() + glyphCount, 0x7F, 4);
    const struct {
        const char* what;
        std::string bytes;
        std::uint64_t key;
        const char* problem;
    } cases[] = {
        {"other fonts", good, baked.key + 1, "other fonts"},
        {"another format", otherFormat, baked.key, "not a font atlas"},
        {"no atlas at all", "ZRF", baked.key, "not a font atlas"},
        {"a size that is no number", nanSize, baked.key, "not a font atlas"},
        {"a glyph count past the end", hugeGlyphCount, baked.key, "glyph table"},
        {"cut short in the texels", good.substr(0, good.size() - 1), baked.key, "texels"},
        {"cut short in the glyphs", good.substr(0, glyphCount + 100), baked.key, "glyph table"},
        {"with bytes after the texels", good + "x", baked.key, "texels"},
    };
    for (const auto& c : cases) {
        ImFontAtlas atlas;
        std::string problem;
        EXPECT_FALSE(desktop::loadFontAtlas(atlas, c.bytes, c.key, problem)) << c.what;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        EXPECT_EQ(atlas.Fonts.Size, 0) << c.what;
        EXPECT_EQ(atlas.TexPixelsAlpha8, nullptr) << c.what;
    }
}

TEST(FontAtlas, ServesSizesWithinAFifth) {
    EXPECT_EQ(desktop::uiFontBakeSize(0.722f), 75.0f);  // a 390 x 844 phone drawn at 2x
    const struct {
        float wanted;
        bool served;
    } cases[] = {{75, true}, {60, true}, {90, true}, {59, false}, {91, false}, {52, false}};
    for (const auto& c : cases) EXPECT_EQ(desktop::uiFontSizeServes(75, c.wanted), c.served) << c.wanted;
    EXPECT_FALSE(desktop::uiFontSizeServes(0, 0));  // nothing baked yet
}

}  // namespace
