// The browser build's HTTP client (fetch) against the test's loopback server: a page of its own
// (build-web/probe/) that sends a set of requests through eng::HttpClient, pumps it once a frame
// as the engine's loop does, and leaves what came back in window.httpProbe for tests/web/e2e.js.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "net/HttpClient.h"

namespace {

// The returned string is allocated on the module's heap, so the C++ caller has to free it.
EM_JS(char*, pageOrigin, (), { return allocateUTF8(window.location.origin); });
EM_JS(void, publish, (const char* json), { window.httpProbe = JSON.parse(UTF8ToString(json)); });

// Filled by the callbacks under each request's name, and published once when the run ends.
nlohmann::json results = nlohmann::json::object();
int outstanding = 0;
int frame = 0;

// The callback outlives this call, so it holds copies of the name and the frame number. A repeated
// callback for a name raises completions instead of overwriting the first answer, and laterFrame
// tells whether the answer came in a later frame than the send.
void send(const std::string& name, eng::HttpRequest request) {
    ++outstanding;
    const int sentAt = frame;
    eng::HttpClient::instance().send(std::move(request), [name, sentAt](const eng::HttpResponse& r) {
        if (results.contains(name)) results[name]["completions"] = results[name]["completions"].get<int>() + 1;
        else
            results[name] = {{"ok", r.ok},           {"status", r.status}, {"body", r.body},
                             {"truncated", r.truncated}, {"error", r.error}, {"completions", 1},
                             {"laterFrame", frame > sentAt}};
        --outstanding;
    });
}

// The run ends when no request is outstanding or after 60 * 30 = 1800 frames, about half a minute
// at 60 frames a second, so a request that gets no answer can't hold the page forever.
void tick() {
    ++frame;
    eng::HttpClient::instance().pump();
    if (outstanding == 0 || frame > 60 * 30) {
        // Records how many requests the client itself still holds at the end.
        results["pending"] = eng::HttpClient::instance().pending();
        emscripten_cancel_main_loop();
        publish(results.dump().c_str());
    }
}

}  // namespace

int main() {
    char* o = pageOrigin();
    const std::string base = o;
    std::free(o);
    auto request = [&](std::string method, std::string path) {
        eng::HttpRequest r;
        r.method = std::move(method);
        // A path with its own scheme is used whole; others are put behind the page's origin.
        r.url = path.find("://") == std::string::npos ? base + path : path;
        return r;
    };
    send("get", request("GET", "/echo?x=1"));
    auto post = request("POST", "/echo");
    post.body = "{\"hello\": 1}";
    post.headers = {{"Content-Type", "application/json"}, {"X-Probe", "yes"}};
    send("post", post);
    send("missing", request("GET", "/status/404"));
    auto big = request("GET", "/big");
    // A limit of 1000 bytes on the body, whose effect shows in the truncated field.
    big.maxBodyBytes = 1000;
    send("big", big);
    auto slow = request("GET", "/slow");
    slow.timeoutMs = 300;
    send("slow", slow);
    send("redirect", request("GET", "/redirect"));
    send("scheme", request("GET", "ftp://127.0.0.1/file"));
    auto header = request("GET", "/echo");
    header.headers = {{"X-Bad", "a\r\nInjected: 1"}};
    send("header", header);
    send("closed", request("GET", "http://127.0.0.1:9/"));
    // With 0 as the rate the browser's animation frames call tick, and the last 0 lets main return
    // while the loop goes on.
    emscripten_set_main_loop(tick, 0, 0);
    return 0;
}
