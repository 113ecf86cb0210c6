// The ad-configuration request against a server on loopback that misbehaves in every way a real
// one can: the configuration stored by an earlier launch stays as it was, in memory and on disk,
// the request gives up within its timeout, and no frame of the game waits for the network.
//
// The frames here are the engine's own loop (Director::tick), not the headless driver's: the
// driver waits for requests in flight before each frame so that its runs replay exactly, which is
// the one thing this test must not do.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "../unit/game/PlatformFixture.h"
#include "net/HttpClient.h"
#include "shell/PrefKeys.h"

namespace {

using Clock = std::chrono::steady_clock;
using Strings = std::vector<std::string>;

const char* kStoredAnswer = R"({"status": 1, "ads": {"adTimer": "50",
  "intertialAdSequence": [{"ad_name": "STARTAPP"}, {"ad_name": "ADMOB"}],
  "bannerAdSequence": [{"ad_name": "UNITY"}],
  "rewardedAdSequence": [{"ad_name": "ADMOB"}]}})";

const char* kNewAnswer = R"({"status": 1, "ads": {"adTimer": "70",
  "intertialAdSequence": [{"ad_name": "UNITY"}],
  "bannerAdSequence": [{"ad_name": "ADMOB"}, {"ad_name": "STARTAPP"}],
  "rewardedAdSequence": [{"ad_name": "APPLOVIN"}]}})";

// What the server does with the one request it is sent.
enum class Fault { None, Silent, Reset, ResetInBody, Status500, NotJson, WrongShape, Endless, Bomb };

std::string gzip(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

/// A one-thread HTTP server on a raw socket, so it can also break the rules: hang, reset, or
/// send for ever.
class FaultyServer {
public:
    explicit FaultyServer(Fault fault, std::string body = "") : fault_(fault), body_(std::move(body)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listener_, 4) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FaultyServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }
    int requests() const { return requests_; }

private:
    bool waitFor(int fd, short events, int ms) {
        pollfd p{fd, events, 0};
        return ::poll(&p, 1, ms) > 0;
    }

    void serve() {
        while (!stop_) {
            if (!waitFor(listener_, POLLIN, 20)) continue;
            int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            readRequest(c);
            ++requests_;
            answer(c);
            ::close(c);
        }
    }

    void readRequest(int c) {
        std::string got;
        char buf[4096];
        auto deadline = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < deadline && !stop_) {
            size_t head = got.find("\r\n\r\n");
            if (head != std::string::npos) {
                size_t cl = got.find("Content-Length: ");
                size_t body = cl == std::string::npos ? 0 : std::stoul(got.substr(cl + 16));
                if (got.size() >= head + 4 + body) return;
            }
            if (!waitFor(c, POLLIN, 20)) continue;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            got.append(buf, size_t(n));
        }
    }

    void send(int c, const std::string& data) {
        size_t at = 0;
        while (at < data.size() && !stop_) {
            if (!waitFor(c, POLLOUT, 20)) continue;
            ssize_t n = ::send(c, data.data() + at, data.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += size_t(n);
        }
    }

    // Closing with a zero linger sends RST instead of FIN.
    static void reset(int c) {
        linger l{1, 0};
        ::setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }

    static std::string response(int status, const std::string& body, const std::string& extra = "") {
        return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Internal Server Error") +
               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    }

    void answer(int c) {
        switch (fault_) {
            case Fault::None: send(c, response(200, body_)); break;
            case Fault::Silent:
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                break;
            case Fault::Reset: reset(c); break;
            case Fault::ResetInBody: {
                std::string full = response(200, kNewAnswer);
                send(c, full.substr(0, full.size() - 40));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                reset(c);
                break;
            }
            case Fault::Status500: send(c, response(500, kNewAnswer)); break;
            case Fault::NotJson: send(c, response(200, "<html><body>502 Bad Gateway</body></html>")); break;
            case Fault::WrongShape: send(c, response(200, body_)); break;
            case Fault::Endless: {
                // A body that never ends: no length, the connection stays open, bytes keep coming.
                send(c, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"
                        "{\"ads\": {\"adTimer\": \"70\", \"pad\": \"");
                const std::string chunk(16384, 'x');
                while (!stop_) {
                    if (!waitFor(c, POLLOUT, 20)) continue;
                    if (::send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) break;
                }
                break;
            }
            case Fault::Bomb: {
                // Eight kilobytes on the wire, eight megabytes once unpacked.
                std::string json = std::string("{\"ads\": {\"adTimer\": \"70\", \"pad\": \"") +
                                   std::string(8 << 20, ' ') + "\"}}";
                send(c, response(200, gzip(json), "Content-Encoding: gzip\r\n"));
                break;
            }
        }
    }

    Fault fault_;
    std::string body_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

class FaultyAdServerTest : public PlatformFixture {
protected:
    static constexpr long kTimeoutMs = 800;

    void SetUp() override {
        PlatformFixture::SetUp();
        // An earlier launch got and stored a configuration of its own; this launch starts from it.
        AdConfig::load();
        eng::HttpResponse r;
        r.ok = true;
        r.status = 200;
        r.body = kStoredAnswer;
        AdConfig::handleResponse(r);
        reopenStore();
        AdConfig::load();
        ASSERT_EQ(AD_SHOW_COUNTER, 50);
        stored_ = store().all();
        storedFile_ = fileBytes();
        eng::Log::takeLines();
        AdConfig::setTimeoutMs(kTimeoutMs);
    }
    void TearDown() override {
        eng::HttpClient::instance().drain(5000);
        AdConfig::setTimeoutMs(10000);
        PlatformFixture::TearDown();
    }

    std::string fileBytes() const {
        std::ifstream in(storePath(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    struct Run {
        double seconds = 0;       ///< from the request to its completion on the main thread
        double longestFrame = 0;  ///< the slowest tick meanwhile
        bool answered = false;
        Strings log;
    };

    // Sends the launch's request and runs the game's frames in real time until it is answered.
    Run fetch(const FaultyServer& server) {
        AdConfig::setServerUrl(server.url());
        Run run;
        auto start = Clock::now();
        AdConfig::getAdValues();
        while (Clock::now() - start < std::chrono::seconds(10)) {
            auto t0 = Clock::now();
            frames(1);
            run.longestFrame = std::max(run.longestFrame, std::chrono::duration<double>(Clock::now() - t0).count());
            if (eng::HttpClient::instance().pending() == 0) {
                run.answered = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        run.log = eng::Log::takeLines();
        return run;
    }

    void expectStoredConfiguration() {
        EXPECT_EQ(store().all(), stored_);
        EXPECT_EQ(fileBytes(), storedFile_);
        EXPECT_EQ(AD_SHOW_COUNTER, 50);
        EXPECT_EQ(intertialAdSequence, Strings({"STARTAPP", "ADMOB"}));
        EXPECT_EQ(bannerAdSequence, Strings({"UNITY"}));
        EXPECT_EQ(rewardAdSequence, Strings({"ADMOB"}));
        // And the next launch still starts from it.
        reopenStore();
        AdConfig::load();
        EXPECT_EQ(AD_SHOW_COUNTER, 50);
        EXPECT_EQ(intertialAdSequence, Strings({"STARTAPP", "ADMOB"}));
    }

    std::map<std::string, eng::PreferenceStore::Value> stored_;
    std::string storedFile_;
};

TEST_F(FaultyAdServerTest, AGoodAnswerFromTheSameServerReplacesTheStoredConfiguration) {
    FaultyServer server(Fault::None, kNewAnswer);
    Run run = fetch(server);
    ASSERT_TRUE(run.answered);
    EXPECT_EQ(server.requests(), 1);
    EXPECT_TRUE(has(run.log, "Succeeded"));
    EXPECT_EQ(AD_SHOW_COUNTER, 70);
    EXPECT_EQ(bannerAdSequence, Strings({"ADMOB", "STARTAPP"}));
    EXPECT_NE(fileBytes(), storedFile_);
}

TEST_F(FaultyAdServerTest, EveryFaultLeavesTheStoredConfigurationAndNoFrameWaits) {
    struct Case {
        const char* what;
        Fault fault;
        std::string body;
    };
    const Case cases[] = {
        {"no answer", Fault::Silent, ""},
        {"connection reset", Fault::Reset, ""},
        {"connection reset inside the body", Fault::ResetInBody, ""},
        {"HTTP 500", Fault::Status500, ""},
        {"not JSON", Fault::NotJson, ""},
        {"a JSON list", Fault::WrongShape, "[{\"ads\": {\"adTimer\": \"70\"}}]"},
        {"no \"ads\"", Fault::WrongShape, "{\"status\": 1, \"adTimer\": \"70\"}"},
        {"\"ads\" not an object", Fault::WrongShape, "{\"ads\": [{\"ad_name\": \"ADMOB\"}]}"},
        {"a body that never ends", Fault::Endless, ""},
        {"a small body that unpacks to megabytes", Fault::Bomb, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaultyServer server(c.fault, c.body);
        Run run = fetch(server);
        ASSERT_TRUE(run.answered) << "no completion after " << run.seconds << " s";
        EXPECT_EQ(server.requests(), 1);
        EXPECT_TRUE(has(run.log, "Failed"));
        EXPECT_FALSE(has(run.log, "Succeeded"));
        // Bounded: a server that says nothing costs the timeout and no more.
        EXPECT_LT(run.seconds, kTimeoutMs / 1000.0 + 2.0);
        if (c.fault == Fault::Silent) {
            EXPECT_GE(run.seconds, kTimeoutMs / 1000.0 * 0.9);
        }
        // Far below the silent server's 800 ms: the frames went on while the request was out.
        EXPECT_LT(run.longestFrame, 0.4);
        expectStoredConfiguration();
    }
}

}  // namespace
