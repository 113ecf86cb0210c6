#pragma once
// The last seconds of a level kept frame by frame, so the moments before a crash can be shown
// again: each plane's place, heading, size and line. Plain data, filled by the field once a frame.
#include <memory>
#include <vector>

#include "base/Geometry.h"

namespace play {

/// One plane in one recorded frame.
struct PlaneShot {
    int number = 0;   ///< plane number in the level
    int kind = 0;     ///< its runway
    eng::Vec2 position;
    float rotation = 0;
    float scale = 1;
    /// The line still ahead of it (its drawn path from the point it flies to), shared between
    /// frames while it does not change.
    std::shared_ptr<const std::vector<eng::Vec2>> line;
};

/// The field at one moment of play.
struct FieldShot {
    double time = 0;  ///< seconds of play (double: summed over thousands of frames, exact enough to find each)
    std::vector<PlaneShot> planes;
};

class Recorder {
public:
    explicit Recorder(double keepSeconds = 5.0) : keep_(keepSeconds) {}

    /// Makes room for `frames` frames of `planes` planes each, so that recording then takes no
    /// memory of its own frame after frame.
    void reserve(size_t frames, size_t planes);
    /// The newest frame's place, empty, at `time`: fill its planes, then commit().
    FieldShot& begin(double time);
    /// Ends the frame begun: a line equal to the one the same plane had in the frame before is
    /// stored once, and frames older than the kept span (measured from it) are dropped.
    void commit();
    /// Adds a whole frame (begin, copy, commit).
    void record(FieldShot shot);

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    /// Frame i, 0 the oldest kept.
    const FieldShot& frame(size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
    double startTime() const { return empty() ? 0 : frame(0).time; }
    double endTime() const { return empty() ? 0 : frame(count_ - 1).time; }
    /// The field at `time`: planes between two recorded frames are placed between their two
    /// places; a plane in only one of them is shown as that frame had it. Lines are the earlier
    /// frame's.
    FieldShot at(double time) const;
    void clear() { head_ = count_ = 0; }

private:
    double keep_;
    std::vector<FieldShot> slots_;  ///< a ring: count_ frames from head_ on
    size_t head_ = 0, count_ = 0;
};

}  // namespace play
