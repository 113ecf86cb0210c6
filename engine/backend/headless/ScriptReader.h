#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// One word of a script line. `quoted` tells "12" (text) from 12 (a number) where it matters.
struct ScriptWord {
    std::string text;
    bool quoted = false;
    size_t begin = 0, end = 0;  ///< where the word stands in the line, quotes included
    bool operator==(const ScriptWord&) const = default;
};

/// The words of one line, or why it could not be read. A blank or comment line has no words.
struct ScriptLine {
    std::vector<ScriptWord> words;
    std::string error;  ///< empty when the line was read
    bool ok() const { return error.empty(); }
    bool empty() const { return words.empty(); }
};

/// Splits a driver script line: words separated by blanks, a word with blanks in double quotes
/// (inside quotes \" is a quote and \\ a backslash). Lines starting with '#' are comments.
ScriptLine parseScriptLine(std::string_view line);

}  // namespace eng
