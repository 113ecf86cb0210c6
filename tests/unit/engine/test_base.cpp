// Log, shared random engine, wall clock and number text.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <thread>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/TextNumber.h"

TEST(Log, KeepsFormattedLinesUntilTaken) {
    // The log is shared by all tests, so older lines are dropped first to keep the count below
    // exact.
    eng::Log::takeLines();
    ENG_LOG("AdCounter : %d", 35);
    ENG_LOG("Banner Ad Sequence %d : %s", 0, "APPLOVIN");
    eng::Log::line("plain\n");
    // Long enough to overflow a small formatting buffer, and it must still come back whole.
    const std::string longText(3000, 'z');
    ENG_LOG("%s!", longText.c_str());
    auto lines = eng::Log::takeLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "AdCounter : 35");
    EXPECT_EQ(lines[1], "Banner Ad Sequence 0 : APPLOVIN");
    EXPECT_EQ(lines[2], "plain");
    EXPECT_EQ(lines[3], longText + "!");
    EXPECT_TRUE(eng::Log::takeLines().empty());
}

TEST(Log, ThreadsCanLogAtOnce) {
    // Echo stays off while this test writes its 14050 lines.
    eng::Log::setEcho(false);
    eng::Log::takeLines();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            // Thread and index make each line different, so 4000 unique lines show that none was
            // lost, doubled or mixed with another.
            for (int i = 0; i < 500; ++i) ENG_LOG("t%d n%d", t, i);
        });
    for (auto& th : threads) th.join();
    auto lines = eng::Log::takeLines();
    std::set<std::string> unique(lines.begin(), lines.end());
    EXPECT_EQ(lines.size(), 4000u);
    EXPECT_EQ(unique.size(), 4000u);
    EXPECT_TRUE(unique.count("t7 n499"));

    // Lines nobody takes are capped, and the gap is said.
    for (int i = 0; i < 10050; ++i) ENG_LOG("line %d", i);
    lines = eng::Log::takeLines();
    eng::Log::setEcho(true);
    ASSERT_EQ(lines.size(), 10001u);
    EXPECT_EQ(lines.front(), "(50 earlier log lines dropped)");
    EXPECT_EQ(lines[1], "line 50");
    EXPECT_EQ(lines.back(), "line 10049");
}

TEST(Random, SeededDrawsRepeatAndCoverInclusiveRanges) {
    eng::Random::seed(1234);
    EXPECT_EQ(eng::Random::seedUsed(), 1234u);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(eng::Random::range(1, 3));
    eng::Random::seed(1234);
    // A second engine with the same seed is drawn in step. An extra or missing draw inside range()
    // would make the two sequences drift apart. Comparing at run time avoids fixed numbers, since
    // the distribution's results differ between standard libraries.
    std::mt19937 reference(1234);
    for (int i = 0; i < 50; ++i) {
        int v = eng::Random::range(1, 3);
        EXPECT_EQ(v, first[i]);
        EXPECT_EQ(v, std::uniform_int_distribution<int>(1, 3)(reference));
    }
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = eng::Random::range(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);  // both ends are reached
    EXPECT_EQ(eng::Random::range(7, 7), 7);
    // Bounds given the wrong way round must still draw from 1 to 5.
    int swapped = eng::Random::range(5, 1);
    EXPECT_TRUE(swapped >= 1 && swapped <= 5);
    for (int i = 0; i < 2000; ++i) {
        // Unlike the integer range, the upper end is left out, except when both bounds are equal.
        float f = eng::Random::rangeFloat(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LT(f, 1.5f);
    }
    EXPECT_EQ(eng::Random::rangeFloat(2.0f, 2.0f), 2.0f);
}

TEST(WallClock, FollowsTheSourceItIsGiven) {
    int64_t virtualMs = 1700000000000;
    // The source reads the variable by reference, so adding 16 to it moves the clock.
    eng::WallClock::setSource([&] { return virtualMs; });
    EXPECT_EQ(eng::WallClock::nowMs(), 1700000000000);
    virtualMs += 16;
    EXPECT_EQ(eng::WallClock::nowMs(), 1700000000016);
    // This must happen before the local variable goes away, because the source still refers to it.
    eng::WallClock::setSource(nullptr);
    // Back on the real clock: some time after this code was written.
    EXPECT_GT(eng::WallClock::nowMs(), 1700000000000);
}

TEST(TextNumber, PutsANumberIntoAPattern) {
    using eng::textnum::numbered;
    EXPECT_EQ(numbered("View_%d_Bg.png", 7), "View_7_Bg.png");
    EXPECT_EQ(numbered("TOTAL BONUS        +%.2d", 5), "TOTAL BONUS        +05");
    // The subtraction builds the smallest int without a literal too large for the type. The
    // precision in the pattern is only a minimum, so all ten digits stay.
    EXPECT_EQ(numbered("%.2d", -2147483647 - 1), "-2147483648");
    EXPECT_EQ(numbered("no number", 3), "no number");
    // Longer than the short buffer most names fit in: nothing is cut.
    const std::string longPattern = std::string(300, 'x') + "%d";
    EXPECT_EQ(numbered(longPattern.c_str(), 42), std::string(300, 'x') + "42");
}

TEST(TextNumber, ReadsLeadingNumbersAsCDoes) {
    using namespace eng::textnum;
    struct IntCase {
        const char* text;
        bool ok;
        long long value;
    };
    // Reading skips leading spaces and stops at the first character that does not fit, so "12.9"
    // gives 12. Values out of range become the nearest limit and still count as read.
    for (IntCase c : {IntCase{"42", true, 42}, IntCase{"  -7x", true, -7}, IntCase{"+3", true, 3},
                      IntCase{"12.9", true, 12}, IntCase{"abc", false, 0}, IntCase{"", false, 0},
                      IntCase{"-", false, 0}, IntCase{"1700000000123", true, 1700000000123},
                      IntCase{"99999999999999999999", true, LLONG_MAX},
                      IntCase{"-99999999999999999999", true, LLONG_MIN}}) {
        SCOPED_TRACE(c.text);
        // Starts at -1 so that a failed read is seen to set the value to 0.
        long long v = -1;
        EXPECT_EQ(leadingInteger(c.text, v), c.ok);
        EXPECT_EQ(v, c.value);
    }
    struct RealCase {
        const char* text;
        bool ok;
        double value;
    };
    // 1e-999 is too small for a double and becomes 0 but still counts as read, while a doubled
    // sign is no number at all.
    for (RealCase c : {RealCase{"2.5", true, 2.5}, RealCase{" -1e3 ", true, -1000}, RealCase{".5", true, 0.5},
                       RealCase{"+4", true, 4}, RealCase{"7px", true, 7}, RealCase{"x7", false, 0},
                       RealCase{"1e-999", true, 0}, RealCase{"+-1", false, 0}}) {
        SCOPED_TRACE(c.text);
        double v = -1;
        EXPECT_EQ(leadingReal(c.text, v), c.ok);
        EXPECT_DOUBLE_EQ(v, c.value);
    }
    double v = 0;
    EXPECT_TRUE(leadingReal("1e999", v));
    EXPECT_TRUE(std::isinf(v));
    // Widened to double, 0.6f is about 0.6000000238, so the text must be made at float precision.
    EXPECT_EQ(floatToText(0.6f), "0.6");
    EXPECT_EQ(realToText(0.1), "0.1");
    EXPECT_EQ(realToText(-INFINITY), "-inf");
    // Casting NaN or a value out of range to int is undefined in C++, so these cases need an
    // answer of their own. In range, the fraction is dropped towards zero.
    EXPECT_EQ(clampToInt(1e20), INT_MAX);
    EXPECT_EQ(clampToInt(-1e20), INT_MIN);
    EXPECT_EQ(clampToInt(NAN), 0);
    EXPECT_EQ(clampToInt(-2.9), -2);
}

TEST(Log, OutsideTextCannotForgeLinesOrFloodTheLog) {
    eng::Log::setEcho(false);
    eng::Log::takeLines();
    // Control characters must come out as visible escapes, so that one call stays one line.
    ENG_LOG("name '%s'", "evil\nFAKE LINE\x1b[2J\ttab\x7f");
    const std::string huge(10000, 'x');
    ENG_LOG("value %s end", huge.c_str());
    ENG_LOG("value %s end", eng::Log::brief(huge).c_str());
    auto lines = eng::Log::takeLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "name 'evil\\nFAKE LINE\\x1b[2J\\ttab\\x7f'");
    // The uncut text has 6 + 10000 + 4 = 10010 bytes, and the note about the cut is added after
    // the kept bytes.
    EXPECT_EQ(lines[1].size(), eng::Log::kMaxLineBytes + std::string("... (line cut, 10010 bytes)").size());
    EXPECT_NE(lines[1].find("(line cut, 10010 bytes)"), std::string::npos);
    // brief() keeps 160 bytes by default, so the line stays under the cap and its " end" survives.
    EXPECT_EQ(lines[2], "value " + std::string(160, 'x') + "... (10000 bytes) end");
    // A cut never splits a character: "é" is two bytes.
    EXPECT_EQ(eng::Log::brief("aé", 2), "a... (3 bytes)");
    EXPECT_EQ(eng::Log::brief("short"), "short");
}
