/*
 * Connects the page's script and the game both ways: text commands come in through vantaro_command
 * to one handler kept in a static, and inline JavaScript carries the ready call and the query
 * lookup out.
 */
#include "WebPage.h"

#include <emscripten/emscripten.h>

namespace eng::webpage {

namespace {

std::function<std::string(const std::string&)>& handler() {
    static std::function<std::string(const std::string&)> h;
    return h;
}

EM_JS(void, webAnnounceReady, (), {
    if (typeof window !== 'undefined' && window.vantaro && window.vantaro.onReady) window.vantaro.onReady();
});

// Tests presence only, so a flag written as ?flag=0 counts too.
EM_JS(int, webAddressHas, (const char* flag), {
    if (typeof location === 'undefined') return 0;
    return new URLSearchParams(location.search).has(UTF8ToString(flag)) ? 1 : 0;
});

}  // namespace

bool addressHas(const std::string& flag) { return webAddressHas(flag.c_str()) != 0; }

void setCommandHandler(std::function<std::string(const std::string&)> h) { handler() = std::move(h); }

void announceReady() { webAnnounceReady(); }

}  // namespace eng::webpage

// Called by the page's vantaro.command(); the answer stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vantaro_command(const char* line) {
    static std::string out;
    auto& h = eng::webpage::handler();
    // An empty std::function is false, so calls before setCommandHandler get the error; a null
    // line becomes empty text.
    out = h ? h(line ? line : "") : std::string(R"({"error":"the game has not started"})");
    return out.c_str();
}
