#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

/// How long each game frame kept the game thread busy, and what the last frame drawn cost the
/// device. A frame is the events delivered since the frame before, its tick, and its drawing by
/// the frame loop (a screen capture's drawing is not a frame). Times are wall-clock on the game
/// thread: a write that waits for the disk stalls the frame as surely as arithmetic does.
class FrameStats {
public:
    struct Summary {
        uint64_t frames = 0;
        double p50 = 0, p99 = 0, p999 = 0, max = 0;  ///< microseconds; nearest-rank percentiles
    };

    /// Counts the time from its construction to its end, unless a scope is already open (a
    /// capture drawn inside a tick is not counted twice).
    class Scope {
    public:
        enum Kind { Event, Tick, Draw };
        Scope(FrameStats& stats, Kind kind);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FrameStats* stats_;
        Kind kind_;
        std::chrono::steady_clock::time_point start_;
    };

    /// Frames closed since the last take (the frame that ran last is closed first), then forgets them.
    Summary take();
    /// Same figures without forgetting (the window's overlay keeps its own window of frames).
    Summary peek() const;

    void setDrawn(size_t drawCalls, size_t quads) { drawCalls_ = drawCalls; quads_ = quads; }
    size_t drawCalls() const { return drawCalls_; }
    size_t quads() const { return quads_; }

    /// Frames kept for the percentiles; later ones replace the oldest (hours of play).
    static constexpr size_t kMaxSamples = size_t(1) << 20;

    /// The percentiles of a set of samples (sorted in place).
    static Summary summarise(std::vector<float>& microseconds, uint64_t frames, double max);

private:
    void add(Scope::Kind kind, double microseconds);
    void closeFrame();

    std::vector<float> samples_;
    size_t next_ = 0;          // ring position once samples_ is full
    uint64_t frames_ = 0;
    double max_ = 0;
    double events_ = 0;        // events delivered since the last tick
    double frame_ = 0;         // the frame that ticked last, still open for its drawing
    bool open_ = false;
    int depth_ = 0;
    size_t drawCalls_ = 0, quads_ = 0;
};

}  // namespace eng
