// Letterboxing of the reference space and the line layout of labels.
#include "app/desktop/letterbox.h"
#include "app/desktop/rich_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using desktop::Letterbox;

TEST(Letterbox, FitsThePortraitSpaceCentredWithBars) {
    struct Case {
        int w, h;
        float x, y, width, height;
    } cases[] = {
        {540, 960, 0, 0, 540, 960},       // the default window: no bars
        {1080, 1920, 0, 0, 1080, 1920},   // full size
        {1920, 1080, 656, 0, 608, 1080},  // landscape: bars left and right
        {540, 1200, 0, 120, 540, 960},    // taller: bars above and below
    };
    for (const Case& c : cases) {
        const Letterbox l = Letterbox::fit(c.w, c.h);
        EXPECT_FLOAT_EQ(l.x, c.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(l.y, c.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(l.width, c.width) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(l.height, c.height) << c.w << "x" << c.h;
    }
}

TEST(Letterbox, MapsWindowPointsToReferencePointsAndBack) {
    const Letterbox l = Letterbox::fit(1920, 1080);
    const host::Vec2 centre = l.toReference({960, 540});
    EXPECT_NEAR(centre.x, 540, 1.0f);
    EXPECT_NEAR(centre.y, 960, 1.0f);
    // A point on the bar lies outside the reference space, so it hits no UI.
    EXPECT_LT(l.toReference({10, 540}).x, 0);
    const host::Vec2 back = l.toWindow(l.toReference({700, 300}));
    EXPECT_NEAR(back.x, 700, 1e-3f);
    EXPECT_NEAR(back.y, 300, 1e-3f);
    int vp[4];
    l.viewportRect(1080, vp);
    EXPECT_EQ(vp[0], 656);
    EXPECT_EQ(vp[1], 0);
    EXPECT_EQ(vp[2], 608);
}

std::string describe(const std::vector<desktop::TextRun>& runs) {
    std::string s;
    for (const auto& r : runs) s += (r.bold ? "[b:" : "[") + std::string(r.text) + "]";
    return s;
}

TEST(RichText, SplitsBoldRuns) {
    struct Case {
        const char* source;
        bool bold;
        const char* runs;
    } cases[] = {
        {"Level 5", false, "[Level 5]"},
        {"<b>BOSS</b> Level 5", false, "[b:BOSS][ Level 5]"},
        {"a<b>b<b>c</b>d</b>e", false, "[a][b:b][b:c][b:d][e]"},
        {"stray</b> end", false, "[stray][ end]"},
        {"x < y <i>", false, "[x < y <i>]"},
        {"all", true, "[b:all]"},
        {"<b></b>", false, ""},
    };
    std::vector<desktop::TextRun> runs;
    for (const Case& c : cases) {
        desktop::parseRichText(c.source, c.bold, runs);
        EXPECT_EQ(describe(runs), c.runs) << c.source;
    }
}

// Every character 10 wide, bold ones 12.
float measure(std::string_view t, bool bold) {
    return static_cast<float>(t.size()) * (bold ? 12.0f : 10.0f);
}

std::string lines(const desktop::TextLayout& l) {
    std::string s;
    for (const auto& line : l.lines) {
        s += "|";
        for (std::size_t i = line.first; i < line.first + line.count; ++i)
            s += std::string(l.pieces[i].text) + "@" +
                 std::to_string(static_cast<int>(l.pieces[i].x)) + " ";
    }
    return s;
}

TEST(RichText, BreaksLinesAtWordsThatWouldOverflow) {
    struct Case {
        const char* source;
        float width;
        const char* lines;
    } cases[] = {
        {"one two three", 0, "|one@0 two@40 three@80 "},        // no wrap
        {"one two three", 75, "|one@0 two@40 |three@0 "},       // "three" would reach 130
        {"one\ntwo", 0, "|one@0 |two@0 "},                      // explicit break
        {"toolongword x", 50, "|toolongword@0 |x@0 "},          // a long word keeps its line
        {"<b>BOSS</b> Level 5", 0, "|BOSS@0 Level@58 5@118 "},  // bold widths, regular space
        {"", 100, "|"},
    };
    std::vector<desktop::TextRun> runs;
    desktop::TextLayout layout;
    for (const Case& c : cases) {
        desktop::parseRichText(c.source, false, runs);
        desktop::layoutText(runs, c.width, measure, layout);
        EXPECT_EQ(lines(layout), c.lines) << c.source;
    }
    desktop::parseRichText("one two three", false, runs);
    desktop::layoutText(runs, 75, measure, layout);
    EXPECT_FLOAT_EQ(layout.lines[0].width, 70);  // "one two", the dropped space not counted
}

}  // namespace
