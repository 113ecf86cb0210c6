#pragma once
#include <cstdint>
#include <map>

#include "SdlRenderDevice.h"
#include "app/Application.h"
#include "scene/Events.h"

union SDL_Event;

namespace eng {

/// The game's key for an SDL key code: Escape, Backspace and the Android Back key are all Back.
KeyCode keyFromSdl(int32_t sdlKey);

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

private:
    void enterBackground();
    void enterForeground();
    void cancelTouches();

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
};

}  // namespace eng
