/*
 * Makes WallClock read simulated time through a callback that holds this object's address, so the
 * destructor detaches it.
 */
#include "headless/VirtualClock.h"

#include "base/Clock.h"

namespace eng {

void VirtualClock::install() {
    WallClock::setSource([this] { return nowMs(); });
    installed_ = true;
}

void VirtualClock::uninstall() {
    if (!installed_) return;
    WallClock::setSource(nullptr);
    installed_ = false;
}

VirtualClock::~VirtualClock() { uninstall(); }

}  // namespace eng
