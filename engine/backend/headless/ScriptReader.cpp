/*
 * Reads a line in one pass with a single index: each round of the outer loop takes one word, and
 * the inner loop moves between plain and quoted text within it. '#' starts a comment only as the
 * first non-blank character; later it is part of a word.
 */
#include "headless/ScriptReader.h"

namespace eng {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
}  // namespace

ScriptLine parseScriptLine(std::string_view line) {
    ScriptLine out;
    size_t i = 0, n = line.size();
    while (i < n && isBlank(line[i])) ++i;
    if (i == n || line[i] == '#') return out;
    while (i < n) {
        while (i < n && isBlank(line[i])) ++i;
        if (i == n) break;
        // A word runs to the next blank outside quotes; quoted parts join the plain ones, so
        // text="AIRPORT  1" is one word.
        ScriptWord word;
        word.begin = i;
        while (i < n && !isBlank(line[i])) {
            if (line[i] != '"') { word.text += line[i++]; continue; }
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') { closed = true; break; }
                // Other backslashes stay as they are: \n inside quotes gives two characters.
                if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                word.text += c;
            }
            if (!closed) {
                // Words already read are dropped, so a failed line does not yield a part of
                // itself.
                out.words.clear();
                out.error = "unterminated quote";
                return out;
            }
        }
        word.end = i;
        out.words.push_back(std::move(word));
    }
    return out;
}

}  // namespace eng
