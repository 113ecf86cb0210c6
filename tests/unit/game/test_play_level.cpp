/*
 * Feeds readLevel property lists, taken from the fixture file, built in code or parsed from inline
 * text, and checks three results together: the returned LevelStatus, the filled LevelData and the
 * logged lines. The log is shared by the whole process, so a test that checks messages empties it
 * just before the read; otherwise lines from loading the file would count against the level.
 * Values out of range are expected to come back usable, with a log line telling what was replaced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "gameplay/LevelData.h"
#include "storage/PropertyList.h"

using namespace play;

namespace {

eng::PlistValue fixtureLevels() {
    std::string error;
    eng::PlistValue v = eng::loadPlistFile(std::string(TEST_SOURCE_DIR) + "/fixtures/levels/LevelInfo.plist", &error);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // stand in a function that returns one. After a failure the value is still handed back and the
    // test runs on.
    EXPECT_TRUE(v.isDict()) << error;
    return v;
}

// Taking the lines also removes them, so a second call does not see them again. Called as a bare
// statement it clears the log; a test that looks for several messages has to keep the result in a
// variable.
std::vector<std::string> logged() {
    std::vector<std::string> lines = eng::Log::takeLines();
    return lines;
}

bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines) if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(LevelData, ReadsAWellFormedEntry) {
    eng::Log::setEcho(false);
    eng::PlistValue file = fixtureLevels();
    logged();
    LevelData d;
    EXPECT_EQ(readLevel(file, 1, d), LevelStatus::Ok);
    EXPECT_TRUE(logged().empty());
    EXPECT_EQ(d.planeTotal, 5);
    EXPECT_EQ(d.runwayCount, 1);
    EXPECT_EQ(d.background, 1);
    // Fatal, since the lines below index into objects.
    ASSERT_EQ(d.objects.size(), 2u);
    EXPECT_EQ(d.objects[0].name, "Obj_Tree_1.png");
    EXPECT_EQ(d.objects[0].pos, eng::Vec2(80, 900));
    EXPECT_FLOAT_EQ(d.objects[0].rotation, 15);
    // runways is indexed by runway number, starting at 1, so a runwayCount of 1 goes with
    // runways[1].
    EXPECT_EQ(d.runways[1].roadPos, eng::Vec2(320, 300));
    EXPECT_EQ(d.runways[1].hintRest, eng::Vec2(320, 560));
    EXPECT_EQ(d.runways[1].hintGlide, eng::Vec2(320, 585));

    // The same d is read into again on purpose: the two objects of level 1 must be gone
    // afterwards, so a read has to replace old content and not add to it.
    EXPECT_EQ(readLevel(file, 2, d), LevelStatus::Ok);
    EXPECT_TRUE(d.objects.empty()) << "an empty Object dictionary is a field without objects";
    EXPECT_EQ(d.runwayCount, 3);
    EXPECT_EQ(d.runways[3].roadPos, eng::Vec2(500, 350));
}

TEST(LevelData, LevelTenIsLookedUpWithoutALeadingZero) {
    eng::Log::setEcho(false);
    eng::PlistValue file = fixtureLevels();
    LevelData d;
    ASSERT_EQ(readLevel(file, 10, d), LevelStatus::Ok);
    // A failed lookup would give 1 for both counts, so 2 and 3 show that the entry itself was
    // read.
    EXPECT_EQ(d.runwayCount, 2);
    EXPECT_EQ(d.planeTotal, 3);
}

TEST(LevelData, BrokenEntryIsClampedSkippedAndLogged) {
    eng::Log::setEcho(false);
    eng::PlistValue file = fixtureLevels();
    logged();
    LevelData d;
    EXPECT_EQ(readLevel(file, 5, d), LevelStatus::Repaired);
    // Kept in a variable because many messages are checked against one read.
    std::vector<std::string> lines = logged();
    EXPECT_EQ(d.planeTotal, 30);
    EXPECT_EQ(d.runwayCount, 3);
    EXPECT_EQ(d.background, 1) << "a number stored as text still reads";
    EXPECT_TRUE(anyContains(lines, "level 5: \"Plane_Total\" = 99 is outside 1..30, using 30"));
    EXPECT_TRUE(anyContains(lines, "\"Plane\" = 7 is outside 1..3, using 3"));
    EXPECT_TRUE(anyContains(lines, "has 59 entries, keeping the first 49"));
    EXPECT_TRUE(anyContains(lines, "no entry \"Obj_3\"; skipped"));
    EXPECT_TRUE(anyContains(lines, "Obj_2: missing \"Name\"; skipped"));
    EXPECT_TRUE(anyContains(lines, "Obj_4: \"POSY\" = \"abc\" is not a number, using 0"));
    EXPECT_TRUE(anyContains(lines, "missing dictionary \"Road_pos_2\""));
    EXPECT_TRUE(anyContains(lines, "missing dictionary \"Hint_pos_2\""));
    EXPECT_TRUE(anyContains(lines, "missing dictionary \"Road_pos_3\""));
    EXPECT_EQ(d.objects.size(), 47u) << "Obj_1 .. Obj_49 less the missing Obj_3 and the nameless Obj_2";
    // Skipped objects leave no gap in the vector: Obj_1 is at index 0, Obj_2 and Obj_3 are
    // dropped, and so Obj_4 is at index 1.
    EXPECT_FLOAT_EQ(d.objects[1].pos.y, 0) << "Obj_4's unreadable POSY";
    EXPECT_EQ(d.runways[1].roadPos, eng::Vec2(320, 300.5f));
    EXPECT_EQ(d.runways[2].roadPos, eng::Vec2(0, 0));
    EXPECT_EQ(d.runways[3].hintRest, eng::Vec2(1, 2)) << "what is there is still used";
}

TEST(LevelData, MissingEntriesAndKeysNeverLeaveAnUnplayableLevel) {
    eng::Log::setEcho(false);
    eng::PlistValue file = fixtureLevels();
    logged();
    LevelData d;
    EXPECT_EQ(readLevel(file, 120, d), LevelStatus::MissingEntry);
    // Taking the lines here also empties the log for the next case.
    EXPECT_TRUE(anyContains(logged(), "level 120: the level file has no entry \"Level_info_120\""));
    EXPECT_EQ(d.planeTotal, 1);
    EXPECT_EQ(d.runwayCount, 1);

    // An entry with nothing in it: counts come up as 1, everything else as 0.
    eng::PlistValue bare = eng::PlistValue::makeDict();
    bare.dict()["Level_info_3"] = eng::PlistValue::makeDict();
    EXPECT_EQ(readLevel(bare, 3, d), LevelStatus::Repaired);
    std::vector<std::string> lines = logged();
    EXPECT_TRUE(anyContains(lines, "level 3: missing \"Plane_Total\", using 1"));
    EXPECT_EQ(d.planeTotal, 1);
    EXPECT_EQ(d.runwayCount, 1);
    EXPECT_TRUE(d.objects.empty());

    // Not a level file at all.
    EXPECT_EQ(readLevel(eng::PlistValue(), 1, d), LevelStatus::MissingEntry);
}

TEST(LevelData, ObjectNamesThatLeaveTheAssetsAreRefused) {
    eng::Log::setEcho(false);
    std::string error;
    // Three kinds of name: an absolute path, one that climbs out with "..", and a plain name
    // without an extension. Only the last may survive, and it is kept exactly as written.
    eng::PlistValue file = eng::parsePlist(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Level_info_1</key><dict>
  <key>Plane_Total</key><integer>2</integer><key>Plane</key><integer>1</integer><key>BG_INT</key><integer>1</integer>
  <key>Object</key><dict>
    <key>Obj_1</key><dict><key>Name</key><string>/etc/passwd</string><key>POSX</key><real>1</real><key>POSY</key><real>2</real></dict>
    <key>Obj_2</key><dict><key>Name</key><string>../../secret.png</string><key>POSX</key><real>1</real><key>POSY</key><real>2</real></dict>
    <key>Obj_3</key><dict><key>Name</key><string>Tree_1</string><key>POSX</key><real>3</real><key>POSY</key><real>4</real></dict>
  </dict>
</dict></dict></plist>)", &error);
    ASSERT_TRUE(file.isDict()) << error;
    logged();
    LevelData d;
    EXPECT_EQ(readLevel(file, 1, d), LevelStatus::Repaired);
    // Checks the number of objects as well as the status, because Repaired does not say which part
    // of the entry was mended.
    ASSERT_EQ(d.objects.size(), 1u);
    EXPECT_EQ(d.objects[0].name, "Tree_1");
    std::vector<std::string> lines = logged();
    EXPECT_TRUE(anyContains(lines, "Obj_1: \"Name\" '/etc/passwd' is not a name under the assets; skipped"));
    EXPECT_TRUE(anyContains(lines, "Obj_2: \"Name\" '../../secret.png' is not a name under the assets; skipped"));
}
