// Splitting script lines into words, and the escaped form that print writes.
#include "app/driver/script.h"

#include <gtest/gtest.h>

namespace app {
namespace {

std::vector<std::string> texts(std::string_view line) {
    std::vector<std::string> out;
    for (const ScriptWord& w : splitScriptLine(line)) out.push_back(w.text);
    return out;
}

TEST(ScriptLine, SplitsWordsQuotesAndComments) {
    using V = std::vector<std::string>;
    const struct {
        const char* line;
        V words;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"# a whole-line comment", {}},
        {"frames 60", {"frames", "60"}},
        {"  tap\tTapToStartClick  ", {"tap", "TapToStartClick"}},
        {"expect text Label \"Two words\"", {"expect", "text", "Label", "Two words"}},
        {"expect text Label \"\"", {"expect", "text", "Label", ""}},
        {R"(x "say \"hi\"" "a\\b" "one\ntwo")", {"x", "say \"hi\"", "a\\b", "one\ntwo"}},
        {"frames 5 # trailing note", {"frames", "5"}},
        {"x \"# kept\"", {"x", "# kept"}},
        {"move Ball @Goal 0 1 0\r", {"move", "Ball", "@Goal", "0", "1", "0"}},
    };
    for (const auto& c : cases) EXPECT_EQ(texts(c.line), c.words) << c.line;
    EXPECT_TRUE(splitScriptLine("x \"\"")[1].quoted);
    EXPECT_FALSE(splitScriptLine("x y")[1].quoted);
}

TEST(ScriptLine, RejectsMalformedQuotes) {
    for (const char* line : {"x \"open", "x \"ends with a backslash\\", "x \"a\"b", "x a\"b\"",
                             "x \"bad \\q escape\""})
        EXPECT_THROW(splitScriptLine(line), ScriptError) << line;
}

TEST(ScriptLine, PrintFormEscapesLineBreaksAndBackslashesAndQuotingRoundTrips) {
    EXPECT_EQ(escapeForPrint("plain <b>bold</b>"), "plain <b>bold</b>");
    EXPECT_EQ(escapeForPrint("a\nb\\c"), "a\\nb\\\\c");
    for (const std::string text : {"", "a b", "say \"hi\"", "back\\slash", "two\nlines"}) {
        const auto words = splitScriptLine("x " + quoteForScript(text));
        ASSERT_EQ(words.size(), 2u) << text;
        EXPECT_EQ(words[1].text, text);
    }
}

}  // namespace
}  // namespace app
