// The ad configuration: the stored or built-in orders, and the server's answer taken in (or not)
// from a real HTTP server on loopback.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "PlatformFixture.h"
#include "shell/PrefKeys.h"

namespace {

using Strings = std::vector<std::string>;

// A complete answer. The timer is text, because a JSON number there is not accepted, and the
// second rewarded entry has no ad_name, to show what becomes of such an entry.
const char* kGoodAnswer = R"({
  "status": 1, "message": "ok",
  "ads": {
    "id": "7", "game_name": "Vantaro", "package_name": "com.lumetra.vantaro", "adTimer": "60",
    "intertialAdSequence": [{"ad_name": "ADMOB", "ad_id": "a"}, {"ad_name": "STARTAPP", "ad_id": "b"}],
    "bannerAdSequence": [{"ad_name": "ADMOB", "ad_id": "c"}],
    "rewardedAdSequence": [{"ad_name": "APPLOVIN"}, {"ad_id": "x"}, {"ad_name": "UNITY"}]
  }
})";

class AdConfigTest : public PlatformFixture {
protected:
    // Reads an order back straight from the store, without AdConfig::load, so that tests can
    // compare store and globals separately. Keys are numbered from 1: a banner counter of 2 reads
    // bannerAdSequence_1 and bannerAdSequence_2. The format must take exactly one int.
    Strings storedOrder(const char* counterKey, const char* format) {
        Strings out;
        int n = store().getInt(counterKey);
        for (int i = 1; i <= n; ++i) {
            char key[64];
            std::snprintf(key, sizeof key, format, i);
            out.push_back(store().getString(key));
        }
        return out;
    }
    Strings storedBanner() { return storedOrder(keys::bannerAdSequence_counter, keys::bannerAdSequence_fmt); }
    Strings storedInterstitial() { return storedOrder(keys::intertialAdSequence_counter, keys::intertialAdSequence_fmt); }
    Strings storedRewarded() { return storedOrder(keys::rewardAdSequence_counter, keys::rewardAdSequence_fmt); }

    // Hands a finished response directly to the handler, with no network or frames involved; ok
    // stays true, so the status, the body and the truncated flag decide the outcome.
    void answer(int status, const std::string& body, bool truncated = false) {
        eng::HttpResponse r;
        r.ok = true;
        r.status = status;
        r.body = body;
        r.truncated = truncated;
        AdConfig::handleResponse(r);
    }

    // Checks the built-in values twice, in the globals and in the store, since a change that
    // reached just one of them would show up only at the next launch.
    void expectBuiltIn() {
        EXPECT_EQ(AD_SHOW_COUNTER, 35);
        EXPECT_EQ(bannerAdSequence, Strings({"APPLOVIN"}));
        EXPECT_EQ(intertialAdSequence, Strings({"UNITY", "APPLOVIN"}));
        EXPECT_EQ(rewardAdSequence, Strings({"UNITY", "APPLOVIN"}));
        EXPECT_EQ(store().getInt(keys::AD_SHOW_COUNTER), 35);
        EXPECT_EQ(storedBanner(), Strings({"APPLOVIN"}));
        EXPECT_EQ(storedInterstitial(), Strings({"UNITY", "APPLOVIN"}));
        EXPECT_EQ(storedRewarded(), Strings({"UNITY", "APPLOVIN"}));
    }
};

TEST_F(AdConfigTest, FreshStoreTakesTheBuiltInConfigurationAndKeepsIt) {
    AdConfig::load();
    expectBuiltIn();
    // Nothing is loaded again after the reopen, so it is the stored half of the second check that
    // proves the defaults were written.
    reopenStore();
    expectBuiltIn();
}

// The counter alone sets the length: with 2 and only the first name stored, the order becomes that
// name and an empty text, and the third key is ignored.
TEST_F(AdConfigTest, StoredConfigurationIsReadBackAsStored) {
    store().setInt(keys::AD_SHOW_COUNTER, 12);
    store().setInt(keys::bannerAdSequence_counter, 2);
    store().setString("bannerAdSequence_1", "STARTAPP");
    // A missing name reads as empty text; keys above the counter are never read.
    store().setString("bannerAdSequence_3", "ADMOB");
    store().setInt(keys::intertialAdSequence_counter, 1);
    store().setString("intertialAdSequence_1", "ADMOB");
    store().setInt(keys::rewardAdSequence_counter, 1);
    store().setString("rewardAdSequence_1", "UNITY");
    AdConfig::load();
    EXPECT_EQ(AD_SHOW_COUNTER, 12);
    EXPECT_EQ(bannerAdSequence, Strings({"STARTAPP", ""}));
    EXPECT_EQ(intertialAdSequence, Strings({"ADMOB"}));
    EXPECT_EQ(rewardAdSequence, Strings({"UNITY"}));
}

// The order is cut at 32 entries however large the counter is, and the names within that limit are
// still read.
TEST_F(AdConfigTest, ACorruptCounterIsNotFollowedIntoMillionsOfKeys) {
    store().setInt(keys::intertialAdSequence_counter, 2000000000);
    store().setString("intertialAdSequence_1", "ADMOB");
    AdConfig::load();
    ASSERT_EQ(intertialAdSequence.size(), 32u);
    EXPECT_EQ(intertialAdSequence[0], "ADMOB");
}

// The entry without a name keeps its place as the text "ad_name Not Set", so the rewarded order
// still has three entries. The log numbers entries from 0, although the stored keys start at 1.
TEST_F(AdConfigTest, GoodAnswerReplacesOrdersAndGapInMemoryAndStore) {
    AdConfig::load();
    // Drops what load logged, because the log is compared as a whole below.
    eng::Log::takeLines();
    answer(200, kGoodAnswer);
    EXPECT_EQ(AD_SHOW_COUNTER, 60);
    EXPECT_EQ(intertialAdSequence, Strings({"ADMOB", "STARTAPP"}));
    EXPECT_EQ(bannerAdSequence, Strings({"ADMOB"}));
    EXPECT_EQ(rewardAdSequence, Strings({"APPLOVIN", "ad_name Not Set", "UNITY"}));
    EXPECT_EQ(store().getInt(keys::AD_SHOW_COUNTER), 60);
    EXPECT_EQ(storedBanner(), Strings({"ADMOB"}));
    EXPECT_EQ(storedInterstitial(), Strings({"ADMOB", "STARTAPP"}));
    EXPECT_EQ(storedRewarded(), Strings({"APPLOVIN", "ad_name Not Set", "UNITY"}));
    EXPECT_EQ(eng::Log::takeLines(),
              Strings({"Succeeded", "Banner Ad Sequence 0 : ADMOB", "Intertial Ad Sequence 0 : ADMOB",
                       "Intertial Ad Sequence 1 : STARTAPP", "Reward Ad Sequence 0 : APPLOVIN",
                       "Reward Ad Sequence 1 : ad_name Not Set", "Reward Ad Sequence 2 : UNITY", "AdCounter : 60"}));
}

// An absent list leaves its order alone, while an empty one clears it and stores a counter of 0.
// The next load replaces just that order with the built-in one; the timer of 40 is kept.
TEST_F(AdConfigTest, AbsentListIsKeptAndRewrittenEmptyListEmptiesAndFallsBackNextLaunch) {
    AdConfig::load();
    answer(200, R"({"ads": {"adTimer": "40", "bannerAdSequence": []}})");
    EXPECT_TRUE(bannerAdSequence.empty());
    EXPECT_EQ(store().getInt(keys::bannerAdSequence_counter), 0);
    EXPECT_EQ(rewardAdSequence, Strings({"UNITY", "APPLOVIN"}));
    EXPECT_EQ(storedRewarded(), Strings({"UNITY", "APPLOVIN"}));
    EXPECT_EQ(AD_SHOW_COUNTER, 40);
    // Next launch: the empty banner order is replaced by the built-in one.
    reopenStore();
    AdConfig::load();
    EXPECT_EQ(bannerAdSequence, Strings({"APPLOVIN"}));
    EXPECT_EQ(AD_SHOW_COUNTER, 40);
}

// An absent timer and a numeric 60 are treated alike: -1 goes into memory and store, and the next
// load turns it into 35.
TEST_F(AdConfigTest, MissingOrNonTextTimerStoresMinusOneAndTheNextLaunchGoesBackTo35) {
    for (const char* body : {R"({"ads": {}})", R"({"ads": {"adTimer": 60}})"}) {
        SCOPED_TRACE(body);
        AdConfig::load();
        answer(200, body);
        EXPECT_EQ(AD_SHOW_COUNTER, -1);
        EXPECT_EQ(store().getInt(keys::AD_SHOW_COUNTER), -1);
        AdConfig::load();
        EXPECT_EQ(AD_SHOW_COUNTER, 35);
    }
}

TEST_F(AdConfigTest, FailedOrUnusableAnswersLeaveEverythingAsItWas) {
    struct Case {
        const char* what;
        bool ok;
        int status;
        std::string body;
        bool truncated;
        const char* firstLog;
    };
    // The cases fail at different stages: transport, status, parsing, shape of the JSON,
    // truncation. The server error carries a good body, so the status alone must be enough to
    // reject it. A null firstLog means that the first line is a reason whose wording is not fixed
    // here.
    const Case cases[] = {
        {"no answer", false, 0, "", false, "Failed"},
        {"server error", true, 500, kGoodAnswer, false, "Failed"},
        {"empty body", true, 200, "", false, "Succeeded"},
        {"garbled", true, 200, "{\"ads\": {\"adTimer\": \"60\"", false, nullptr},
        {"not JSON", true, 200, "<html>busy</html>", false, nullptr},
        {"JSON array", true, 200, "[1, 2]", false, nullptr},
        {"no ads", true, 200, "{\"status\": 1}", false, nullptr},
        {"ads not an object", true, 200, "{\"ads\": [\"ADMOB\"]}", false, nullptr},
        {"cut off", true, 200, std::string(kGoodAnswer).substr(0, 120), true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A store file of its own for each case keeps one case's entries out of the next, and load
        // then fills it with the built-in configuration.
        store().open(dir.file(std::string("prefs-") + std::to_string(&c - cases) + ".json"));
        AdConfig::load();
        // Comparing the whole store with this copy also catches stray keys that expectBuiltIn does
        // not look at.
        auto before = store().all();
        eng::Log::takeLines();
        eng::HttpResponse r;
        r.ok = c.ok;
        r.status = c.status;
        r.body = c.body;
        r.truncated = c.truncated;
        AdConfig::handleResponse(r);
        expectBuiltIn();
        EXPECT_EQ(store().all(), before);
        auto log = eng::Log::takeLines();
        ASSERT_FALSE(log.empty());
        if (c.firstLog) {
            EXPECT_EQ(log.front(), c.firstLog);
        } else {
            // A clear line saying why, then the failure lines.
            EXPECT_NE(std::find(log.begin(), log.end(), "Failed"), log.end());
        }
        // The counter line closes the log even after a failure, showing the value still in force.
        EXPECT_EQ(log.back(), "AdCounter : 35");
    }
}

TEST_F(AdConfigTest, TimerTextIsReadAsFarAsItsDigitsGo) {
    // Leading spaces and a sign are accepted, reading stops at the first other character, and text
    // without digits gives 0. Values beyond int are clamped to its limits; the lowest is written
    // as -2147483647 - 1 because 2147483648 does not fit an int literal.
    const std::pair<const char*, int> cases[] = {
        {"60", 60}, {"  45s", 45}, {"+7", 7}, {"-3", -3}, {"abc", 0}, {"", 0}, {"12.9", 12},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
    };
    for (auto [text, value] : cases) EXPECT_EQ(AdConfig::parseTimer(text), value) << "\"" << text << "\"";
}

// ---- Against a server on loopback ------------------------------------------------------------

class AdConfigServerTest : public AdConfigTest {
protected:
    // The handler runs on the server's own threads, so it holds the mutex while it touches the
    // fields it shares with the test. Binding happens before the listening thread starts, so the
    // port is known when the address is set.
    void SetUp() override {
        AdConfigTest::SetUp();
        server_.Post("/advertisement/ads/list", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            ++requests_;
            body_ = req.body;
            headers_.clear();
            for (const auto& [name, value] : req.headers) headers_.push_back(name);
            // Waiting gives up the mutex, which lets the test clear hold_ meanwhile. The limit of
            // 10 seconds ends the wait even if nobody releases it.
            if (hold_) released_.wait_for(lock, std::chrono::seconds(10), [this] { return !hold_; });
            res.status = status_;
            res.set_content(answer_, "application/json");
        });
        // One request per connection, so no idle connection stays open between fetches.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Polls for up to about 5 seconds, as the listening thread needs a moment to start.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(server_.is_running());
        AdConfig::setServerUrl("http://127.0.0.1:" + std::to_string(port_));
    }
    // The order matters: release a handler that is still waiting, let the client finish, then stop
    // the server and join its thread. A std::thread destroyed while joinable would end the
    // process.
    void TearDown() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            hold_ = false;
        }
        released_.notify_all();
        eng::HttpClient::instance().drain(5000);
        server_.stop();
        thread_.join();
        // The timeout is a static setting that outlives the fixture, so a test that shortened it
        // must not affect later ones.
        AdConfig::setTimeoutMs(10000);
        AdConfigTest::TearDown();
    }

    // Sends the request as the mediation's construction does, then runs frames until it is answered.
    void fetch() {
        AdConfig::load();
        AdConfig::getAdValues();
        // At most 600 rounds of 5 ms, about 3 seconds plus the frames themselves, so an answer
        // that never comes cannot hang the test.
        for (int i = 0; i < 600 && eng::HttpClient::instance().pending() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            frames(1);
        }
        frames(1);
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Guards the fields that both the handler and the test use: hold_, requests_, status_, body_,
    // headers_ and answer_.
    std::mutex mutex_;
    std::condition_variable released_;
    bool hold_ = false;
    int requests_ = 0;
    int status_ = 200;
    std::string body_;
    Strings headers_;
    std::string answer_ = kGoodAnswer;
};

TEST_F(AdConfigServerTest, PostsExactlyTheBodyAndStoresTheAnswerForTheNextLaunch) {
    fetch();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        EXPECT_EQ(requests_, 1);
        EXPECT_EQ(body_, "platform=android&package_name=com.lumetra.vantaro");
        // Only what HTTP needs to carry the form; no User-Agent or other header of the game's own.
        const std::set<std::string, httplib::detail::ci> transport = {
            "Host", "Accept", "Accept-Encoding", "Content-Length", "Content-Type",
            // the server library's own notes of the connection, not headers that came
            "REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"};
        // Without this, an empty list would pass the loop below without checking anything. The set
        // compares names regardless of case, as HTTP does.
        EXPECT_FALSE(headers_.empty());
        for (const auto& name : headers_) EXPECT_TRUE(transport.count(name)) << "header sent: " << name;
    }
    EXPECT_TRUE(has(calls(), "http.post http://127.0.0.1:" + std::to_string(port_) +
                                 "/advertisement/ads/list platform=android&package_name=com.lumetra.vantaro"));
    EXPECT_EQ(AD_SHOW_COUNTER, 60);
    EXPECT_EQ(intertialAdSequence, Strings({"ADMOB", "STARTAPP"}));
    // The next launch starts from the answer, with no server at all.
    reopenStore();
    // Values that differ from both the answer and the defaults, so that the checks below can pass
    // only if load read the store.
    AD_SHOW_COUNTER = 25;
    intertialAdSequence.clear();
    AdConfig::load();
    EXPECT_EQ(AD_SHOW_COUNTER, 60);
    EXPECT_EQ(intertialAdSequence, Strings({"ADMOB", "STARTAPP"}));
    EXPECT_EQ(bannerAdSequence, Strings({"ADMOB"}));
}

TEST_F(AdConfigServerTest, ServerTroubleLeavesTheStoredConfiguration) {
    struct Case {
        const char* what;
        int status;
        std::string answer;
        bool slow;
    };
    // The huge answer is well-formed JSON with a valid timer, so its size is the sole reason to
    // reject it. The slow one is a good answer that arrives after the client has given up.
    const Case cases[] = {
        {"status 503", 503, kGoodAnswer, false},
        {"garbled", 200, "{\"ads\": {\"adTimer\"", false},
        {"not JSON", 200, "Service temporarily unavailable", false},
        {"huge", 200, "{\"ads\": {\"adTimer\": \"60\", \"pad\": \"" + std::string(200000, 'x') + "\"}}", false},
        {"too slow", 200, kGoodAnswer, true},
    };
    // Short enough that the held answer times out well within the wait in fetch().
    AdConfig::setTimeoutMs(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().open(dir.file(std::string("server-") + std::to_string(&c - cases) + ".json"));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            status_ = c.status;
            answer_ = c.answer;
            hold_ = c.slow;
        }
        fetch();
        {
            // Lets the handler of the slow case finish now instead of waiting out its 10 seconds.
            std::lock_guard<std::mutex> lock(mutex_);
            hold_ = false;
        }
        released_.notify_all();
        expectBuiltIn();
    }
}

TEST_F(AdConfigServerTest, DeadServerOrUnusableSettingSendsNothingAndKeepsTheConfiguration) {
    int port = port_;
    server_.stop();
    thread_.join();
    // TearDown joins thread_ unconditionally, so it needs a joinable thread again. The old one has
    // to be joined first, since assigning over a joinable std::thread ends the process.
    thread_ = std::thread([] {});
    AdConfig::setServerUrl("http://127.0.0.1:" + std::to_string(port));
    fetch();
    expectBuiltIn();
    // Plain http to another machine is refused; so is anything that is not an address.
    for (const char* url : {"http://ads.example.com", "ftp://127.0.0.1:1", "https://x.example/ a", "file:///etc"}) {
        SCOPED_TRACE(url);
        AdConfig::setServerUrl(url);
        // Drops the calls recorded so far, so that the loop below sees only this address's fetch.
        // There, rfind with position 0 tests whether the entry starts with "http.post".
        calls();
        fetch();
        for (const auto& c : calls()) EXPECT_NE(c.rfind("http.post", 0), 0u) << c;
        expectBuiltIn();
    }
}

}  // namespace
