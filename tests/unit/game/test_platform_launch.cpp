// Two launches of the real game against a configuration server on loopback: the first stores
// the server's answer, the second starts from it without any server.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "../engine/TempDir.h"

// Starts the built game as a child process, feeds it a script and reads the JSON lines it prints.
// The first launch fetches the advertisement configuration from an HTTP server run on a thread of
// the test; the second gets no server address and must find the same values in the shared data
// folder. The server is stopped and its thread joined before the results are checked. The child
// inherits this environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
const std::string kBinary = std::string(TEST_BINARY_DIR) + "/app/vantaro";
const std::string kAssets = std::string(TEST_BINARY_DIR) + "/assets";

// Runs the game headless on a script; returns the JSON lines it printed.
std::vector<nlohmann::json> launch(const TempDir& dir, const std::string& script, const std::string& server) {
    std::string scriptPath = dir.file("script.vts"), outPath = dir.file("out.txt");
    // The temporary stream is closed here, before the child opens the script.
    std::ofstream(scriptPath) << script;
    std::vector<std::string> args = {kBinary, "--headless", "--data-dir", dir.file("data"), "--seed", "1",
                                     "--epoch-ms", "1798000000000", "--screen", "640x1136", "--assets", kAssets,
                                     "--script", scriptPath};
    // An empty address leaves the option out altogether.
    if (!server.empty()) args.insert(args.end(), {"--ad-config-url", server});
    // These pointers lead into the strings of args, so args must not change from here on; the list
    // has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Descriptor 1 is the child's standard output; truncating the file keeps lines of an earlier
    // launch in the same folder out of the result.
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, kBinary.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(rc, 0);
    int status = 0;
    // Waiting for the exit means the output file is complete when it is read.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game failed on: " << script;
    std::vector<nlohmann::json> out;
    std::ifstream in(outPath);
    // With exceptions turned off, a malformed line becomes a discarded value and still counts in
    // the size checks.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
}

TEST(AdConfigLaunch, TheServersAnswerIsStoredAndTheNextLaunchStartsFromIt) {
    if (!fs::exists(kBinary)) GTEST_SKIP() << "the game binary is not built";
    httplib::Server server;
    std::mutex mutex;
    std::vector<std::string> bodies;
    server.Post("/advertisement/ads/list", [&](const httplib::Request& req, httplib::Response& res) {
        {
            // The handler runs on a thread of the server, so the list is shared with the test and
            // needs the lock.
            std::lock_guard<std::mutex> lock(mutex);
            bodies.push_back(req.body);
        }
        // The timer is sent as the string "60" but is expected back as the number 60.
        res.set_content(R"({"status": 1, "ads": {"adTimer": "60",
            "intertialAdSequence": [{"ad_name": "APPLOVIN", "ad_id": "1"}, {"ad_name": "ADMOB", "ad_id": "2"}],
            "bannerAdSequence": [{"ad_name": "STARTAPP", "ad_id": "3"}],
            "rewardedAdSequence": [{"ad_name": "ADMOB", "ad_id": "4"}]}})",
                        "application/json");
    });
    // One request per connection, so no idle connection holds up the stop.
    server.set_keep_alive_max_count(1);
    // The system picks a free port; binding before the thread starts makes the number known here.
    int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    // Waits up to about five seconds for the server to accept requests.
    for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    TempDir dir;
    // The wait gives the request time to finish; prefs, state and log then print one line each,
    // which makes the three below.
    auto first = launch(dir, "wait 6\nprefs\nstate\nlog\n", "http://127.0.0.1:" + std::to_string(port));
    server.stop();
    // Joined before the first ASSERT, because leaving the test with a joinable thread would end
    // the whole process.
    thread.join();
    ASSERT_EQ(first.size(), 3u);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Comparing the whole list also proves that one request was made, not several.
        EXPECT_EQ(bodies, std::vector<std::string>({"platform=android&package_name=com.lumetra.vantaro"}));
    }
    const auto& prefs = first[0];
    EXPECT_EQ(prefs["AD_SHOW_COUNTER"]["value"], 60);
    EXPECT_EQ(prefs["intertialAdSequence_counter"]["value"], 2);
    EXPECT_EQ(prefs["intertialAdSequence_1"]["value"], "APPLOVIN");
    EXPECT_EQ(prefs["intertialAdSequence_2"]["value"], "ADMOB");
    EXPECT_EQ(prefs["bannerAdSequence_1"]["value"], "STARTAPP");
    // The answer's "rewardedAdSequence" is stored as "rewardAdSequence"; entries are numbered from
    // 1 beside a counter.
    EXPECT_EQ(prefs["rewardAdSequence_counter"]["value"], 1);
    EXPECT_EQ(prefs["rewardAdSequence_1"]["value"], "ADMOB");
    EXPECT_EQ(first[1]["AD_SHOW_COUNTER"], 60);
    auto log = first[2]["log"];
    EXPECT_NE(std::find(log.begin(), log.end(), "Succeeded"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "AdCounter : 60"), log.end());
    // The server's address must not show up in the log.
    for (const auto& line : log) EXPECT_EQ(line.get<std::string>().find("127.0.0.1"), std::string::npos) << line;

    // Second launch, no server: the stored answer is the configuration from the start.
    auto second = launch(dir, "wait 4\nstate\n", "");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["AD_SHOW_COUNTER"], 60);
    EXPECT_EQ(second[0]["intertialAdSequence"], nlohmann::json({"APPLOVIN", "ADMOB"}));
    EXPECT_EQ(second[0]["bannerAdSequence"], nlohmann::json({"STARTAPP"}));
    EXPECT_EQ(second[0]["rewardAdSequence"], nlohmann::json({"ADMOB"}));
}

}  // namespace
