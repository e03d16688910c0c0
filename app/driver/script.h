// Script text: splitting a line into words, and the escaped form that `print` writes.
//
// A word is a run of non-blank characters, or a quoted "TEXT" that may hold blanks and the
// escapes \" \\ and \n. A word that starts with # (outside quotes) starts a comment that runs
// to the end of the line, so a line may carry a note after its command.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A script line that cannot be run: bad syntax, an unknown command, a bad argument, or a
// command the game could not carry out (a hidden button, a name that matches nothing).
// The driver reports it with the line number and stops with exit code 2.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An `expect` that did not hold; the driver stops with exit code 1.
class ExpectFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScriptWord {
    std::string text;     // with the quotes and escapes removed
    bool quoted = false;  // written as "..." (so "" is an empty word, not a missing one)
};

// The words of one line; empty for a blank line or a comment. Throws ScriptError.
std::vector<ScriptWord> splitScriptLine(std::string_view line);

// A text as `print` writes it: a line break as \n, a backslash as \\, all else as it stands.
std::string escapeForPrint(std::string_view text);

// A text as a quoted script word that splits back to the same text.
std::string quoteForScript(std::string_view text);

}  // namespace app
