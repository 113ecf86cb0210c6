/*
 * Parses arbitrary bytes as one script line and checks each word's place and text against the
 * input. The words are then written back in quotes and parsed again, which must give the same
 * words. A rejected line only has to come back without words.
 */
#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "headless/ScriptReader.h"

namespace fuzz {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Puts a backslash before quotes and backslashes and passes other bytes through, blanks included.
// An empty text becomes a pair of quotes, so it still counts as a word.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

void scriptLine(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    eng::ScriptLine parsed = eng::parseScriptLine(line);
    if (!parsed.ok()) {
        FUZZ_CHECK(parsed.words.empty(), "a line that could not be read still has words");
        return;
    }
    size_t last = 0;
    std::string again;
    for (const eng::ScriptWord& w : parsed.words) {
        // Places are half-open: in the line ab cd the words are 0 to 2 and 3 to 5. The range may
        // not be empty even for a quoted word without text.
        FUZZ_CHECK(w.begin >= last && w.begin < w.end && w.end <= line.size(), "a word's place is out of order");
        // The end is compared with the line's size first, so line[w.end] is not read past the end.
        FUZZ_CHECK(!isBlank(line[w.begin]) && (w.end == line.size() || isBlank(line[w.end])),
                   "a word does not run from blank to blank");
        if (!w.quoted) {
            FUZZ_CHECK(line.substr(w.begin, w.end - w.begin) == w.text, "a plain word is not its own text");
        }
        last = w.end;
        // quoted() gives at least two characters, so this is empty only before the first word.
        if (!again.empty()) again += ' ';
        again += quoted(w.text);
    }
    // Every word written back in quotes reads back as the same words.
    eng::ScriptLine reread = eng::parseScriptLine(again);
    FUZZ_CHECK(reread.ok(), "quoted words do not read back");
    FUZZ_CHECK(reread.words.size() == parsed.words.size(), "quoted words read back as another number of words");
    for (size_t i = 0; i < parsed.words.size(); ++i)
        FUZZ_CHECK(reread.words[i].text == parsed.words[i].text, "a quoted word reads back as other text");
}

}  // namespace fuzz
