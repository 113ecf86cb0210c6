#pragma once
#include <string>

#include "app/Platform.h"

namespace eng {

/// Browser services: links open in a new tab (mail links in the mail program), message boxes are
/// the browser's own alert.
class WebPlatform : public Platform {
public:
    bool openUrl(const std::string& url) override;
    void messageBox(const std::string& title, const std::string& text) override;
    void vibrate(int milliseconds) override;

    /// Only http, https and mailto links, without control characters: nothing a page could run.
    static bool isOpenableUrl(const std::string& url);
};

}  // namespace eng
