/*
 * Opens links, shows alerts and vibrates through small JavaScript helpers that catch browser
 * exceptions, so none reaches the C++ side. Links are checked in C++ first, and a refusal by
 * either side is logged and returned as false.
 */
#include "WebPlatform.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cctype>
#include <iterator>

#include "base/Log.h"

namespace eng {

namespace {

EM_JS(int, webOpenUrl, (const char* url), {
    var u = UTF8ToString(url);
    try {
        if (u.toLowerCase().indexOf('mailto:') === 0) {
            // The mail program takes it; the page stays where it is.
            window.location.href = u;
            return 1;
        }
        // A blocked pop-up gives no window: the caller hears that it did not open.
        var w = window.open(u, '_blank');
        if (!w) return 0;
        // Cuts the new page's handle back to this one. It is done afterwards because opening with
        // "noopener" returns null, which would look like a blocked pop-up.
        w.opener = null;
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, webAlert, (const char* title, const char* text), {
    try {
        window.alert(UTF8ToString(title) + '\n\n' + UTF8ToString(text));
    } catch (e) {
    }
});

EM_JS(void, webVibrate, (int ms), {
    try {
        if (navigator.vibrate) navigator.vibrate(ms);
    } catch (e) {
    }
});

}  // namespace

void WebPlatform::vibrate(int milliseconds) {
    // Zero is not a harmless value to pass on: in the browser it stops a vibration already
    // running.
    if (milliseconds > 0) webVibrate(milliseconds);
}

bool WebPlatform::isOpenableUrl(const std::string& url) {
    size_t colon = url.find(':');
    // Needs text on both sides of the first colon: "mailto:" has its colon at 6 and size 7, so it
    // is refused.
    if (colon == std::string::npos || colon == 0 || url.size() == colon + 1) return false;
    std::string scheme = url.substr(0, colon);
    // Schemes ignore case, so "HTTPS" matches; the unsigned char parameter keeps tolower defined
    // for bytes above 127.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static const char* allowed[] = {"http", "https", "mailto"};
    if (std::none_of(std::begin(allowed), std::end(allowed), [&](const char* s) { return scheme == s; })) return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

bool WebPlatform::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        ENG_WARN("not opening '%s': only http, https and mailto links are opened from the page", url.c_str());
        return false;
    }
    if (!webOpenUrl(url.c_str())) {
        ENG_WARN("the browser did not open '%s' (a blocked pop-up?)", url.c_str());
        return false;
    }
    return true;
}

void WebPlatform::messageBox(const std::string& title, const std::string& text) {
    ENG_LOG("message: %s | %s", title.c_str(), text.c_str());
    webAlert(title.c_str(), text.c_str());
}

}  // namespace eng
