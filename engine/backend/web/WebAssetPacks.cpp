/*
 * Forwards pack queries and requests to a page-side object, looked up afresh on each call.
 */
#include "WebAssetPacks.h"

#include <emscripten/emscripten.h>

namespace eng {

namespace {

// A page without the pack object counts every pack as ready, so nothing waits for a request that
// webPackRequest would silently drop.
EM_JS(int, webPackReady, (const char* name), {
    return !Module.vantaroPacks || Module.vantaroPacks.isReady(UTF8ToString(name)) ? 1 : 0;
});
EM_JS(void, webPackRequest, (const char* name), {
    if (Module.vantaroPacks) Module.vantaroPacks.request(UTF8ToString(name));
});
EM_JS(int, webPackArrivals, (), { return Module.vantaroPacks ? Module.vantaroPacks.landed : 0; });

}  // namespace

bool WebAssetPacks::ready(const std::string& pack) { return webPackReady(pack.c_str()) != 0; }

void WebAssetPacks::request(const std::string& pack) { webPackRequest(pack.c_str()); }

unsigned WebAssetPacks::arrivals() { return unsigned(webPackArrivals()); }

}  // namespace eng
