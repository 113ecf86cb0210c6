#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class RenderDevice;

/// Work made ahead of the frame that needs it (art decoded and uploaded, an atlas page composed,
/// texts rasterised), a small step at a time in the frames before: a screen opening over a wait
/// (a fade's first half, a loading screen, the map before a level) finds it done instead of doing
/// it all in its first frame. Runs only where frames are drawn; what a frame needs that is not
/// ready yet is still made by that frame, as before.
class WorkAhead {
public:
    static WorkAhead& get();

    /// What a step of a job says: done, more to do, or nothing it can do before a later frame
    /// (a picture still decoding in the background).
    enum class Step { Done, More, Waiting };
    /// One step of a job a call, with the device frames are drawn on.
    using Job = std::function<Step(RenderDevice&)>;
    /// Queued behind the jobs already there.
    void add(Job job);
    /// Steps the jobs in order until this frame's share of time is spent (one step at least, so
    /// work moves on however slow the machine). A job that waits lets the others run.
    void run(RenderDevice& device, double budgetSeconds);
    bool idle() const { return jobs_.empty(); }
    size_t pending() const { return jobs_.size(); }
    void clear() { jobs_.clear(); }

    /// A frame's share: what is left of a 60 Hz frame after the frame's own work on a phone.
    static constexpr double kFrameBudget = 0.004;

private:
    std::vector<std::shared_ptr<Job>> jobs_;  // shared: a step may add jobs while its own runs
};

}  // namespace eng
