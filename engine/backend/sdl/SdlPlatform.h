#pragma once
#include <string>
#include <vector>

#include <sys/types.h>

#include "app/Platform.h"

struct SDL_Window;

namespace eng {

/// Desktop services: URLs open through `xdg-open` (spawned with an argument vector, never a
/// shell), message boxes through SDL on the window.
class SdlPlatform : public Platform {
public:
    ~SdlPlatform() override;
    bool openUrl(const std::string& url) override;
    void messageBox(const std::string& title, const std::string& text) override;

    /// The window message boxes belong to; null = log them instead.
    void setWindow(SDL_Window* window) { window_ = window; }
    /// The program that opens URLs (tests point it elsewhere).
    void setOpener(std::string program) { opener_ = std::move(program); }
    /// How long to wait for the opener's verdict before taking a still-running opener as success.
    void setOpenerTimeoutMs(int ms) { timeoutMs_ = ms; }

    /// Only URLs with a scheme we hand to the desktop, and nothing an opener could read as an option.
    static bool isOpenableUrl(const std::string& url);

private:
    void reapFinished();

    SDL_Window* window_ = nullptr;
    std::string opener_ = "xdg-open";
    int timeoutMs_ = 5000;
    std::vector<pid_t> running_;
};

}  // namespace eng
