/*
 * Runs HTTP transfers through one libcurl multi handle on a worker thread and hands the results
 * back on whichever thread calls pump(). A request travels as one heap-allocated Transfer: send()
 * puts it in incoming, run() prepares and drives it, complete() puts it in finished, and pump()
 * calls its completion. The mutex guards the two queues and the stopping flag, while transfers
 * under way belong to the worker alone.
 */
#include "net/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

namespace {

// libcurl keeps raw pointers into this object (request body, error buffer, header list, the object
// itself), so it stays at one heap address behind a unique_ptr for as long as the transfer runs.
struct Transfer {
    HttpRequest request;
    std::function<void(const HttpResponse&)> done;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string& body = t->response.body;
    // With a cap of 10 bytes, 8 held and 5 arriving, room is 2: two bytes are kept and the
    // transfer stops. Comparing before subtracting keeps the unsigned result from wrapping round.
    size_t room = t->request.maxBodyBytes > body.size() ? t->request.maxBodyBytes - body.size() : 0;
    if (n > room) {
        body.append(data, room);
        t->response.truncated = true;
        return 0;  // stops the transfer: the rest would be thrown away anyway
    }
    body.append(data, n);
    return n;
}

bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

struct HttpClient::Impl {
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;  // sent, not yet started by the worker
    std::deque<std::unique_ptr<Transfer>> finished;  // waiting for pump()
    std::atomic<int> pending{0};
    bool stopping = false;
    CURLM* multi = nullptr;
    std::thread worker;

    Impl() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
    }

    ~Impl() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        // There is no worker if nothing was ever sent. Otherwise the wakeup ends its poll early,
        // and the join comes before the queues and the multi handle go, since run() uses them.
        if (worker.joinable()) {
            curl_multi_wakeup(multi);
            worker.join();
        }
        incoming.clear();
        finished.clear();
        if (multi) curl_multi_cleanup(multi);
    }

    void start(std::unique_ptr<Transfer> t) {
        std::lock_guard<std::mutex> lock(mutex);
        incoming.push_back(std::move(t));
        // The first send starts the thread, under the mutex so that two senders cannot both create
        // it.
        if (!worker.joinable()) worker = std::thread([this] { run(); });
    }

    void complete(std::unique_ptr<Transfer> t) {
        std::lock_guard<std::mutex> lock(mutex);
        finished.push_back(std::move(t));
    }

    // Sets up the easy handle; false (with response.error set) when the request cannot be sent.
    bool prepare(Transfer& t) {
        const HttpRequest& r = t.request;
        for (const auto& [name, value] : r.headers) {
            // A line break would end the header early and turn the rest into a line of its own; a
            // colon in the name would move the point where the value starts.
            if (name.empty() || hasLineBreak(name) || hasLineBreak(value) ||
                name.find(':') != std::string::npos) {
                t.response.error = "invalid header '" + name + "'";
                return false;
            }
        }
        if (hasLineBreak(r.method) || r.method.empty()) {
            t.response.error = "invalid method";
            return false;
        }
        t.easy = curl_easy_init();
        if (!t.easy) {
            t.response.error = "cannot create a transfer";
            return false;
        }
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        // libcurl does not take a zero timeout as "at once", so zero or less becomes 1 ms. With
        // timeoutMs 3000 and connectTimeoutMs 5000, both limits come out as 3000.
        long total = r.timeoutMs > 0 ? r.timeoutMs : 1;
        long connect = r.connectTimeoutMs > 0 && r.connectTimeoutMs < total ? r.connectTimeoutMs : total;
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, total);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connect);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        // No User-Agent: a request carries only the headers its caller gives and what HTTP needs.
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");

        if (r.method == "GET") {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else if (r.method == "HEAD") {
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The body is not copied: libcurl reads it from the request while sending. The
            // explicit size lets it contain zero bytes.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            // A PUT, say, goes out as a POST with only the method word replaced, so it carries its
            // body the same way.
            if (r.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        }
        // Without this curl waits up to a second for "100 Continue" before larger bodies.
        t.headers = curl_slist_append(t.headers, "Expect:");
        for (const auto& [name, value] : r.headers)
            t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        return true;
    }

    void finish(Transfer& t, CURLcode code) {
        HttpResponse& res = t.response;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        // When onBody stops at the cap, libcurl reports a write error; with truncated set that
        // still counts as a response, its body shortened.
        if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && res.truncated)) {
            res.ok = true;
            res.status = static_cast<int>(status);
        } else {
            // A transfer that broke off has no trustworthy status or body.
            res.ok = false;
            res.status = 0;
            res.body.clear();
            res.truncated = false;
            res.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        }
    }

    void run() {
        std::vector<std::unique_ptr<Transfer>> active;
        for (;;) {
            std::deque<std::unique_ptr<Transfer>> fresh;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping) break;
                fresh.swap(incoming);
            }
            // Runs without the lock, because complete() takes the same non-recursive mutex. A
            // request that fails here still passes through finished, so its completion runs in
            // pump() like the others.
            for (auto& t : fresh) {
                if (!prepare(*t) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                    if (t->response.error.empty()) t->response.error = "cannot start the transfer";
                    complete(std::move(t));
                    continue;
                }
                active.push_back(std::move(t));
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // The handle and result are copied out first: msg is no longer valid once the
                // handle is removed.
                CURL* easy = msg->easy_handle;
                CURLcode code = msg->data.result;
                curl_multi_remove_handle(multi, easy);
                for (auto it = active.begin(); it != active.end(); ++it) {
                    if ((*it)->easy != easy) continue;
                    finish(**it, code);
                    complete(std::move(*it));
                    active.erase(it);
                    break;
                }
            }
            // Sleeps until a socket has activity, a libcurl timer is due, a wakeup arrives or a
            // second has passed.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Handles must leave the multi handle before the Transfers clean them up as active is
        // destroyed. These requests get no completion.
        for (auto& t : active) curl_multi_remove_handle(multi, t->easy);
    }
};

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::send(HttpRequest request, std::function<void(const HttpResponse&)> done) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    // Counted before it is queued, so pump() cannot count a request down before it was counted up.
    impl_->pending.fetch_add(1);
    impl_->start(std::move(t));
    // A wakeup sent while the worker is not polling is kept, and its next poll returns at once.
    curl_multi_wakeup(impl_->multi);
}

void HttpClient::pump() {
    std::deque<std::unique_ptr<Transfer>> ready;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Taking the whole queue lets completions run unlocked, so they may call send(). What
        // finishes meanwhile waits for the next pump().
        ready.swap(impl_->finished);
    }
    for (auto& t : ready) {
        // Counted down first, so a completion that sends a new request sees the right number.
        impl_->pending.fetch_sub(1);
        if (t->done) t->done(t->response);
    }
}

int HttpClient::pending() const { return impl_->pending.load(); }

void HttpClient::drain(long timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Pumps before looking at the clock, so even a zero timeout delivers what has already
        // finished.
        pump();
        if (pending() == 0 || std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace eng
