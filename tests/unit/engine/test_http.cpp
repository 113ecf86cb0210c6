// The HTTP client against a real server on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "net/HttpClient.h"

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;

namespace {

// A loopback port that was free a moment ago: nothing listens there.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which makes bind pick a free one; getsockname then reads back which it
    // was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// Runs a real server on its own thread for each test, while the test body sends requests and pumps
// the client. Handlers run on the server's threads, so what they share with the test goes through
// mutex_. The client is one instance for the whole process, so a test must not leave requests
// behind for the next; TearDown sees to that.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("hello " + req.get_header_value("X-Probe"), "text/plain");
        });
        server_.Post("/advertisement/ads/list", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The lock ends before the answer is set, so the test finds both strings complete
                // once it has its response.
                std::lock_guard<std::mutex> lock(mutex_);
                postedBody_ = req.body;
                postedType_ = req.get_header_value("Content-Type");
            }
            res.set_content("{\"status\": 1}", "application/json");
        });
        server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server broke", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request& req, httplib::Response& res) {
            size_t n = std::stoul(req.get_param_value("n"));
            std::string body(n, 'x');
            // The repeating alphabet ties each byte to its offset, so a test can tell that a cut
            // body is the beginning of the full one.
            for (size_t i = 0; i < n; ++i) body[i] = static_cast<char>('a' + i % 26);
            res.set_content(body, "text/plain");
        });
        // Answers only when the test ends, so the client's own timeout must end the request.
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // The wait gives the mutex up, so a test can read slowArrived_ while this handler is
            // held. Ten seconds is the limit if no one releases it.
            std::unique_lock<std::mutex> lock(mutex_);
            slowArrived_ = true;
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return releaseSlow_; });
            res.set_content("late", "text/plain");
        });
        // One request per connection, so stopping the server never waits on an idle keep-alive.
        server_.set_keep_alive_max_count(1);
        // Binding comes before the thread starts, so port_ is known to url() and is not written
        // while another thread runs.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits for the server to accept, for at most 5000 naps of a millisecond, and goes on as
        // soon as it runs.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(server_.is_running());
    }

    // The order matters. Held handlers are released first, then the client takes its last
    // completions while the server can still answer, and only then is the server stopped and its
    // thread joined. Joining before the release would wait on a held handler for up to ten
    // seconds.
    void TearDown() override {
        {
            // Setting the flag under the lock keeps the wake-up from falling between the handler's
            // check of it and its wait.
            std::lock_guard<std::mutex> lock(mutex_);
            releaseSlow_ = true;
        }
        released_.notify_all();
        HttpClient::instance().drain(5000);
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Sends one request and pumps until its completion has run.
    HttpResponse fetch(HttpRequest req) {
        // Empty until the completion runs, which tells a missing completion from a failed
        // response. The completion writes here by reference, so a request passed in has to finish
        // within the drain below.
        std::optional<HttpResponse> got;
        HttpClient::instance().send(std::move(req), [&](const HttpResponse& r) { got = r; });
        HttpClient::instance().drain(10000);
        EXPECT_TRUE(got.has_value()) << "no completion delivered";
        return got.value_or(HttpResponse{});
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Guards the two flags and the two posted strings below.
    std::mutex mutex_;
    std::condition_variable released_;
    // The wait's condition, so a handler that arrives after the release does not wait at all.
    bool releaseSlow_ = false;
    bool slowArrived_ = false;
    std::string postedBody_, postedType_;
};

TEST_F(HttpTest, GetAndPostSucceed) {
    HttpRequest get;
    get.url = url("/hello");
    get.headers["X-Probe"] = "ping";
    HttpResponse r = fetch(get);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello ping");
    EXPECT_FALSE(r.truncated);

    HttpRequest post;
    post.method = "POST";
    post.url = url("/advertisement/ads/list");
    post.body = "platform=android&package_name=com.lumetra.vantaro";
    r = fetch(post);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{\"status\": 1}");
    std::lock_guard<std::mutex> lock(mutex_);
    EXPECT_EQ(postedBody_, "platform=android&package_name=com.lumetra.vantaro");
    // The test sets no content type, so this is what the client sends for a POST by itself.
    EXPECT_EQ(postedType_, "application/x-www-form-urlencoded");
}

TEST_F(HttpTest, ErrorStatusIsAResponse) {
    HttpRequest req;
    req.url = url("/fail");
    HttpResponse r = fetch(req);
    // ok means that an answer came, whatever its status; callers must check status as well.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.body, "server broke");

    req.url = url("/no-such-path");
    EXPECT_EQ(fetch(req).status, 404);
}

TEST_F(HttpTest, SlowServerTimesOut) {
    HttpRequest req;
    req.url = url("/slow");
    // Far below the ten seconds the handler may hold, so the two ways of ending are easy to tell
    // apart.
    req.timeoutMs = 300;
    auto start = std::chrono::steady_clock::now();
    HttpResponse r = fetch(req);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.body.empty());
    EXPECT_FALSE(r.error.empty());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Shows that the request reached the handler, so the failure is not a refused connection.
        EXPECT_TRUE(slowArrived_);
    }
    // Ended by the client's timeout, not by the server's ten-second answer.
    EXPECT_LT(took, std::chrono::seconds(8));
}

TEST_F(HttpTest, BodyIsCutAtTheCap) {
    HttpRequest req;
    req.url = url("/big?n=100000");
    req.maxBodyBytes = 1000;
    HttpResponse r = fetch(req);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    // Reaching the cap is not a failure: ok and the status stand, and only truncated tells that
    // bytes are missing.
    EXPECT_TRUE(r.truncated);
    ASSERT_EQ(r.body.size(), 1000u);
    EXPECT_EQ(r.body.substr(0, 3), "abc");
    // 999 % 26 is 11, so the last byte kept is 'l'.
    EXPECT_EQ(r.body[999], static_cast<char>('a' + 999 % 26));

    req.url = url("/big?n=1000");  // exactly the cap: nothing is cut
    r = fetch(req);
    EXPECT_FALSE(r.truncated);
    EXPECT_EQ(r.body.size(), 1000u);
}

TEST_F(HttpTest, CompletionRunsOnlyInPumpOnTheCallingThread) {
    HttpClient& http = HttpClient::instance();
    // Atomic because a completion run on the wrong thread would race with the reads below, and the
    // test must still report it properly.
    std::atomic<int> calls{0};
    std::thread::id ranOn;
    HttpRequest req;
    req.url = url("/hello");
    http.send(req, [&](const HttpResponse&) {
        ranOn = std::this_thread::get_id();
        ++calls;
    });
    EXPECT_EQ(http.pending(), 1);
    // Give the answer ample time to arrive; without a pump it must not be delivered.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(calls.load(), 0);
    // A request counts as pending until its completion has run, not just until its answer has
    // arrived.
    EXPECT_EQ(http.pending(), 1);
    http.drain(5000);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(http.pending(), 0);
    http.pump();
    EXPECT_EQ(calls.load(), 1);  // delivered once
}

TEST_F(HttpTest, ManyRequestsAndOneSentFromACompletion) {
    HttpClient& http = HttpClient::instance();
    int done = 0, chained = 0;
    HttpRequest req;
    req.url = url("/hello");
    // A slow request in flight does not hold the others back.
    HttpRequest slow;
    slow.url = url("/slow");
    slow.timeoutMs = 20000;
    // Completed in TearDown, after this frame is gone: the flag must outlive it.
    auto slowDone = std::make_shared<bool>(false);
    http.send(slow, [slowDone](const HttpResponse&) { *slowDone = true; });
    for (int i = 0; i < 20; ++i) {
        http.send(req, [&](const HttpResponse& r) {
            EXPECT_EQ(r.status, 200);
            // Only the first completion sends another, so exactly one is chained. This calls send
            // from inside pump, which has to cope with its list growing while it delivers.
            if (++done == 1) http.send(req, [&](const HttpResponse& again) { chained += again.status == 200; });
        });
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Pumps by hand because the slow request is meant to stay unfinished. The locals captured by
    // reference are still alive, as the loop waits for the twenty and the chained one.
    while ((done < 20 || chained < 1) && std::chrono::steady_clock::now() < deadline) {
        http.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(done, 20);
    EXPECT_EQ(chained, 1);
    EXPECT_FALSE(*slowDone);
    // The one left is the slow request, which TearDown releases and drains.
    EXPECT_EQ(http.pending(), 1);
}

TEST_F(HttpTest, RefusedAndUnsafeRequestsFailCleanly) {
    HttpRequest req;
    req.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    HttpResponse r = fetch(req);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());

    // Two schemes other than HTTP and a string that is no URL: each must still deliver a
    // completion, with ok false and no body.
    const char* refused[] = {"file:///etc/hostname", "ftp://127.0.0.1/x", "not a url"};
    for (const char* u : refused) {
        SCOPED_TRACE(u);
        req.url = u;
        r = fetch(req);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.body.empty());
    }

    // Header text cannot smuggle in extra header lines.
    req.url = url("/hello");
    req.headers["X-Probe"] = "a\r\nX-Injected: 1";
    r = fetch(req);
    EXPECT_FALSE(r.ok);
    // The error must name the header; /hello answers otherwise, so this shows that the line break
    // caused the refusal.
    EXPECT_NE(r.error.find("header"), std::string::npos);
}

TEST_F(HttpTest, ExitingWithARequestInFlightDoesNotWaitForIt) {
    // This style starts the test program anew for the child, which then runs SetUp and its own
    // server. A plain fork would copy only the calling thread, leaving the child without a server
    // thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto start = std::chrono::steady_clock::now();
    // The child must leave with code 0. Its completion would end it with 3, so a completion run
    // during exit shows up as the wrong code.
    EXPECT_EXIT(
        {
            HttpRequest req;
            req.url = url("/slow");
            req.timeoutMs = 60000;
            HttpClient::instance().send(req, [](const HttpResponse&) { std::_Exit(3); });
            for (int i = 0; i < 2000; ++i) {
                {
                    // Exit is tried only once the handler holds the request, or else after 2000
                    // naps, so that the request really is in flight.
                    std::lock_guard<std::mutex> lock(mutex_);
                    if (slowArrived_) break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::exit(0);  // static destruction stops the worker mid-request
        },
        ::testing::ExitedWithCode(0), "");
    // Takes in starting the child as well, and is still half the request's own timeout of 60
    // seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
