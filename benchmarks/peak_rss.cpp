// Runs a program and writes its peak resident memory, its own alone, to a file:
//   peak_rss OUT_FILE PROGRAM [ARGS...]
// Linux carries a parent's high-water mark into a child it starts (the child's memory starts as a
// copy of the parent's, and exec keeps the larger of the two peaks), so a benchmark that measured
// its children directly saw its own peak in every one. This program is small: started from it,
// a child's peak is its own, above a floor of this program's size (a megabyte or so, reported too).
// Standard input and output pass straight through; the exit status is the child's.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

/// This process's own high-water mark in KiB (its memory since its exec, not what it was started from).
long ownPeakKiB() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atol(line + 6);
    std::fclose(f);
    return kib;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: peak_rss OUT_FILE PROGRAM [ARGS...]\n");
        return 2;
    }
    const long floor = ownPeakKiB();  // the child starts as a copy of this
    const pid_t pid = fork();
    if (pid < 0) return 127;
    if (pid == 0) {
        execv(argv[2], argv + 2);
        std::perror("peak_rss: exec");
        _exit(127);
    }
    int status = 0;
    struct rusage child {};
    if (wait4(pid, &status, 0, &child) != pid) return 127;
    if (FILE* f = std::fopen(argv[1], "w")) {
        std::fprintf(f, "%ld %ld\n", child.ru_maxrss, floor);  // KiB: the child's peak, the floor under it
        std::fclose(f);
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
