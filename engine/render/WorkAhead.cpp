#include "render/WorkAhead.h"

#include <chrono>

namespace eng {

WorkAhead& WorkAhead::get() {
    static WorkAhead* work = new WorkAhead();  // lives to the end, like the textures it serves
    return *work;
}

void WorkAhead::add(Job job) {
    if (job) jobs_.push_back(std::make_shared<Job>(std::move(job)));
}

void WorkAhead::run(RenderDevice& device, double budgetSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto spent = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    bool stepped = false;
    // Pass after pass over the jobs, one step each, while time is left and any of them moved:
    // one that waits on the browser's decoder does not hold back the others.
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t i = 0; i < jobs_.size();) {
            if (stepped && spent() >= budgetSeconds) return;
            const std::shared_ptr<Job> job = jobs_[i];  // a step may add jobs, which moves the vector
            const Step step = (*job)(device);
            stepped = true;
            if (step == Step::Done) {
                jobs_.erase(jobs_.begin() + long(i));
                moved = true;
                continue;
            }
            moved = moved || step == Step::More;
            ++i;
        }
    }
}

}  // namespace eng
