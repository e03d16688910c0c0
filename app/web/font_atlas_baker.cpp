// Bakes the UI's font atlas at build time (font_atlas.h), from the page's cut fonts, with the
// same code and settings the window bakes with at run time; run by node.
//   font_atlas_baker --size PX --regular FONT --bold FONT --characters FILE --out FILE
// The characters (web-fonts.py's characters.txt, the cut's own list) must all be in both of
// the atlas's fonts: a character the glyph ranges leave out fails the build, never a page.
#include "app/desktop/font_atlas.h"

#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    float size = 0;
    std::string regular, bold, characters, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        if (name == "--size") size = std::strtof(argv[i + 1], nullptr);
        else if (name == "--regular") regular = argv[i + 1];
        else if (name == "--bold") bold = argv[i + 1];
        else if (name == "--characters") characters = argv[i + 1];
        else if (name == "--out") out = argv[i + 1];
    }
    if (size <= 0 || regular.empty() || bold.empty() || characters.empty() || out.empty()) {
        std::cerr << "font_atlas_baker: --size PX --regular FONT --bold FONT --characters FILE --out FILE\n";
        return 2;
    }
    ImFontAtlas atlas;
    const desktop::UiFonts fonts = desktop::addUiFonts(atlas, size, regular.c_str(), bold.c_str());
    const std::optional<std::uint64_t> key = desktop::uiFontAtlasKey(regular.c_str(), bold.c_str());
    if (!key || atlas.Fonts.Size != 2 || fonts.bold == fonts.regular) {
        std::cerr << "font_atlas_baker: cannot read " << regular << " and " << bold << '\n';
        return 1;
    }
    if (!atlas.Build()) {
        std::cerr << "font_atlas_baker: the fonts do not bake\n";
        return 1;
    }
    const std::optional<std::string> text = desktop::readFontFile(characters);
    if (!text) {
        std::cerr << "font_atlas_baker: cannot read " << characters << '\n';
        return 1;
    }
    ImFontGlyphRangesBuilder wanted;
    wanted.AddText(text->data(), text->data() + text->size());
    int missing = 0;
    for (unsigned c = 0x20; c <= IM_UNICODE_CODEPOINT_MAX; ++c) {
        if (!wanted.GetBit(c)) continue;
        for (const ImFont* font : {fonts.regular, fonts.bold}) {
            if (font->FindGlyphNoFallback(static_cast<ImWchar>(c))) continue;
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", c);
            std::cerr << "font_atlas_baker: the atlas has no " << code << " in "
                      << (font == fonts.bold ? bold : regular)
                      << ": the font or the glyph ranges (app/desktop/font_atlas.cpp) lack it\n";
            ++missing;
        }
    }
    if (missing > 0) return 1;
    const std::string bytes = desktop::saveFontAtlas(atlas, *key, size);
    const std::string tmp = out + ".tmp";
    {
        std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            std::cerr << "font_atlas_baker: cannot write " << tmp << '\n';
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::cerr << "font_atlas_baker: cannot write " << out << '\n';
        return 1;
    }
    std::cout << "font_atlas_baker: " << atlas.TexWidth << " x " << atlas.TexHeight << " texels at "
              << size << " px, " << bytes.size() << " bytes\n";
    return 0;
}
