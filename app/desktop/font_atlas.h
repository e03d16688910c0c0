// The UI's font atlas: both fonts baked into one coverage texture, and that bake kept in a
// file. The browser build bakes it once, at build time, from the same cut fonts the page
// ships (a phone's CPU spends a tenth of a second baking it at start); the window loads it
// when it matches the fonts and the screen, and bakes at run time otherwise.
//
// The file holds the atlas exactly as the window keeps a run-time bake: the texels, the
// texture's white pixel and line coordinates, and each font's size, metrics and glyph table
// (the packed rects that placed the white pixel and the lines are let go after the upload). Its key covers the fonts' bytes, this ImGui's version and every setting
// of the bake, so a file from other fonts or another bake is refused, never half used.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct ImFont;
struct ImFontAtlas;

namespace desktop {

// The UI's two faces.
struct UiFonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
};

// The game's two font files, as the window looks for them.
inline constexpr const char* kRegularFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A font or atlas file's bytes; none when it cannot be read whole.
std::optional<std::string> readFontFile(const std::filesystem::path& path);

// The size the glyphs are baked at for a window whose reference space is drawn at `scale`.
float uiFontBakeSize(float scale);

// Whether an atlas baked at `baked` pixels serves a window that wants `wanted`: within a
// fifth of it (the glyphs are scaled to each label's size anyway).
bool uiFontSizeServes(float baked, float wanted);

// Clears `atlas` and adds the regular and bold fonts at `size` (ImGui's own font where a file
// is missing), ready to build.
UiFonts addUiFonts(ImFontAtlas& atlas, float size, const char* regularFile = kRegularFontFile,
                   const char* boldFile = kBoldFontFile);

// The key of a bake of these two font files with the settings above; none when a file
// cannot be read.
std::optional<std::uint64_t> uiFontAtlasKey(const char* regularFile = kRegularFontFile,
                                            const char* boldFile = kBoldFontFile);

// A built atlas of the two UI fonts (addUiFonts, then built) as a file's bytes.
std::string saveFontAtlas(const ImFontAtlas& atlas, std::uint64_t key, float size);

// The size a saved atlas was baked at, read from its header; none when it is no atlas file.
std::optional<float> savedFontAtlasSize(std::string_view bytes);

// Fills `atlas` (cleared first) from saved bytes whose key is `key`: its fonts, ready to
// upload. On any mismatch or damage, `problem` says what, and `atlas` is left empty.
std::optional<UiFonts> loadFontAtlas(ImFontAtlas& atlas, std::string_view bytes, std::uint64_t key,
                                     std::string& problem);

}  // namespace desktop
