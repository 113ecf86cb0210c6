#pragma once
#include <map>
#include <string>

#include "app/Application.h"
#include "scene/Events.h"

namespace eng {

/// The game's key for a KeyboardEvent key name: Escape, Backspace and the browser's Back key
/// are all Back.
KeyCode keyFromWeb(const std::string& key);

/// Turns the page's events into the Director's input and the application's lifecycle hooks:
/// touches on the canvas are fingers 1, 2, ... (several at once), the mouse is finger 0; taps
/// and drags never scroll or zoom the page; keys come from the whole window; a hidden tab is the
/// background, a shown one the foreground.
class WebInput {
public:
    WebInput(Application& app, std::string canvasSelector);
    ~WebInput();
    /// Starts listening; false (logged) when the canvas is not on the page.
    bool install();

    /// A page position (client coordinates, CSS pixels) in frame pixels.
    void clientToFrame(double cx, double cy, float& fx, float& fy) const;
    bool inBackground() const { return background_; }

    void enterBackground();
    void enterForeground();
    /// The game is in the background while the tab is hidden or the page asks the player to
    /// turn the phone upright (held sideways, the game cannot be played).
    void setHidden(bool hidden);
    void setSideways(bool sideways);
    void fingerDown(long touchId, double cx, double cy);
    void fingerMoved(long touchId, double cx, double cy);
    void fingerUp(long touchId, double cx, double cy, bool cancelled);
    void mouseDown(double cx, double cy);
    void mouseMoved(double cx, double cy);
    void mouseUp(double cx, double cy);

private:
    void cancelTouches();

    Application& app_;
    std::string canvas_;
    struct Finger { int id; float x, y; };
    std::map<long, Finger> fingers_;
    int nextFinger_ = 1;
    bool mouseDown_ = false;
    float mouseX_ = 0, mouseY_ = 0;
    bool hidden_ = false, sideways_ = false;
    bool background_ = false;
    bool installed_ = false;
};

}  // namespace eng
