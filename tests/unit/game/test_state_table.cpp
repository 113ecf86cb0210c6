// The one table of game state: every global of GameState.h in it, and a reset that brings each
// back to the value a new process starts with.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "GameFixture.h"

namespace {

class StateTableTest : public GameFixture {};

// Reads the header as text at run time, so a global added there without a line in the table fails
// the test below.
std::set<std::string> declaredGlobals() {
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/../game/shell/GameState.h");
    std::stringstream text;
    text << in.rdbuf();
    const std::string header = text.str();
    std::set<std::string> names;
    // The first group takes the name just before the semicolon, leaving out an array's brackets.
    // The multiline flag lets ^ match at the start of each line, not only of the text.
    static const std::regex decl(R"(^extern [^;]*?(\w+)(\[\w+\])?;)", std::regex::multiline);
    for (auto it = std::sregex_iterator(header.begin(), header.end(), decl); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1].str());
    return names;
}

TEST_F(StateTableTest, EveryGlobalOfTheStateHeaderHasALine) {
    const std::set<std::string> declared = declaredGlobals();
    // A header that could not be opened yields an empty set; this stops the test with a clearer
    // failure than the comparison would give.
    ASSERT_GT(declared.size(), 30u);  // the header was read
    std::set<std::string> listed;
    for (const StateVar& v : gameStateTable())
        if (v.name.find('[') == std::string::npos) listed.insert(v.name);
    EXPECT_EQ(listed, declared);
}

// A value of each type unlike any start value.
std::string otherValue(const StateVar& v) {
    const std::string type = v.type;
    // Flips the start value, since a fixed answer would equal the start of some flags.
    if (type == "bool") return v.start.get<bool>() ? "false" : "true";
    if (type == "eng::Size") return "123x45";
    if (type == "std::vector<std::string>") return "UNITY,ADMOB";
    return "77";
}

TEST_F(StateTableTest, ResetBringsEveryVariableBackToItsStartValue) {
    for (const StateVar& v : gameStateTable())
        if (v.set) {
            ASSERT_TRUE(v.set(otherValue(v))) << v.name;
        }
    // Only the pointer's value is compared, so an arbitrary non-null address will do.
    thumbScroll = reinterpret_cast<eng::Node*>(this);
    // Shows that the setters took effect; otherwise the reset could pass by doing nothing.
    for (const StateVar& v : gameStateTable())
        if (v.set) {
            EXPECT_NE(v.get(), v.start) << v.name << " did not change";
        }

    resetGameState();
    for (const StateVar& v : gameStateTable())
        if (v.get) {
            EXPECT_EQ(v.get(), v.start) << v.name;
        }
    EXPECT_EQ(thumbScroll, nullptr);
    // Literal values check the table's start values themselves, which the loop above takes as
    // given.
    EXPECT_EQ(Which_Level, 1);
    EXPECT_EQ(AD_SHOW_COUNTER, 25);
    EXPECT_TRUE(isMusicOn);
}

TEST_F(StateTableTest, ConstantsCannotBeSetAndBadTextChangesNothing) {
    const StateVar* c = findStateVar("Coin_int");
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->set);
    EXPECT_FALSE(c->reset);
    const StateVar* coins = findStateVar("Coin_Total");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->storeKey, "Coin_Total");
    // The whole text has to be a number: "12coins" is refused rather than read as 12, and the
    // coins stay at 0.
    EXPECT_FALSE(coins->set("12coins"));
    EXPECT_EQ(Coin_Total, 0);
}

}  // namespace
