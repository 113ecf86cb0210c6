/*
 * Pins how a script line is split into words and how the virtual clock turns frames into
 * milliseconds. The script tests pass one line at a time to parseScriptLine and read back its
 * words, their quoted flags and their offsets. The clock tests build a HeadlessRunner, which takes
 * over what WallClock::nowMs() returns for as long as it lives, so each runner is a local of its
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Clock.h"
#include "headless/HeadlessRunner.h"
#include "headless/ScriptReader.h"

namespace {

std::vector<std::string> texts(const eng::ScriptLine& l) {
    std::vector<std::string> out;
    for (auto& w : l.words) out.push_back(w.text);
    return out;
}

TEST(ScriptReader, SplitsWordsAndQuotedText) {
    struct Case { const char* line; std::vector<std::string> words; };
    const Case cases[] = {
        {"tap 320 568", {"tap", "320", "568"}},
        {"  \tdrag 1 2   3 4\r", {"drag", "1", "2", "3", "4"}},
        {"echo \"two  blanks\" after", {"echo", "two  blanks", "after"}},
        {"find text=\"AIRPORT  1\" type=Label", {"find", "text=AIRPORT  1", "type=Label"}},
        {"echo \"say \\\"hi\\\" \\\\ there\"", {"echo", "say \"hi\" \\ there"}},
        {"echo \"\"", {"echo", ""}},
        {"echo a\\b", {"echo", "a\\b"}},  // backslashes are plain outside quotes
        {"", {}},
        {"   ", {}},
        {"# a comment \"unclosed", {}},
        {"#! args: --screen 1080x2340", {}},
        {"state # not a comment here", {"state", "#", "not", "a", "comment", "here"}},
    };
    // Blank and comment lines must also be ok(): they are valid lines with no words, not errors.
    for (const Case& c : cases) {
        eng::ScriptLine l = eng::parseScriptLine(c.line);
        EXPECT_TRUE(l.ok()) << c.line;
        EXPECT_EQ(texts(l), c.words) << c.line;
    }
}

TEST(ScriptReader, MarksQuotedWordsAndWhereEachWordStands) {
    std::string line = "expect x == \"5\" 6";
    eng::ScriptLine l = eng::parseScriptLine(line);
    ASSERT_EQ(l.words.size(), 5u);
    EXPECT_FALSE(l.words[2].quoted);
    EXPECT_TRUE(l.words[3].quoted);
    // The span takes in the quotes: the fourth word runs from offset 12 to 15, three characters,
    // although its text is one.
    EXPECT_EQ(line.substr(l.words[3].begin, l.words[3].end - l.words[3].begin), "\"5\"");
    EXPECT_EQ(line.substr(l.words[3].begin), "\"5\" 6");
}

TEST(ScriptReader, RejectsAnUnterminatedQuote) {
    for (const char* line : {"echo \"open", "find text=\"x", "echo \"ends in escape\\\""}) {
        eng::ScriptLine l = eng::parseScriptLine(line);
        EXPECT_FALSE(l.ok()) << line;
        // The finished word before the open quote is dropped too, so no half-read command is left
        // to run.
        EXPECT_TRUE(l.words.empty()) << line;
    }
}

TEST(VirtualClock, CountsWholeFramesExactly) {
    eng::HeadlessRunner runner(1798000000000);
    auto& clock = runner.clock();
    EXPECT_EQ(eng::WallClock::nowMs(), 1798000000000);
    for (int i = 0; i < 3; ++i) clock.advanceFrame();
    // Three frames at 60 a second are 50 ms; adding a rounded 16 each time would give 48.
    EXPECT_EQ(eng::WallClock::nowMs(), 1798000000050);
    for (int i = 3; i < 60 * 3600; ++i) clock.advanceFrame();
    // An hour of frames is an hour to the millisecond: no float drift.
    EXPECT_EQ(eng::WallClock::nowMs(), 1798000000000 + 3600000);
    EXPECT_DOUBLE_EQ(clock.elapsedSeconds(), 3600.0);

    clock.setWallMs(5000);
    EXPECT_EQ(eng::WallClock::nowMs(), 5000);
    clock.advanceFrame();
    // The count restarts from the time set: one frame is 16.67 ms, cut to 16. The frame total
    // carries on.
    EXPECT_EQ(eng::WallClock::nowMs(), 5016);
    EXPECT_EQ(clock.totalFrames(), 60 * 3600 + 1);
}

TEST(VirtualClock, HandsTheWallClockBackWhenGone) {
    {
        eng::HeadlessRunner runner(42);
        EXPECT_EQ(eng::WallClock::nowMs(), 42);
    }
    EXPECT_GT(eng::WallClock::nowMs(), 1600000000000);  // the real clock again
}

}  // namespace
