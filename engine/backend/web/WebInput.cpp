/*
 * Listens to the page's touch, mouse, key and visibility events and passes them on to the Director
 * and the Application. install() registers the callbacks with this object as their user data; the
 * touch, mouse and visibility ones call its public methods, where clientToFrame turns page
 * positions into frame pixels. Fingers and a mouse button held down are remembered with their last
 * position, so that going to the background can cancel them. Two flags, hidden and sideways,
 * decide together whether the page puts the game in the background.
 */
#include "WebInput.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "FrameFit.h"
#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Log.h"

namespace eng {

namespace {

// The canvas's box on the page in CSS pixels: left, top, width, height; false if it is not there.
EM_JS(int, webCanvasRect, (const char* selector, double* out), {
    var c = document.querySelector(UTF8ToString(selector));
    if (!c) return 0;
    var r = c.getBoundingClientRect();
    HEAPF64[(out >> 3) + 0] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
    return 1;
});

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* in = static_cast<WebInput*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that merely rest on the screen; only the changed ones are
        // its news.
        if (!t.isChanged) continue;
        const double x = double(t.clientX), y = double(t.clientY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: in->fingerDown(t.identifier, x, y); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: in->fingerMoved(t.identifier, x, y); break;
            case EMSCRIPTEN_EVENT_TOUCHEND: in->fingerUp(t.identifier, x, y, false); break;
            default: in->fingerUp(t.identifier, x, y, true); break;
        }
    }
    // Handled: the page neither scrolls nor zooms, and no mouse events are made up from it.
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* in = static_cast<WebInput*>(user);
    // Only the main button counts. A move is let through whatever its button field says, and
    // mouseMoved drops it unless the button is held.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const double x = double(e->clientX), y = double(e->clientY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN: in->mouseDown(x, y); return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE: in->mouseMoved(x, y); return EM_FALSE;
        default: in->mouseUp(x, y); return EM_FALSE;
    }
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    KeyCode k = keyFromWeb(e->key);
    if (k == KeyCode::Unknown) return EM_FALSE;
    // The auto-repeat of a held key is not passed on but still counts as handled, so a held
    // Backspace or arrow does not act on the page either.
    if (!e->repeat) Director::instance().keyEvent(k, type == EMSCRIPTEN_EVENT_KEYDOWN);
    // Backspace, the arrows and space would otherwise go back a page or scroll it.
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    auto* in = static_cast<WebInput*>(user);
    in->setHidden(e->hidden);
    return EM_FALSE;
}

}  // namespace

// Names are matched exactly; one not listed gives Unknown, and onKey leaves that key to the
// browser.
KeyCode keyFromWeb(const std::string& key) {
    // Escape is its own key (a level pauses on it); a screen without a use for it hears Back.
    if (key == "Escape") return KeyCode::Escape;
    if (key == "Backspace" || key == "BrowserBack" || key == "GoBack") return KeyCode::Back;
    if (key == "Enter") return KeyCode::Enter;
    if (key == " " || key == "Spacebar") return KeyCode::Space;
    if (key == "ArrowLeft") return KeyCode::Left;
    if (key == "ArrowRight") return KeyCode::Right;
    if (key == "ArrowUp") return KeyCode::Up;
    if (key == "ArrowDown") return KeyCode::Down;
    if (key == "ContextMenu") return KeyCode::Menu;
    return KeyCode::Unknown;
}

WebInput::WebInput(Application& app, std::string canvasSelector) : app_(app), canvas_(std::move(canvasSelector)) {}

// The callbacks hold a raw pointer to this object, so they must be gone before it is; setting a
// null callback removes one.
WebInput::~WebInput() {
    if (!installed_) return;
    const char* c = canvas_.c_str();
    emscripten_set_touchstart_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
}

// The object must stay at its address from here on, as the callbacks keep it. The chain stops at
// the first failure, and the window's listeners are added only once the canvas has taken its own.
bool WebInput::install() {
    const char* c = canvas_.c_str();
    bool ok = emscripten_set_touchstart_callback(c, this, EM_TRUE, onTouch) == EMSCRIPTEN_RESULT_SUCCESS;
    ok = ok && emscripten_set_touchmove_callback(c, this, EM_TRUE, onTouch) == EMSCRIPTEN_RESULT_SUCCESS;
    ok = ok && emscripten_set_touchend_callback(c, this, EM_TRUE, onTouch) == EMSCRIPTEN_RESULT_SUCCESS;
    ok = ok && emscripten_set_touchcancel_callback(c, this, EM_TRUE, onTouch) == EMSCRIPTEN_RESULT_SUCCESS;
    ok = ok && emscripten_set_mousedown_callback(c, this, EM_TRUE, onMouse) == EMSCRIPTEN_RESULT_SUCCESS;
    if (!ok) {
        ENG_WARN("input: no canvas '%s' on the page to listen on", c);
        return false;
    }
    // A drag that leaves the canvas goes on until the button comes up, wherever that is.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    installed_ = true;
    return true;
}

// With the canvas box at left 100, 400 wide, and a buffer 800 wide, cx 300 gives (300 - 100) * 800
// / 400 = 400 in the buffer, which FrameFit then places in the frame. Without a usable canvas the
// position is passed on unchanged.
void WebInput::clientToFrame(double cx, double cy, float& fx, float& fy) const {
    double rect[4] = {0, 0, 0, 0};
    int bw = 0, bh = 0;
    emscripten_get_canvas_element_size(canvas_.c_str(), &bw, &bh);
    Size frame = Director::instance().frameSize();
    if (!webCanvasRect(canvas_.c_str(), rect) || rect[2] <= 0 || rect[3] <= 0 || bw <= 0 || bh <= 0) {
        fx = float(cx);
        fy = float(cy);
        return;
    }
    // CSS pixels of the canvas box -> its buffer's pixels -> the frame inside the buffer.
    const double bx = (cx - rect[0]) * double(bw) / rect[2];
    const double by = (cy - rect[1]) * double(bh) / rect[3];
    FrameFit::of(int(frame.width), int(frame.height), bw, bh).toFrame(float(bx), float(by), fx, fy);
}

// Each finger gets a fresh id, from 1 to 1000000 and then from 1 again, since the browser may
// number a touch 0, which is the mouse's id here. A finger that lands in the background or is
// already down is ignored.
void WebInput::fingerDown(long touchId, double cx, double cy) {
    if (background_ || fingers_.count(touchId)) return;
    float x, y;
    clientToFrame(cx, cy, x, y);
    int id = nextFinger_++;
    if (nextFinger_ > 1000000) nextFinger_ = 1;
    fingers_[touchId] = {id, x, y};
    Director::instance().touchBegan(id, x, y);
}

// Fingers not in the map are ignored, such as those cancelTouches has ended while they stayed on
// the glass. The new position is stored for a later cancel.
void WebInput::fingerMoved(long touchId, double cx, double cy) {
    auto it = fingers_.find(touchId);
    if (it == fingers_.end()) return;
    clientToFrame(cx, cy, it->second.x, it->second.y);
    Director::instance().touchMoved(it->second.id, it->second.x, it->second.y);
}

void WebInput::fingerUp(long touchId, double cx, double cy, bool cancelled) {
    auto it = fingers_.find(touchId);
    if (it == fingers_.end()) return;
    // Copied and erased before the Director hears of it, so that going to the background from
    // inside a touch handler cannot cancel the same finger again.
    Finger f = it->second;
    fingers_.erase(it);
    clientToFrame(cx, cy, f.x, f.y);
    if (cancelled) Director::instance().touchCancelled(f.id, f.x, f.y);
    else Director::instance().touchEnded(f.id, f.x, f.y);
}

void WebInput::mouseDown(double cx, double cy) {
    if (background_ || mouseDown_) return;
    clientToFrame(cx, cy, mouseX_, mouseY_);
    mouseDown_ = true;
    Director::instance().touchBegan(0, mouseX_, mouseY_);
}

void WebInput::mouseMoved(double cx, double cy) {
    if (!mouseDown_) return;
    clientToFrame(cx, cy, mouseX_, mouseY_);
    Director::instance().touchMoved(0, mouseX_, mouseY_);
}

void WebInput::mouseUp(double cx, double cy) {
    if (!mouseDown_) return;
    clientToFrame(cx, cy, mouseX_, mouseY_);
    mouseDown_ = false;
    Director::instance().touchEnded(0, mouseX_, mouseY_);
}

// No event brings a position here, so the last stored ones are sent. Later moves and lifts of
// these touches find nothing and are dropped.
void WebInput::cancelTouches() {
    auto& d = Director::instance();
    if (mouseDown_) d.touchCancelled(0, mouseX_, mouseY_);
    mouseDown_ = false;
    for (auto& [touchId, f] : fingers_) d.touchCancelled(f.id, f.x, f.y);
    fingers_.clear();
}

// Does nothing if already there. background_ is set first so that no new touch can begin, and
// touches are cancelled before the application's hook runs.
void WebInput::enterBackground() {
    if (background_) return;
    background_ = true;
    cancelTouches();
    app_.didEnterBackground();
    // The hidden tab costs nothing in sound either.
    Audio::instance().pauseAll();
}

// Either flag alone keeps the game in the background: a phone turned upright while its tab is
// hidden stays there until the tab is shown.
void WebInput::setHidden(bool hidden) {
    hidden_ = hidden;
    if (hidden_ || sideways_) enterBackground();
    else enterForeground();
}

void WebInput::setSideways(bool sideways) {
    sideways_ = sideways;
    if (hidden_ || sideways_) enterBackground();
    else enterForeground();
}

// Acts only after enterBackground. It does not look at hidden_ or sideways_ itself: setHidden and
// setSideways check them before calling it.
void WebInput::enterForeground() {
    if (!background_) return;
    background_ = false;
    Audio::instance().resumeAll();
    app_.willEnterForeground();
}

}  // namespace eng
