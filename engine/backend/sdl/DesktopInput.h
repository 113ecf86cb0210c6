#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "SdlRenderDevice.h"
#include "app/Application.h"
#include "scene/DesktopKeys.h"
#include "scene/Events.h"

union SDL_Event;

namespace eng {

/// The game's key for an SDL key code: Escape is Escape (a screen without its own use hears it
/// as Back); Backspace and the Android Back key are Back.
KeyCode keyFromSdl(int32_t sdlKey);
/// The desktop keys with a meaning of their own (Escape, Backspace, F11, Alt+Enter), as the
/// driver's `key` names them; none for other keys.
std::optional<DesktopKey> desktopKeyFromSdl(int32_t sdlKey, uint16_t modifiers);

/// Turns SDL events into the Director's input and the application's lifecycle hooks: the mouse
/// is finger 0, touch-screen fingers are 1, 2, ...; positions go through the letterbox into
/// frame pixels.
class DesktopInput {
public:
    explicit DesktopInput(Application& app) : app_(app) {}

    /// Window size in its own coordinates, the drawable size in pixels and where the frame sits.
    void setGeometry(int windowW, int windowH, int outputW, int outputH, const Letterbox& box);
    /// False when the event asks the program to end.
    bool handle(const SDL_Event& e);
    bool inBackground() const { return background_; }
    /// Whether the window asked to be drawn again since the last call (it was uncovered).
    bool takeExposed() { bool e = exposed_; exposed_ = false; return e; }

    /// A window position (mouse coordinates) in frame pixels.
    void windowToFrame(float wx, float wy, float& fx, float& fy) const;
    /// What F11 and Alt+Enter do (the window goes to full screen or back).
    void onToggleFullscreen(std::function<void()> toggle) { toggleFullscreen_ = std::move(toggle); }

private:
    void enterBackground();
    void enterForeground();
    void cancelTouches();
    void keyEvent(const SDL_Event& e);

    Application& app_;
    int windowW_ = 1, windowH_ = 1, outputW_ = 1, outputH_ = 1;
    Letterbox box_;
    bool mouseDown_ = false;
    float mouseX_ = 0, mouseY_ = 0;
    struct Finger { int id; float x, y; };
    std::map<int64_t, Finger> fingers_;
    int nextFinger_ = 1;
    bool background_ = false;
    bool exposed_ = false;
    std::function<void()> toggleFullscreen_;
    int32_t windowKeyDown_ = 0;  // the key of a window command held down: its release is the window's too
};

}  // namespace eng
