/*
 * Turns desktop keys into game key codes or a full-screen toggle; one name table serves both
 * lookup and listing.
 */
#include "scene/DesktopKeys.h"

#include "base/Log.h"

namespace eng {

namespace {
struct Named {
    const char* name;
    DesktopKey key;
};
constexpr Named kNames[] = {
    {"escape", DesktopKey::Escape}, {"backspace", DesktopKey::Backspace}, {"f11", DesktopKey::F11},
    {"alt+enter", DesktopKey::AltEnter}};
}  // namespace

DesktopKeyAction desktopKeyAction(DesktopKey key) {
    switch (key) {
        case DesktopKey::Escape: return {KeyCode::Escape, false};
        case DesktopKey::Backspace: return {KeyCode::Back, false};
        case DesktopKey::F11:
        case DesktopKey::AltEnter: return {KeyCode::Unknown, true};
    }
    // Reached only by a value outside the enumerators: Unknown key, no toggle.
    return {};
}

// The match is exact and case-sensitive: "f11" is found, "F11" gives nullopt.
std::optional<DesktopKey> desktopKeyNamed(std::string_view name) {
    for (const Named& n : kNames)
        if (name == n.name) return n.key;
    return std::nullopt;
}

std::string desktopKeyNames() {
    std::string out;
    // out is empty only before the first name, so no comma leads.
    for (const Named& n : kNames) out += std::string(out.empty() ? "" : ", ") + n.name;
    return out;
}

void logFullscreen(bool on) { ENG_LOG("window: %s", on ? "full screen" : "windowed"); }

}  // namespace eng
