// Splitting script lines into words, the escaped form that print writes, and opening the
// script file that the command line names.
#include "app/driver/script.h"
#include "app/driver/script_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace app {
namespace {

// Checks the path from script text to words: splitting a line, escaping and quoting text so it
// splits back to itself, and opening a script file. The table of lines goes through this helper,
// which keeps only each word's text; the quoted flag is checked on splitScriptLine directly.
// Malformed quoting must throw ScriptError. The file test builds its own folder under the test
// temp directory and removes it at the end.
std::vector<std::string> texts(std::string_view line) {
    std::vector<std::string> out;
    for (const ScriptWord& w : splitScriptLine(line)) out.push_back(w.text);
    return out;
}

TEST(ScriptLine, SplitsWordsQuotesAndComments) {
    using V = std::vector<std::string>;
    // Blank and comment-only lines give no words, while "" gives one empty word. A trailing
    // carriage return is dropped, so the last word of the move line is "0".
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
    // In order: no closing quote, a backslash with nothing after it, text right after a closing
    // quote, a quote opening inside a bare word, and an unknown escape.
    for (const char* line : {"x \"open", "x \"ends with a backslash\\", "x \"a\"b", "x a\"b\"",
                             "x \"bad \\q escape\""})
        EXPECT_THROW(splitScriptLine(line), ScriptError) << line;
}

TEST(ScriptLine, PrintFormEscapesLineBreaksAndBackslashesAndQuotingRoundTrips) {
    EXPECT_EQ(escapeForPrint("plain <b>bold</b>"), "plain <b>bold</b>");
    EXPECT_EQ(escapeForPrint("a\nb\\c"), "a\\nb\\\\c");
    for (const std::string text : {"", "a b", "say \"hi\"", "back\\slash", "two\nlines"}) {
        // The leading x makes the quoted text word 1. Exactly two words means that spaces did not
        // split it and empty text did not vanish; the assert also guards the index below.
        const auto words = splitScriptLine("x " + quoteForScript(text));
        ASSERT_EQ(words.size(), 2u) << text;
        EXPECT_EQ(words[1].text, text);
    }
}

// Every front-end (headless, window, browser page) opens its script here: a script that
// cannot be opened is named with the reason, on one line, and nothing runs.
TEST(ScriptFile, AScriptThatCannotBeOpenedIsNamedWithTheReason) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "zigroll-script-file";
    fs::create_directories(dir);
    const std::string readable = (dir / "play.zs").string();
    // The temporary stream closes at the end of this statement, so the line is on disk before the
    // script is opened.
    std::ofstream(readable) << "frames 1\n";
    const struct {
        std::string path;
        const char* reason;  // "" when it opens
    } cases[] = {
        {readable, ""},
        {(dir / "none.zs").string(), "No such file or directory"},
        {(dir / "no-folder" / "play.zs").string(), "No such file or directory"},
        {readable + "/play.zs", "Not a directory"},
    };
    for (const auto& c : cases) {
        std::ifstream file;
        std::ostringstream err;
        const bool opened = openScriptFile(c.path, file, err);
        EXPECT_EQ(opened, *c.reason == '\0') << c.path;
        EXPECT_EQ(
            err.str(),
            opened ? "" : "zigroll: cannot read the script " + c.path + ": " + c.reason + "\n");
        if (opened) {
            // Reading the first line shows that the stream was handed back at its start.
            std::string line;
            EXPECT_TRUE(std::getline(file, line));
            EXPECT_EQ(line, "frames 1");
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace app
