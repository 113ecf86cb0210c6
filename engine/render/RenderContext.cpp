/*
 * Holds the process-wide render state and the list of live textures. Releasing a device clears the
 * current-device pointer if it matches and passes the device to each tracked texture.
 */
#include "render/RenderContext.h"

#include <algorithm>

#include "render/Backend.h"
#include "render/Texture.h"

namespace eng {

RenderContext& RenderContext::get() {
    static RenderContext* context = new RenderContext();  // lives to the end: textures outlive statics
    return *context;
}

void RenderContext::track(Texture* t, bool alive) {
    if (alive) { live_.push_back(t); return; }
    // Searched from the newest end; an untracked texture is ignored.
    auto it = std::find(live_.rbegin(), live_.rend(), t);
    if (it != live_.rend()) live_.erase(std::next(it).base());
}

RenderDevice::~RenderDevice() {
    if (RenderContext::get().device == this) RenderContext::get().device = nullptr;
}

void RenderContext::forgetDevice(RenderDevice& device) {
    if (this->device == &device) this->device = nullptr;
    for (Texture* t : live_) t->forgetDevice(device);
}

}  // namespace eng
