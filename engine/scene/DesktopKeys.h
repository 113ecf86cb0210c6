#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "scene/Events.h"

namespace eng {

/// The keys of a desktop keyboard that mean something to the game or to its window. The window
/// and the headless driver's `key` both deliver them through desktopKeyAction, so a script
/// presses them exactly as a player does.
enum class DesktopKey { Escape, Backspace, F11, AltEnter };

struct DesktopKeyAction {
    KeyCode key = KeyCode::Unknown;  ///< what the game hears (pressed, then released)
    bool toggleFullscreen = false;   ///< the window's own: the game hears nothing
};

DesktopKeyAction desktopKeyAction(DesktopKey key);

/// The driver's names: "escape", "backspace", "f11", "alt+enter".
std::optional<DesktopKey> desktopKeyNamed(std::string_view name);
std::string desktopKeyNames();

/// The log line of a window going to full screen or back, the same from the window and headless.
void logFullscreen(bool on);

}  // namespace eng
