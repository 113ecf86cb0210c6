/*
 * Sorts SDL events in handle() and passes them on as touch and key calls to the Director and as
 * background and foreground calls to the application. Held mouse, finger and window-command keys
 * are remembered between events, so a move or release is forwarded only for a touch that was begun
 * and not yet cancelled. Positions depend on the sizes and letterbox last given to setGeometry, so
 * that call has to come before the events it applies to. Going to the background cancels every
 * held touch first, then tells the application.
 */
#include "DesktopInput.h"

#include <SDL.h>

#include "app/Director.h"

namespace eng {

KeyCode keyFromSdl(int32_t key) {
    switch (key) {
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_MENU: return KeyCode::Menu;
        default: return KeyCode::Unknown;
    }
}

// Enter without Alt gives no desktop key, so keyEvent keeps the plain Enter that keyFromSdl found.
std::optional<DesktopKey> desktopKeyFromSdl(int32_t key, uint16_t modifiers) {
    switch (key) {
        case SDLK_ESCAPE: return DesktopKey::Escape;
        case SDLK_BACKSPACE: return DesktopKey::Backspace;
        case SDLK_F11: return DesktopKey::F11;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (modifiers & KMOD_ALT) return DesktopKey::AltEnter;
            return std::nullopt;
        default: return std::nullopt;
    }
}

void DesktopInput::keyEvent(const SDL_Event& e) {
    const bool down = e.type == SDL_KEYDOWN;
    const int32_t sym = e.key.keysym.sym;
    // Matched by key alone, before modifiers are read: if Alt is let go before Enter, the release
    // no longer looks like Alt+Enter and would reach the game as an Enter release with no press.
    if (!down && sym == windowKeyDown_) {
        windowKeyDown_ = 0;
        return;
    }
    // Auto-repeat is dropped, so holding F11 toggles full screen once and a held game key is
    // reported down once.
    if (e.key.repeat) return;
    KeyCode k = keyFromSdl(sym);
    if (auto desktop = desktopKeyFromSdl(sym, e.key.keysym.mod)) {
        const DesktopKeyAction action = desktopKeyAction(*desktop);
        if (action.toggleFullscreen) {
            if (down) {
                windowKeyDown_ = sym;
                if (toggleFullscreen_) toggleFullscreen_();
            }
            return;
        }
        k = action.key;
    }
    if (k != KeyCode::Unknown) Director::instance().keyEvent(k, down);
}

// Sizes of zero or less are replaced, since windowToFrame divides by the window size. A missing
// output size falls back to the window's, a scale of 1.
void DesktopInput::setGeometry(int windowW, int windowH, int outputW, int outputH, const Letterbox& box) {
    windowW_ = windowW > 0 ? windowW : 1;
    windowH_ = windowH > 0 ? windowH : 1;
    outputW_ = outputW > 0 ? outputW : windowW_;
    outputH_ = outputH > 0 ? outputH : windowH_;
    box_ = box;
}

// With a window 540 wide and an output 1080 wide, wx = 100 becomes 200 before the letterbox is
// applied.
void DesktopInput::windowToFrame(float wx, float wy, float& fx, float& fy) const {
    // Window coordinates are points on a high-DPI screen; the frame is in drawable pixels.
    box_.toFrame(wx * float(outputW_) / float(windowW_), wy * float(outputH_) / float(windowH_), fx, fy);
}

// Cancels at the last stored positions, as no event supplies one here. Once the records are
// cleared, a late move or release of the same touch is ignored.
void DesktopInput::cancelTouches() {
    auto& d = Director::instance();
    if (mouseDown_) d.touchCancelled(0, mouseX_, mouseY_);
    mouseDown_ = false;
    for (auto& [sdlId, f] : fingers_) d.touchCancelled(f.id, f.x, f.y);
    fingers_.clear();
}

// One minimise can arrive as several window events; the flag lets only the first reach the
// application.
void DesktopInput::enterBackground() {
    if (background_) return;
    background_ = true;
    cancelTouches();
    app_.didEnterBackground();
}

void DesktopInput::enterForeground() {
    if (!background_) return;
    background_ = false;
    app_.willEnterForeground();
}

bool DesktopInput::handle(const SDL_Event& e) {
    auto& d = Director::instance();
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
            windowToFrame(float(e.button.x), float(e.button.y), mouseX_, mouseY_);
            mouseDown_ = true;
            d.touchBegan(0, mouseX_, mouseY_);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            windowToFrame(float(e.motion.x), float(e.motion.y), mouseX_, mouseY_);
            d.touchMoved(0, mouseX_, mouseY_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            windowToFrame(float(e.button.x), float(e.button.y), mouseX_, mouseY_);
            mouseDown_ = false;
            d.touchEnded(0, mouseX_, mouseY_);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are 0..1 across the window.
            float fx, fy;
            // Already a fraction, so it scales straight to output pixels without the window size:
            // 0.5 of 1080 is 540.
            box_.toFrame(e.tfinger.x * float(outputW_), e.tfinger.y * float(outputH_), fx, fy);
            int64_t key = int64_t(e.tfinger.fingerId);
            auto it = fingers_.find(key);
            if (e.type == SDL_FINGERDOWN) {
                if (it != fingers_.end()) break;  // already down: a duplicate press
                int id = nextFinger_++;
                // Ids run from 1 to 1000000 and start over at 1, never 0, which is the mouse's.
                if (nextFinger_ > 1000000) nextFinger_ = 1;
                fingers_[key] = {id, fx, fy};
                d.touchBegan(id, fx, fy);
            } else if (it != fingers_.end()) {
                it->second.x = fx;
                it->second.y = fy;
                if (e.type == SDL_FINGERMOTION) {
                    d.touchMoved(it->second.id, fx, fy);
                } else {
                    // Copied out first because erasing the entry invalidates the iterator.
                    int id = it->second.id;
                    fingers_.erase(it);
                    d.touchEnded(id, fx, fy);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: keyEvent(e); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // Losing focus counts as background even while the window is still visible.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: enterBackground(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: enterForeground(); break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: exposed_ = true; break;
                default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: enterBackground(); break;
        case SDL_APP_DIDENTERFOREGROUND: enterForeground(); break;
        default: break;
    }
    return true;
}

}  // namespace eng
