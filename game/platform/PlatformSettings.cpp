#include "platform/PlatformSettings.h"

PlatformSettings& PlatformSettings::get() {
    static PlatformSettings settings;
    return settings;
}
void PlatformSettings::reload() {}
