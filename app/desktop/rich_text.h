// Labels with `<b>...</b>` runs, broken into lines that fit their rect. The measuring
// function is the caller's (the UI painter passes the font's), so the layout rules can be
// checked without a font. Every piece views the source text, which must outlive the layout.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace desktop {

struct TextRun {
    std::string_view text;
    bool bold = false;
};

// Splits `<b>` / `</b>` mark-up into runs (nesting counts; an unmatched `</b>` is ignored;
// any other `<...>` stays as text). `bold` makes the whole label bold.
void parseRichText(std::string_view source, bool bold, std::vector<TextRun>& out);

struct TextPiece {
    std::string_view text;
    bool bold = false;
    float x = 0;  // from the start of its line
};

struct TextLine {
    std::size_t first = 0, count = 0;  // pieces
    float width = 0;
};

struct TextLayout {
    std::vector<TextPiece> pieces;
    std::vector<TextLine> lines;
    void clear() {
        pieces.clear();
        lines.clear();
    }
};

using MeasureText = std::function<float(std::string_view text, bool bold)>;

// Lays the runs out in lines: a line break in the text starts a new line, and when
// `maxWidth` > 0 words move to the next line rather than run past it (a single word wider
// than the rect keeps a line of its own). Spaces at a break are dropped.
void layoutText(const std::vector<TextRun>& runs, float maxWidth, const MeasureText& measure,
                TextLayout& out);

}  // namespace desktop
