#include "app/desktop/rich_text.h"

namespace desktop {

void parseRichText(std::string_view s, bool bold, std::vector<TextRun>& out) {
    out.clear();
    int depth = 0;
    std::size_t start = 0, i = 0;
    const auto flush = [&](std::size_t end) {
        if (end > start) out.push_back({s.substr(start, end - start), bold || depth > 0});
    };
    while (i < s.size()) {
        if (s.compare(i, 3, "<b>") == 0) {
            flush(i);
            ++depth;
            i += 3;
            start = i;
        } else if (s.compare(i, 4, "</b>") == 0) {
            flush(i);
            if (depth > 0) --depth;
            i += 4;
            start = i;
        } else {
            ++i;
        }
    }
    flush(s.size());
}

void layoutText(const std::vector<TextRun>& runs, float maxWidth, const MeasureText& measure,
                TextLayout& out) {
    out.clear();
    TextLine line;
    float pendingSpace = 0;  // width of the spaces since the last word on this line
    const auto endLine = [&] {
        line.count = out.pieces.size() - line.first;
        out.lines.push_back(line);
        line = TextLine{out.pieces.size(), 0, 0};
        pendingSpace = 0;
    };
    for (const TextRun& run : runs) {
        std::string_view t = run.text;
        std::size_t i = 0;
        while (i < t.size()) {
            const char c = t[i];
            if (c == '\n') {
                endLine();
                ++i;
            } else if (c == ' ' || c == '\t') {
                std::size_t j = i;
                while (j < t.size() && (t[j] == ' ' || t[j] == '\t')) ++j;
                if (out.pieces.size() > line.first)
                    pendingSpace += measure(t.substr(i, j - i), run.bold);
                i = j;
            } else {
                std::size_t j = i;
                while (j < t.size() && t[j] != ' ' && t[j] != '\t' && t[j] != '\n') ++j;
                const std::string_view word = t.substr(i, j - i);
                const float w = measure(word, run.bold);
                const bool lineHasWords = out.pieces.size() > line.first;
                if (maxWidth > 0 && lineHasWords && line.width + pendingSpace + w > maxWidth)
                    endLine();
                // Words of two runs that touch (no space between) join on the same line.
                const float x = line.width + pendingSpace;
                out.pieces.push_back({word, run.bold, x});
                line.width = x + w;
                pendingSpace = 0;
                i = j;
            }
        }
    }
    endLine();
}

}  // namespace desktop
