// The desktop URL opener: argument vectors, exit statuses, refused links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Log.h"
#include "sdl/SdlPlatform.h"

namespace fs = std::filesystem;

namespace {

// Replaces the system's link opener with a small shell script that writes down its arguments, so a
// test can see exactly what was passed on and choose how the program ends.
class SdlPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vantaro-open-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        record = dir / "argv.txt";
    }
    void TearDown() override { fs::remove_all(dir); }
    // A stand-in opener that writes each argument on a line and exits with the given status.
    std::string opener(int status, const char* extra = "") {
        // The status is part of the name, so openers with different statuses do not overwrite each
        // other in one folder.
        fs::path p = dir / ("opener" + std::to_string(status));
        // The quoted "$@" and printf's %s write each argument unchanged on its own line, so an
        // address split in two would show as two lines. Lines are appended, which collects several
        // calls in one record.
        std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record.string()
                         << "'; done\n" << extra << "exit " << status << "\n";
        // A newly written file is not executable, and the opener is started as a program.
        fs::permissions(p, fs::perms::owner_all);
        return p.string();
    }
    // Returns an empty string when no opener has run, since the record does not exist until then.
    std::string recorded() {
        std::ifstream f(record);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    fs::path dir, record;
};

TEST_F(SdlPlatformTest, TheUrlReachesTheOpenerAsOneUnreadArgument) {
    eng::SdlPlatform p;
    p.setOpener(opener(0));
    // Holds a command substitution, a semicolon, backticks and both kinds of quotes. A shell
    // reading this text would create the file pwned, which the checks below look for in the test's
    // folder and in the working directory.
    const std::string url = "https://example.com/app?id=1&x=$(touch pwned);`id` 'q' \"d\"";
    EXPECT_TRUE(p.openUrl(url));
    EXPECT_EQ(recorded(), url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(SdlPlatformTest, FailuresAreReported) {
    eng::SdlPlatform p;
    p.setOpener(opener(3));
    EXPECT_FALSE(p.openUrl("mailto:help@example.com?subject=Vantaro"));
    // The opener did get the link; the failure comes from its exit status 3 alone.
    EXPECT_EQ(recorded(), "mailto:help@example.com?subject=Vantaro\n");
    p.setOpener((dir / "no-such-opener").string());
    EXPECT_FALSE(p.openUrl("https://example.com"));
}

TEST_F(SdlPlatformTest, AnOpenerStillRunningAfterTheWaitCountsAsOpening) {
    eng::SdlPlatform p;
    // The script sleeps for 2 seconds against a wait of 100 ms, so its exit status cannot be known
    // when openUrl answers.
    p.setOpener(opener(0, "sleep 2\n"));
    p.setOpenerTimeoutMs(100);
    EXPECT_TRUE(p.openUrl("https://example.com/store"));
}

TEST_F(SdlPlatformTest, OnlyWebAndMailLinksAreHandedOver) {
    struct Case { const char* url; bool ok; };
    // Schemes match in any letter case. A leading dash is refused because an opener could read it
    // as an option, a scheme with nothing behind it is refused, and so is a line break inside the
    // address.
    const Case cases[] = {
        {"https://play.example.com/store/apps/details?id=x", true},
        {"http://example.com", true},
        {"mailto:someone@example.com", true},
        {"market://details?id=x", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"--help", false},
        {"-https://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"https:", false},
        {"", false},
        {"https://example.com/\nsecond", false},
    };
    eng::SdlPlatform p;
    p.setOpener(opener(0));
    for (const Case& c : cases) {
        // The check and the opening must agree, so each address goes through both.
        EXPECT_EQ(eng::SdlPlatform::isOpenableUrl(c.url), c.ok) << c.url;
        EXPECT_EQ(p.openUrl(c.url), c.ok) << c.url;
    }
    // Refused links never reached the opener.
    std::string seen = recorded();
    EXPECT_EQ(seen.find("passwd"), std::string::npos);
    EXPECT_EQ(seen.find("--help"), std::string::npos);
}

TEST_F(SdlPlatformTest, AMessageBoxWithoutAWindowIsLogged) {
    eng::SdlPlatform p;
    // Empties the log first, so the single line expected below can only come from the message box.
    eng::Log::takeLines();
    p.messageBox("Reward", "Video not available");  // must not block or need a display
    auto lines = eng::Log::takeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Reward | Video not available"), std::string::npos) << lines[0];
}

}  // namespace
