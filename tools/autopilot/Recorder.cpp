#include "Recorder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace autopilot {

namespace {
std::string format(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(v));
    return buf;
}
}  // namespace

float Recorder::scriptValue(float v) {
    // The value format() writes, read back as the driver reads it (from_chars: the nearest float),
    // without the text: a float times 100 is exact in a double, so nearbyint rounds to hundredths
    // as "%.2f" does (half to even), and the quotient rounds to the float nearest them. The pilot
    // rounds every point it considers touching, and printf was most of its time.
    return float(std::nearbyint(double(v) * 100.0) / 100.0);
}

void Recorder::flushFrames() {
    if (pendingFrames_ <= 0) return;
    lines_.push_back("frames " + std::to_string(pendingFrames_));
    pendingFrames_ = 0;
}

void Recorder::command(const std::string& line) {
    flushFrames();
    lines_.push_back(line);
}

void Recorder::comment(const std::string& text) { command("# " + text); }

void Recorder::touch(const char* what, eng::Vec2 p) {
    command(std::string(what) + " " + format(p.x) + " " + format(p.y));
}

const std::vector<std::string>& Recorder::lines() {
    flushFrames();
    return lines_;
}

bool Recorder::write(const std::string& path) {
    std::vector<std::string> head, tail;
    {
        std::ifstream old(path);
        std::string line;
        bool inHead = true, inTail = false;
        while (std::getline(old, line)) {
            if (line.rfind(kChecksMarker, 0) == 0) inTail = true;
            if (inTail) {
                tail.push_back(line);
            } else if (inHead && (line.empty() || line[0] == '#')) {
                head.push_back(line);
            } else {
                inHead = false;
            }
        }
    }
    std::ofstream out(path);
    if (!out) return false;
    for (const std::string& l : head) out << l << '\n';
    for (const std::string& l : lines()) out << l << '\n';
    for (const std::string& l : tail) out << l << '\n';
    return bool(out);
}

}  // namespace autopilot
