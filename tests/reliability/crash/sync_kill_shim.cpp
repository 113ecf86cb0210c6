// Preloaded into the game by the crash test (run_kill_at_every_sync.py): counts the process's
// file syncs and, when asked, kills the process with SIGKILL at one of them, just before it
// would sync, as a power cut or the system's task killer would.
//
//   VANTARO_SYNC_COUNT_FILE=PATH  the number of syncs so far is kept in PATH
//   VANTARO_SYNC_KILL_AT=N        the N-th sync (from 1) never happens: the process dies there
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> syncs{0};

void counted() {
    const long n = ++syncs;
    if (const char* path = std::getenv("VANTARO_SYNC_COUNT_FILE")) {
        int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char text[32];
            int len = std::snprintf(text, sizeof text, "%ld\n", n);
            if (::write(fd, text, size_t(len)) < 0) {}
            ::close(fd);
        }
    }
    const char* at = std::getenv("VANTARO_SYNC_KILL_AT");
    if (at && std::atol(at) == n) ::kill(::getpid(), SIGKILL);
}

template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    counted();
    static auto next = real<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int fdatasync(int fd) {
    counted();
    static auto next = real<int (*)(int)>("fdatasync");
    return next(fd);
}
