// Writes and flushes a preference store in a loop until it is killed, printing each counter whose
// flush returned. The crash-safety test kills it at random moments and checks what survived.
//
//   prefs_crasher STORE_FILE
//
// Every round stores the counter in all four types plus a large ballast text derived from it, so
// a file caught half-written would show as a parse failure or as keys that disagree.
#include <cstdio>
#include <string>

#include "base/Log.h"
#include "storage/PreferenceStore.h"

std::string ballastFor(int counter) {
    std::string text(48 * 1024, static_cast<char>('a' + counter % 26));
    text += std::to_string(counter);
    return text;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s STORE_FILE\n", argv[0]);
        return 2;
    }
    eng::PreferenceStore store;
    store.open(argv[1]);
    int counter = store.getInt("counter");
    for (;;) {
        ++counter;
        store.setInt("counter", counter);
        store.setString("counter_text", std::to_string(counter));
        store.setFloat("counter_half", static_cast<float>(counter) / 2.0f);
        store.setBool("counter_odd", counter % 2 == 1);
        store.setString("ballast", ballastFor(counter));
        if (!store.flush()) return 1;
        std::printf("%d\n", counter);
        std::fflush(stdout);
    }
}
