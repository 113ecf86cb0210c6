// The property-list reader against files written by Python's plistlib, and against broken input.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "storage/PropertyList.h"

using eng::PlistValue;

namespace {

// A parse error is recorded with EXPECT_EQ, which does not end the test, so the value still comes
// back. That is why several callers follow up with an ASSERT on its kind before reading entries
// from it.
PlistValue loadFixture(const std::string& name) {
    std::string error;
    PlistValue v = eng::loadPlistFile(std::string(TEST_SOURCE_DIR) + "/fixtures/plist/" + name, &error);
    EXPECT_EQ(error, "") << name;
    return v;
}

// The body goes in verbatim, so tags in it become elements and any character reserved in XML has
// to be escaped by the caller.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

}  // namespace

TEST(Plist, NumbersReadAsEveryType) {
    PlistValue root = loadFixture("numbers.plist");
    ASSERT_TRUE(root.isDict());
    // One row states what each accessor must give for one key, whatever type the key is stored as,
    // so a change to a single conversion shows up under the key's name.
    struct Case {
        const char* key;
        PlistValue::Type type;
        long long asInt64;
        double asDouble;
        const char* asString;
    };
    // Reading as an integer drops the fraction: 2.5 gives 2, -0.125 gives 0 and 345.75 gives 345.
    // 1.5e20 lies beyond 64 bits and stops at LLONG_MAX. Text is read up to the first character
    // that does not fit, so "12abc" gives 12 and "abc" gives 0, while asString() returns the
    // stored text unchanged, padding included.
    const Case cases[] = {
        {"int_small", PlistValue::Type::Integer, 42, 42.0, "42"},
        {"int_negative", PlistValue::Type::Integer, -17, -17.0, "-17"},
        {"int_zero", PlistValue::Type::Integer, 0, 0.0, "0"},
        {"int_large", PlistValue::Type::Integer, 5000000000LL, 5e9, "5000000000"},
        {"int_max64", PlistValue::Type::Integer, LLONG_MAX, 9223372036854775807.0, "9223372036854775807"},
        {"real_plain", PlistValue::Type::Real, 2, 2.5, "2.5"},
        {"real_negative", PlistValue::Type::Real, 0, -0.125, "-0.125"},
        {"real_tenth", PlistValue::Type::Real, 0, 0.1, "0.1"},
        {"real_exponent", PlistValue::Type::Real, LLONG_MAX, 1.5e20, "1.5e+20"},
        {"real_tiny", PlistValue::Type::Real, 0, 3e-10, "3e-10"},
        {"real_whole", PlistValue::Type::Real, 320, 320.0, "320"},
        {"string_int", PlistValue::Type::String, 12, 12.0, "12"},
        {"string_negative", PlistValue::Type::String, -7, -7.0, "-7"},
        {"string_real", PlistValue::Type::String, 345, 345.75, "345.75"},
        {"string_padded", PlistValue::Type::String, 64, 64.0, "  64 "},
        {"string_junk", PlistValue::Type::String, 0, 0.0, "abc"},
        {"string_empty", PlistValue::Type::String, 0, 0.0, ""},
        {"string_leading_number", PlistValue::Type::String, 12, 12.0, "12abc"},
        {"bool_true", PlistValue::Type::Bool, 1, 1.0, "true"},
        {"bool_false", PlistValue::Type::Bool, 0, 0.0, "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const PlistValue& v = root[c.key];
        EXPECT_EQ(v.type(), c.type);
        EXPECT_EQ(v.asInt64(), c.asInt64);
        // A tolerant comparison suits int_max64 as well: a double cannot hold 9223372036854775807
        // exactly and rounds it to 9223372036854775808.
        EXPECT_DOUBLE_EQ(v.asDouble(), c.asDouble);
        EXPECT_FLOAT_EQ(v.asFloat(), static_cast<float>(c.asDouble));
        EXPECT_EQ(v.asString(), c.asString);
    }
    // Ties the table to the fixture: a key added to the file without a row here makes the sizes
    // differ.
    EXPECT_EQ(root.size(), std::size(cases));
    // 32-bit reads saturate instead of wrapping.
    EXPECT_EQ(root["int_large"].asInt(), INT_MAX);
    // Converting a double of this size straight to int is undefined behaviour in C++, so the limit
    // has to be applied before the cast. For int_large, plain wrapping would have given 705032704.
    EXPECT_EQ(root["real_exponent"].asInt(), INT_MAX);
    EXPECT_EQ(root["int_negative"].asInt(), -17);
    // For text, the truth value goes with the number read from it: "12" is true, while "abc" reads
    // as 0 and is false.
    EXPECT_TRUE(root["string_int"].asBool());
    EXPECT_FALSE(root["string_junk"].asBool());
    EXPECT_FALSE(root["int_zero"].asBool());
}

TEST(Plist, NestedLevelEntries) {
    PlistValue root = loadFixture("level.plist");
    ASSERT_TRUE(root.isDict());
    const PlistValue& level = root["Level_info_1"];
    ASSERT_TRUE(level.isDict());
    EXPECT_EQ(level["Plane_Total"].asInt(), 5);
    EXPECT_EQ(level["Plane"].asInt(), 2);  // stored as text
    const PlistValue& objects = level["Object"];
    EXPECT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects["Obj_1"]["Name"].asString(), "Obj_Tree_1.png");
    EXPECT_FLOAT_EQ(objects["Obj_1"]["POSX"].asFloat(), 120.5f);
    EXPECT_FLOAT_EQ(objects["Obj_1"]["POSY"].asFloat(), 300.0f);
    EXPECT_FLOAT_EQ(objects["Obj_1"]["Rotation"].asFloat(), 45.0f);
    EXPECT_FLOAT_EQ(objects["Obj_2"]["POSX"].asFloat(), 88.25f);
    EXPECT_FLOAT_EQ(objects["Obj_2"]["Rotation"].asFloat(), -12.5f);
    EXPECT_FLOAT_EQ(level["Road_pos_2"]["Pos_X"].asFloat(), 420.75f);
    // Keys are compared character by character, so this spelling has to agree with the one in the
    // fixture.
    EXPECT_FLOAT_EQ(level["Road_pos_1"]["Roation"].asFloat(), 90.0f);

    // Level 10 is keyed without a leading zero and has an empty object dictionary.
    const PlistValue& ten = root["Level_info_10"];
    EXPECT_EQ(ten["BG_INT"].asInt(), 7);
    // Empty and absent are different answers: this entry exists as a dict of size 0, while
    // Level_info_010 below reads as none.
    EXPECT_TRUE(ten["Object"].isDict());
    EXPECT_EQ(ten["Object"].size(), 0u);
    EXPECT_TRUE(root["Level_info_010"].isNone());

    const PlistValue& colors = root["colors"];
    ASSERT_TRUE(colors.isArray());
    // Reads past the end give none rather than crash, so stopping here only spares the follow-up
    // failures that a wrong size would cause.
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_FLOAT_EQ(colors.at(0).at(1).asFloat(), 0.5f);
    EXPECT_FLOAT_EQ(colors.at(0).at(3).asFloat(), 1.0f);  // an integer inside a colour
    EXPECT_FLOAT_EQ(colors.at(1).at(3).asFloat(), 0.25f);

    const PlistValue& mixed = root["mixed"];
    // Seven elements of differing kinds show that an array keeps its order and that each element
    // keeps its own type. The two empty containers at the end must still be told apart as array
    // and dict.
    ASSERT_EQ(mixed.size(), 7u);
    EXPECT_EQ(mixed.at(0).type(), PlistValue::Type::Integer);
    EXPECT_EQ(mixed.at(1).asString(), "two");
    EXPECT_EQ(mixed.at(2).type(), PlistValue::Type::Real);
    EXPECT_TRUE(mixed.at(3).asBool());
    EXPECT_EQ(mixed.at(4)["k"].asString(), "v");
    EXPECT_TRUE(mixed.at(5).isArray());
    EXPECT_EQ(mixed.at(5).size(), 0u);
    EXPECT_TRUE(mixed.at(6).isDict());
    EXPECT_EQ(mixed.at(6).size(), 0u);
}

TEST(Plist, EmptyDictAndArrayRoots) {
    PlistValue empty = loadFixture("empty_dict.plist");
    // A valid file with nothing in it has to stay distinguishable from a failed load, which gives
    // none instead of a dict.
    EXPECT_TRUE(empty.isDict());
    EXPECT_EQ(empty.size(), 0u);

    PlistValue list = loadFixture("array_root.plist");
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(0).asString(), "first");
    EXPECT_EQ(list.at(1).asInt(), 2);
    EXPECT_FLOAT_EQ(list.at(2).asFloat(), 3.5f);
    EXPECT_FALSE(list.at(3).asBool());
}

TEST(Plist, TextsKeepTheirCharacters) {
    PlistValue root = loadFixture("texts.plist");
    // XML text cannot contain a bare < or &, so the file has to carry them in escaped form and the
    // reader has to decode them.
    EXPECT_EQ(root["markup"].asString(), "<Tree> & \"Rock\" 'x'");
    EXPECT_EQ(root["unicode"].asString(), "Café ✈ 飛行機");
    // Text made only of blanks must survive, so the reader may not trim strings or treat such text
    // as mere layout between elements.
    EXPECT_EQ(root["blank"].asString(), "   ");
    EXPECT_EQ(root["multiline"].asString(), "line one\nline two");
    // Dates and data are kept as their text.
    EXPECT_EQ(root["date"].asString(), "2024-05-17T08:30:00Z");
    // Plist data elements hold base64. The encoded form is returned as it stands, so a caller who
    // wants the bytes has to decode it.
    EXPECT_EQ(root["data"].asString(), "AAFwbGFuZQ==");
}

TEST(Plist, AbsentEntriesReadAsNone) {
    PlistValue root = loadFixture("level.plist");
    // Looking something up in none gives none again, so a whole chain can be written without
    // checking each step. Here the first key is already missing and the other three lookups run on
    // none.
    const PlistValue& missing = root["Level_info_999"]["Object"]["Obj_1"]["Name"];
    EXPECT_TRUE(missing.isNone());
    EXPECT_EQ(missing.asString(), "");
    EXPECT_EQ(missing.asInt(), 0);
    EXPECT_FALSE(root.has("Level_info_999"));
    EXPECT_TRUE(root.at(0).isNone());  // a dict is not an array
    // An index past the end and, on the next line, a text key used on an array are both answered
    // with none, like a missing key.
    EXPECT_TRUE(root["colors"].at(99).isNone());
    EXPECT_EQ(root["colors"]["x"].type(), PlistValue::Type::None);
}

TEST(Plist, ElementTextEdgeCases) {
    std::string error;
    PlistValue v = eng::parsePlist(wrap("<dict>"
                                        "<key>hex</key><integer>0x1F</integer>"
                                        "<key>padded</key><integer> -5 </integer>"
                                        "<key>emptyint</key><integer/>"
                                        "<key>huge</key><real>1e999</real>"
                                        "<key>nan</key><real>nan</real>"
                                        "<key>cdata</key><string>a<![CDATA[<b>]]>c</string>"
                                        "<key>dup</key><string>first</string>"
                                        "<key>dup</key><string>second</string>"
                                        "</dict>"),
                                   &error);
    ASSERT_TRUE(v.isDict()) << error;
    // The 0x prefix selects base 16: 1 * 16 + 15 = 31.
    EXPECT_EQ(v["hex"].asInt(), 31);
    EXPECT_EQ(v["padded"].asInt(), -5);
    EXPECT_EQ(v["emptyint"].asInt(), 0);
    // 1e999 exceeds the largest double, about 1.8e308, and becomes infinity. As an int it is then
    // clamped like any other value that is too large.
    EXPECT_TRUE(std::isinf(v["huge"].asDouble()));
    EXPECT_EQ(v["huge"].asInt(), INT_MAX);
    EXPECT_EQ(v["nan"].asInt(), 0);
    // NaN compares unequal to 0, so a plain "!= 0" test would make it true; it needs its own case
    // to read as false.
    EXPECT_FALSE(v["nan"].asBool());
    // The element's text arrives in three pieces, plain, CDATA and plain, which must be joined.
    // Inside CDATA <b> is text, not a tag.
    EXPECT_EQ(v["cdata"].asString(), "a<b>c");
    EXPECT_EQ(v["dup"].asString(), "second");  // the last one wins, as in plistlib
    // A bare dict without the <plist> wrapper is accepted too.
    EXPECT_EQ(eng::parsePlist("<dict><key>a</key><integer>1</integer></dict>")["a"].asInt(), 1);
}

TEST(Plist, MalformedInputGivesNoneAndAReason) {
    {
        std::string error;
        PlistValue v = eng::loadPlistFile(std::string(TEST_SOURCE_DIR) + "/fixtures/plist/truncated.plist", &error);
        EXPECT_TRUE(v.isNone());
        // The message has to name the file, since the caller gets only none and this text to tell
        // which load failed.
        EXPECT_NE(error.find("truncated.plist"), std::string::npos) << error;
    }
    const char* cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key></dict></plist>",                            // key without value
        "<plist><dict><integer>1</integer></dict></plist>",                    // value without key
        "<plist><dict><key>a</key><key>b</key><true/></dict></plist>",         // two keys in a row
        "<plist><dict><key>a</key><widget>1</widget></dict></plist>",          // not a plist element
        "<plist><dict/><dict/></plist>",                                       // two roots
        "<plist version=\"1.0\"></plist>",                                     // no value
        "<plist><dict><key>a</key><string>x</dict></plist>",                   // mismatched tags
        "<plist><dict><key>a</key><integer>1</integer>",                       // cut off
    };
    for (const char* xml : cases) {
        SCOPED_TRACE(xml);
        // A fresh string for each case, so a message left by an earlier one cannot satisfy the
        // check below.
        std::string error;
        PlistValue v = eng::parsePlist(xml, &error);
        EXPECT_TRUE(v.isNone());
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_TRUE(eng::loadPlistFile("/nonexistent/dir/x.plist", &error).isNone());
    EXPECT_NE(error.find("/nonexistent/dir/x.plist"), std::string::npos);
}

TEST(Plist, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // Wraps one integer in the given number of arrays, so the document is depth + 1 levels deep.
    auto nested = [](int depth) {
        std::string xml;
        for (int i = 0; i < depth; ++i) xml += "<array>";
        xml += "<integer>7</integer>";
        for (int i = 0; i < depth; ++i) xml += "</array>";
        return wrap(xml);
    };
    std::string error;
    // 63 arrays plus the integer: 64 levels, the most that is read.
    PlistValue ok = eng::parsePlist(nested(63), &error);
    ASSERT_TRUE(ok.isArray()) << error;
    const PlistValue* p = &ok;
    // Each step moves to the sole child, and 63 steps end at the integer. The pointer refers to
    // values held inside ok, which must outlive it.
    for (int i = 0; i < 63; ++i) p = &p->at(0);
    EXPECT_EQ(p->asInt(), 7);

    // 64 arrays plus the integer make 65 levels, one more than is read.
    EXPECT_TRUE(eng::parsePlist(nested(64), &error).isNone());
    EXPECT_NE(error.find("nesting"), std::string::npos) << error;
    // About 3 MB of tags. A reader that recursed once per level and checked the depth only
    // afterwards could run out of stack here, so the limit has to act on the way down.
    EXPECT_TRUE(eng::parsePlist(nested(200000), &error).isNone());
    EXPECT_NE(error.find("nesting"), std::string::npos) << error;
}
