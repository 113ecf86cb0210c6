#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace eng {

struct HttpResponse {
    bool ok = false;          ///< a response arrived (any status)
    int status = 0;           ///< HTTP status, 0 when none arrived
    std::string body;         ///< capped at the request's maxBodyBytes
    bool truncated = false;   ///< the body was cut at the cap
    std::string error;        ///< transport error text when !ok
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::string body;
    /// Sent beside only what HTTP itself needs (Host, Accept, the body's length and type, the
    /// encodings the client can undo): no User-Agent or other header of the client's own.
    std::map<std::string, std::string> headers;
    long timeoutMs = 10000;           ///< whole request, connect included
    long connectTimeoutMs = 5000;     ///< connection set-up alone (never longer than timeoutMs)
    size_t maxBodyBytes = 1 << 20;    ///< larger bodies are cut off here
};

/// Requests run on a worker thread; completions run on the main thread inside pump(), which the
/// Director calls once per frame. Only http and https URLs are fetched; redirects are not followed.
/// A completion is always delivered once per request (transport failures too), except for
/// requests still running when the process exits, which are abandoned.
class HttpClient {
public:
    static HttpClient& instance();
    void send(HttpRequest request, std::function<void(const HttpResponse&)> done);
    /// Runs completions that have arrived. Called by the frame loop.
    void pump();
    /// Requests not yet completed on the main thread.
    int pending() const;
    /// Waits (off the frame loop; tools and tests only) until every request has completed.
    void drain(long timeoutMs);
    ~HttpClient();

private:
    HttpClient();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
