#pragma once
#include <string>

namespace eng {

/// Services of the operating system the game may call.
class Platform {
public:
    virtual ~Platform() = default;
    /// Returns whether the system could open the URL.
    virtual bool openUrl(const std::string& url) = 0;
    virtual void messageBox(const std::string& title, const std::string& text) = 0;
    /// A short buzz of the device, where it has a motor (a phone); elsewhere nothing.
    virtual void vibrate(int milliseconds) { (void)milliseconds; }
};

}  // namespace eng
