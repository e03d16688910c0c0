/*
 * Fills an ImGui font atlas with a regular and a bold font, either from the font files, which
 * ImGui then rasterises, or from bytes that hold a finished bake. saveFontAtlas writes header,
 * glyphs and texels through Writer, and loadFontAtlas reads the same fields in the same order
 * through Reader, so the two must change together. A key hashed from the settings and the font
 * files' contents ties saved bytes to their source. The baked size is stored beside the key, so a
 * caller can read it first and weigh it with uiFontSizeServes.
 */
#include "app/desktop/font_atlas.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <memory>

namespace desktop {
namespace {

// Glyphs are baked at the size the largest common label (about 104 reference pixels) has
// in the window, and scaled to each label's size: sharp at any window size, while the atlas
// stays small (a software renderer keeps a copy of every texture).
constexpr float kLargeLabelSize = 104.0f;
constexpr float kMinBakeSize = 32.0f, kMaxBakeSize = 128.0f;

// Every character the game's texts use (Latin-1, dashes and the ellipsis, arrows, stars,
// the tick and the cross). The browser's cut fonts hold only those of them the texts use:
// ImGui skips a character its font lacks.
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2013, 0x2026, 0x2190, 0x2193,
                                    0x2605, 0x2606, 0x2713, 0x2715, 0};
constexpr int kOversample = 1;
// The atlas as tall as its glyphs need, not rounded up to a power of two: a quarter to
// a half of it was empty rows (at 540 x 960, 512 x 750 texels instead of 512 x 1024).
constexpr ImFontAtlasFlags kAtlasFlags = ImFontAtlasFlags_NoPowerOfTwoHeight;

constexpr char kMagic[4] = {'Z', 'R', 'F', 'A'};
// Goes into both the header and the key. A change to the saved layout needs a new number here, or
// old bytes would be read as the new layout.
constexpr std::uint32_t kFormat = 1;
// One entry for each line width from 0 to the maximum. The count is saved too, so a build with
// another maximum refuses the file.
constexpr std::uint32_t kLines = IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1;

// Null when the file is missing: ImGui asserts on a font file it cannot open. The atlas keeps the
// pointer to kGlyphRanges without copying the ranges, so they must outlive the bake; config is
// copied.
ImFont* addFont(ImFontAtlas& atlas, const char* path, float size) {
    if (!std::filesystem::exists(path)) return nullptr;
    ImFontConfig config;
    config.OversampleH = kOversample;
    config.OversampleV = kOversample;
    return atlas.AddFontFromFileTTF(path, size, &config, kGlyphRanges);
}

// FNV-1a, 64 bits.
struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Hashes the value's bytes as they lie in memory, so T must have no padding.
    template <class T>
    void add(const T& v) {
        add(&v, sizeof v);
    }
};

// Little-endian fields, whatever the machine.
class Writer {
public:
    void bytes(const void* data, std::size_t n) { out_.append(static_cast<const char*>(data), n); }
    void u16(std::uint16_t v) { for (int i = 0; i < 2; ++i) out_.push_back(static_cast<char>(v >> (8 * i))); }
    // Lowest byte first: 0x01020304 becomes 04 03 02 01.
    void u32(std::uint32_t v) { for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>(v >> (8 * i))); }
    void u64(std::uint64_t v) { for (int i = 0; i < 8; ++i) out_.push_back(static_cast<char>(v >> (8 * i))); }
    void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Failure is sticky: after one short or bad read, each later read gives zero and ok() stays false,
// so a run of fields needs only one check at its end. It views the input without owning it, and
// pointers from bytes() point into that input.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return ok_ && at_ == in_.size(); }
    std::size_t left() const { return ok_ ? in_.size() - at_ : 0; }
    const char* bytes(std::size_t n) {
        // at_ never passes the size, so the subtraction cannot wrap, whereas at_ + n could for a
        // huge n.
        if (!ok_ || in_.size() - at_ < n) {
            ok_ = false;
            return nullptr;
        }
        const char* p = in_.data() + at_;
        at_ += n;
        return p;
    }
    std::uint64_t uint(int n) {
        const char* p = bytes(static_cast<std::size_t>(n));
        std::uint64_t v = 0;
        for (int i = 0; p && i < n; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
        return v;
    }
    std::uint16_t u16() { return static_cast<std::uint16_t>(uint(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(uint(4)); }
    std::uint64_t u64() { return uint(8); }
    int i32() { return static_cast<int>(u32()); }
    float f32() {
        const std::uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // A finite float; a NaN or an infinity marks the file damaged.
    float finite() {
        const float v = f32();
        if (!std::isfinite(v)) ok_ = false;
        return v;
    }
    // Two or four finite floats, in the file's order.
    ImVec2 vec2() {
        // x is read in its own statement because C++ leaves the order of evaluating function
        // arguments open; two finite() calls in one argument list could swap the fields.
        const float x = finite();
        return ImVec2(x, finite());
    }
    ImVec4 vec4() {
        const float x = finite(), y = finite(), z = finite();
        return ImVec4(x, y, z, finite());
    }
    void damaged() { ok_ = false; }

private:
    std::string_view in_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// The glyph's bit fields as one word: colored, visible, then the code point.
std::uint32_t packGlyphBits(const ImFontGlyph& g) {
    return (g.Colored ? 1u : 0u) | (g.Visible ? 2u : 0u) | (static_cast<std::uint32_t>(g.Codepoint) << 2);
}

bool readFonts(Reader& r, ImFontAtlas& atlas, std::string& problem) {
    const std::uint32_t fonts = r.u32();
    if (!r.ok() || fonts != 2) {
        problem = "it does not hold the two fonts";
        return false;
    }
    for (std::uint32_t f = 0; f < fonts; ++f) {
        ImFont* font = IM_NEW(ImFont);
        // The atlas owns the font from here on, so the caller's atlas.Clear() frees it even when a
        // later field is damaged.
        atlas.Fonts.push_back(font);
        font->ContainerAtlas = &atlas;
        font->FontSize = r.finite();
        font->Ascent = r.finite();
        font->Descent = r.finite();
        const std::uint32_t glyphs = r.u32();
        // Each glyph takes 40 bytes; a count past the file's end is damage, not a huge vector.
        if (!r.ok() || glyphs == 0 || glyphs >= 0xFFFF || glyphs > r.left() / 40) {
            problem = "its glyph table is damaged";
            return false;
        }
        // The count is below 0xFFFF here, because ImGui's lookup table holds 16-bit glyph indices
        // and keeps 0xFFFF for "no glyph".
        font->Glyphs.resize(static_cast<int>(glyphs));
        for (ImFontGlyph& g : font->Glyphs) {
            const std::uint32_t bits = r.u32();
            g.Colored = bits & 1u;
            g.Visible = (bits >> 1) & 1u;
            g.Codepoint = bits >> 2;
            // BuildLookupTable sizes its index by the highest code point, so a wild one must be
            // caught before that call. The loop runs on, and the check after it reports the
            // damage.
            if ((bits >> 2) > IM_UNICODE_CODEPOINT_MAX) r.damaged();
            g.AdvanceX = r.finite();
            for (float* v : {&g.X0, &g.Y0, &g.X1, &g.Y1, &g.U0, &g.V0, &g.U1, &g.V1}) *v = r.finite();
        }
        if (!r.ok()) {
            problem = "its glyph table is damaged";
            return false;
        }
        // The lookup table and the fallback glyph are not saved; they are derived again from the
        // glyphs.
        font->BuildLookupTable();
    }
    return true;
}

}  // namespace

// None when the file cannot be opened, measured or read in full. An empty file is no failure: it
// gives an empty string.
std::optional<std::string> readFontFile(const std::filesystem::path& path) {
    // One read of the whole file: a stream reads it a few kilobytes at a time, which cost a
    // phone's browser 20 ms for the atlas.
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    const std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return std::nullopt;
    return bytes;
}

// A scale of 0.5 gives 104 * 0.5 = 52 px; 0.25 gives 26, raised to 32; 2 gives 208, lowered to
// 128.
float uiFontBakeSize(float scale) {
    return std::clamp(std::round(kLargeLabelSize * scale), kMinBakeSize, kMaxBakeSize);
}

// The margin is a fifth of the baked size: 52 px allows 10.4, so it serves 42 to 62 but not 63. A
// baked size of 0, meaning nothing is baked yet, serves nothing.
bool uiFontSizeServes(float baked, float wanted) {
    return baked > 0 && std::abs(wanted - baked) <= baked * 0.2f;
}

// Clears the atlas first, so fonts handed out earlier dangle. With both files present, regular is
// Fonts[0] and bold Fonts[1], the order loadFontAtlas counts on. A missing regular file falls back
// to ImGui's built-in font, a missing bold one to the regular font.
UiFonts addUiFonts(ImFontAtlas& atlas, float size, const char* regularFile, const char* boldFile) {
    atlas.Clear();
    atlas.Flags |= kAtlasFlags;
    UiFonts fonts;
    fonts.regular = addFont(atlas, regularFile, size);
    fonts.bold = addFont(atlas, boldFile, size);
    if (!fonts.regular) fonts.regular = atlas.AddFontDefault();
    if (!fonts.bold) fonts.bold = fonts.regular;
    return fonts;
}

// None when either font file cannot be read, since a bake without it could not be matched.
std::optional<std::uint64_t> uiFontAtlasKey(const char* regularFile, const char* boldFile) {
    Fnv key;
    key.add(kMagic, sizeof kMagic);
    key.add(kFormat);
    key.add(static_cast<std::uint32_t>(IMGUI_VERSION_NUM));
    key.add(kGlyphRanges, sizeof kGlyphRanges);
    key.add(kOversample);
    key.add(kAtlasFlags);
    for (const char* file : {regularFile, boldFile}) {
        const std::optional<std::string> bytes = readFontFile(file);
        if (!bytes) return std::nullopt;
        // The length goes in before the contents, so moving bytes from the end of one file to the
        // start of the next changes the key.
        key.add(static_cast<std::uint64_t>(bytes->size()));
        key.add(bytes->data(), bytes->size());
    }
    return key.h;
}

// The atlas must be built and still hold its alpha pixels, so this has to run before ClearTexData.
std::string saveFontAtlas(const ImFontAtlas& atlas, std::uint64_t key, float size) {
    Writer w;
    w.bytes(kMagic, sizeof kMagic);
    w.u32(kFormat);
    w.u64(key);
    w.f32(size);
    w.i32(atlas.TexWidth);
    w.i32(atlas.TexHeight);
    w.f32(atlas.TexUvScale.x);
    w.f32(atlas.TexUvScale.y);
    w.f32(atlas.TexUvWhitePixel.x);
    w.f32(atlas.TexUvWhitePixel.y);
    w.u32(kLines);
    for (const ImVec4& l : atlas.TexUvLines) {
        w.f32(l.x);
        w.f32(l.y);
        w.f32(l.z);
        w.f32(l.w);
    }
    w.u32(static_cast<std::uint32_t>(atlas.Fonts.Size));
    for (const ImFont* font : atlas.Fonts) {
        w.f32(font->FontSize);
        w.f32(font->Ascent);
        w.f32(font->Descent);
        w.u32(static_cast<std::uint32_t>(font->Glyphs.Size));
        for (const ImFontGlyph& g : font->Glyphs) {
            w.u32(packGlyphBits(g));
            w.f32(g.AdvanceX);
            for (float v : {g.X0, g.Y0, g.X1, g.Y1, g.U0, g.V0, g.U1, g.V1}) w.f32(v);
        }
    }
    w.bytes(atlas.TexPixelsAlpha8,
            static_cast<std::size_t>(atlas.TexWidth) * static_cast<std::size_t>(atlas.TexHeight));
    return w.take();
}

// Reads only the first 20 bytes: magic, format, key and size. The key is skipped, not compared,
// and the rest may still be damaged; loadFontAtlas checks both.
std::optional<float> savedFontAtlasSize(std::string_view bytes) {
    Reader r(bytes);
    const char* magic = r.bytes(sizeof kMagic);
    if (!magic || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || r.u32() != kFormat) return std::nullopt;
    r.u64();
    const float size = r.finite();
    if (!r.ok() || size <= 0) return std::nullopt;
    return size;
}

std::optional<UiFonts> loadFontAtlas(ImFontAtlas& atlas, std::string_view bytes, std::uint64_t key,
                                     std::string& problem) {
    // Whatever the outcome, the atlas's former fonts are gone. Each failure clears it again, so
    // the caller can bake into an empty atlas.
    atlas.Clear();
    const auto fail = [&](const char* why) {
        problem = why;
        atlas.Clear();
        return std::nullopt;
    };
    if (!savedFontAtlasSize(bytes)) return fail("it is not a font atlas of this version");
    Reader r(bytes);
    r.bytes(sizeof kMagic);
    r.u32();
    if (r.u64() != key) return fail("it was baked from other fonts or with other settings");
    r.f32();
    // The limits also keep the texel count at 8192 * 8192 = 67,108,864 or less.
    const int width = r.i32(), height = r.i32();
    if (!r.ok() || width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return fail("its texture size is damaged");
    atlas.TexUvScale = r.vec2();
    atlas.TexUvWhitePixel = r.vec2();
    // A damaged UV value above also ends here, because the failed reader gives 0 for the count.
    // Damage in the lines themselves shows up at the first check in readFonts.
    if (r.u32() != kLines) return fail("its line table is damaged");
    for (ImVec4& l : atlas.TexUvLines) l = r.vec4();
    if (!readFonts(r, atlas, problem)) {
        atlas.Clear();
        return std::nullopt;
    }
    const std::size_t texels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const char* pixels = r.bytes(texels);
    if (!pixels || !r.atEnd()) return fail("its texels are cut short or followed by others");
    // Allocated with ImGui's allocator because the atlas frees it with the matching one, and only
    // after the last check, so no failure path has to release it.
    atlas.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(texels));
    std::memcpy(atlas.TexPixelsAlpha8, pixels, texels);
    atlas.TexWidth = width;
    atlas.TexHeight = height;
    // Marks the atlas as built; ImGui::NewFrame asserts on one that is not.
    atlas.TexReady = true;
    atlas.Flags |= kAtlasFlags;
    return UiFonts{atlas.Fonts[0], atlas.Fonts[1]};
}

}  // namespace desktop
