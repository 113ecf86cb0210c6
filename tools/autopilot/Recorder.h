#pragma once
// The run written down as a driver script: `vantaro --headless --script` replays it touch for
// touch, because the pilot touches only at the points the script can write.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"

namespace autopilot {

class Recorder {
public:
    /// A coordinate as a script writes it (two decimals) and reads it back.
    static float scriptValue(float v);
    static eng::Vec2 scriptPoint(eng::Vec2 p) { return {scriptValue(p.x), scriptValue(p.y)}; }

    void frames(int64_t n) { pendingFrames_ += n; }
    void command(const std::string& line);
    void comment(const std::string& text);
    void down(eng::Vec2 p) { touch("down", p); }
    void move(eng::Vec2 p) { touch("move", p); }
    void up(eng::Vec2 p) { touch("up", p); }

    /// The script so far; pending frames are written out first.
    const std::vector<std::string>& lines();
    /// Writes the script. When the file exists already, its leading comments and directives
    /// and everything from the line kChecksMarker on are kept around the new recording, so the
    /// checks written by hand survive a new recording.
    bool write(const std::string& path);

    static constexpr const char* kChecksMarker = "# ---- checks";

private:
    void touch(const char* what, eng::Vec2 p);
    void flushFrames();

    std::vector<std::string> lines_;
    int64_t pendingFrames_ = 0;
};

}  // namespace autopilot
