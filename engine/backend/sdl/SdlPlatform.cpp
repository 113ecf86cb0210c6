/*
 * Hands links to the desktop's opener program and shows message boxes over the game window. A link
 * is checked first, then the opener is spawned and polled for a short time so that a quick failure
 * can be reported. Openers that outlast the wait are kept in running_ and collected on the next
 * openUrl call or at destruction.
 */
#include "SdlPlatform.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <thread>

#include "base/Log.h"

extern char** environ;

namespace eng {

// Does not block: an opener still running at this point carries on by itself.
SdlPlatform::~SdlPlatform() { reapFinished(); }

bool SdlPlatform::isOpenableUrl(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    static const char* allowed[] = {"http", "https", "mailto", "market"};
    if (std::none_of(std::begin(allowed), std::end(allowed), [&](const char* s) { return scheme == s; })) return false;
    if (url.size() == colon + 1) return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

void SdlPlatform::reapFinished() {
    // With WNOHANG, waitpid gives 0 while the child runs, so only those stay listed. Finished
    // children and ones that can no longer be waited for are both dropped.
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [](pid_t p) { int st; return waitpid(p, &st, WNOHANG) != 0; }),
                   running_.end());
}

bool SdlPlatform::openUrl(const std::string& url) {
    reapFinished();
    if (!isOpenableUrl(url)) {
        ENG_LOG("not opening '%s': only http, https, mailto and market links are handed to the desktop", url.c_str());
        return false;
    }
    // An argument vector, never a shell: the URL reaches the opener as one word, unread.
    std::vector<char*> argv{const_cast<char*>(opener_.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Searches PATH for the opener and returns the error number directly instead of setting errno,
    // hence strerror(err).
    int err = posix_spawnp(&pid, opener_.c_str(), nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        ENG_LOG("cannot run %s to open '%s': %s", opener_.c_str(), url.c_str(), std::strerror(err));
        return false;
    }
    // The opener's exit status is the answer; one still busy after the wait is taken as launching.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
    // Blocks the calling thread for about timeoutMs_ at most, checking every 5 ms.
    while (true) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!ok) ENG_LOG("%s could not open '%s'", opener_.c_str(), url.c_str());
            return ok;
        }
        if (r < 0) {
            ENG_LOG("lost track of %s opening '%s'", opener_.c_str(), url.c_str());
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // Remembered so that it is reaped later and does not stay behind as a zombie process.
            running_.push_back(pid);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void SdlPlatform::messageBox(const std::string& title, const std::string& text) {
    if (window_ &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window_) == 0)
        return;
    // Reached without a window or when SDL cannot show the box, so the text is not lost.
    ENG_LOG("message box: %s | %s", title.c_str(), text.c_str());
}

}  // namespace eng
