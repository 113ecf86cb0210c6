// The HTTP client of the browser build: requests go through the page's fetch (js/http.js), and
// their completions run in the engine's per-frame pump, on the main thread like everything else.
// Same contract as the desktop client: only http and https, redirects not followed, the body cut
// at the request's cap, exactly one completion per request.
#include "net/HttpClient.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <map>

#include <nlohmann/json.hpp>

#include "base/Log.h"

namespace eng {

namespace {

EM_JS(void, webHttpSend, (int id, const char* method, const char* url, const char* headersJson, const char* body,
                          int bodyLength, double timeoutMs, double maxBytes), {
    VantaroHttp.send(id, UTF8ToString(method), UTF8ToString(url), JSON.parse(UTF8ToString(headersJson)),
                     HEAPU8.slice(body, body + bodyLength), timeoutMs, maxBytes);
});
EM_JS(int, webHttpNext, (), { return VantaroHttp.next(); });
// Fills the fixed fields of a finished request; returns the body's length.
EM_JS(int, webHttpResult, (int id, int* ok, int* status, int* truncated), {
    var r = VantaroHttp.results.get(id);
    if (!r) return -1;
    HEAP32[ok >> 2] = r.ok ? 1 : 0;
    HEAP32[status >> 2] = r.status;
    HEAP32[truncated >> 2] = r.truncated ? 1 : 0;
    return r.body ? r.body.length : 0;
});
// Copies the body out and forgets the request; returns the error text (malloc'd) or null.
EM_JS(char*, webHttpTake, (int id, char* into), {
    var r = VantaroHttp.results.get(id);
    VantaroHttp.results.delete(id);
    if (!r) return 0;
    if (r.body && r.body.length) HEAPU8.set(r.body, into);
    if (!r.error) return 0;
    var n = lengthBytesUTF8(r.error) + 1;
    var p = _malloc(n);
    stringToUTF8(r.error, p, n);
    return p;
});

bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

bool isHttpUrl(const std::string& url) {
    auto starts = [&](const char* p) {
        size_t n = std::char_traits<char>::length(p);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace

struct HttpClient::Impl {
    struct Waiting {
        HttpRequest request;
        std::function<void(const HttpResponse&)> done;
    };
    std::map<int, Waiting> inFlight;
    // Requests refused before they left: completed in the next pump like any other.
    std::map<int, std::pair<Waiting, HttpResponse>> refused;
    int nextId = 1;
    int pending = 0;
};

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::send(HttpRequest request, std::function<void(const HttpResponse&)> done) {
    const int id = impl_->nextId++;
    ++impl_->pending;
    HttpResponse refusal;
    if (!isHttpUrl(request.url)) refusal.error = "only http and https URLs are fetched";
    else if (request.method.empty() || hasLineBreak(request.method)) refusal.error = "invalid method";
    for (const auto& [name, value] : request.headers)
        if (refusal.error.empty() && (name.empty() || hasLineBreak(name) || hasLineBreak(value) ||
                                      name.find(':') != std::string::npos))
            refusal.error = "invalid header '" + name + "'";
    if (!refusal.error.empty()) {
        impl_->refused.emplace(id, std::make_pair(Impl::Waiting{std::move(request), std::move(done)}, refusal));
        return;
    }
    nlohmann::json headers = nlohmann::json::object();
    for (const auto& [name, value] : request.headers) headers[name] = value;
    const std::string headersJson = headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const long total = request.timeoutMs > 0 ? request.timeoutMs : 1;
    webHttpSend(id, request.method.c_str(), request.url.c_str(), headersJson.c_str(), request.body.data(),
                int(request.body.size()), double(total), double(request.maxBodyBytes));
    impl_->inFlight.emplace(id, Impl::Waiting{std::move(request), std::move(done)});
}

void HttpClient::pump() {
    // Collected first, then called, so a completion that sends a new request sees it next frame.
    std::vector<std::pair<std::function<void(const HttpResponse&)>, HttpResponse>> ready;
    for (auto& [id, r] : impl_->refused) ready.emplace_back(std::move(r.first.done), std::move(r.second));
    impl_->refused.clear();
    while (int id = webHttpNext()) {
        auto it = impl_->inFlight.find(id);
        if (it == impl_->inFlight.end()) continue;
        HttpResponse res;
        int ok = 0, status = 0, truncated = 0;
        int length = webHttpResult(id, &ok, &status, &truncated);
        std::string body(size_t(length > 0 ? length : 0), '\0');
        char* error = webHttpTake(id, body.data());
        res.ok = ok != 0;
        res.status = res.ok ? status : 0;
        res.truncated = res.ok && truncated != 0;
        if (res.ok) res.body = std::move(body);
        if (error) {
            res.error = error;
            std::free(error);
        }
        ready.emplace_back(std::move(it->second.done), std::move(res));
        impl_->inFlight.erase(it);
    }
    for (auto& [done, res] : ready) {
        // Counted down first, so a completion that sends a new request sees the right number.
        --impl_->pending;
        if (done) done(res);
    }
}

int HttpClient::pending() const { return impl_->pending; }

void HttpClient::drain(long timeoutMs) {
    // A page cannot wait for its own fetches: they finish only once control goes back to the
    // browser. What has arrived is delivered; the rest completes in later frames.
    pump();
    if (impl_->pending > 0)
        ENG_LOG("http: %d requests still on their way after %ld ms; they complete in later frames", impl_->pending,
                timeoutMs);
}

}  // namespace eng
