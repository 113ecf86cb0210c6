// Desktop input: SDL events as the game's touches, keys and lifecycle hooks.
#include <SDL.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "sdl/DesktopInput.h"

namespace {

// Feeds hand-built SDL events to a DesktopInput and checks what the engine hears. Touches and keys
// travel through the Director's event listeners into the fixture's seen and keys lists, while
// lifecycle changes reach a recording application that logs them as strings. SetUp must register
// the listeners and give the input its geometry before a test sends its first event, since
// positions are mapped through that geometry. Tests then compare the recorded order, ids and world
// positions, so an event that should be ignored shows up as an extra entry.
struct RecordingApp : eng::Application {
    bool didFinishLaunching() override { return true; }
    void didEnterBackground() override { calls.push_back("background"); }
    void willEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

class DesktopInputTest : public EngineTest {
protected:
    void SetUp() override {
        // The Director is one shared instance, so this size outlasts the test unless TearDown sets
        // another. It is set before the base SetUp so that setup already runs with a 540 x 960
        // frame.
        eng::Director::instance().setFrameSize({540, 960});
        EngineTest::SetUp();
        auto touches = std::make_unique<eng::TouchAllAtOnceListener>();
        // Builds one recorder per phase. The inner lambda holds the phase pointer by value, and as
        // it points to a string literal it stays valid after SetUp returns.
        auto note = [this](const char* phase) {
            return [this, phase](const std::vector<eng::Touch*>& ts) {
                for (eng::Touch* t : ts) seen.push_back({phase, t->id(), t->location()});
            };
        };
        touches->onBegan = note("began");
        touches->onMoved = note("moved");
        touches->onEnded = note("ended");
        touches->onCancelled = note("cancelled");
        eng::Director::instance().events().add(std::move(touches), scene);
        auto keys = std::make_unique<eng::KeyListener>();
        // The local listener pointer hides the member of the same name, hence this-> to reach the
        // list of recorded keys.
        keys->onPressed = [this](eng::KeyCode k) { this->keys.push_back({k, true}); };
        keys->onReleased = [this](eng::KeyCode k) { this->keys.push_back({k, false}); };
        eng::Director::instance().events().add(std::move(keys), scene);
        // Window points, output pixels and frame are all 540 x 960 here, so mouse coordinates map
        // one to one and only y is turned over.
        input.setGeometry(540, 960, 540, 960, eng::Letterbox{});
    }
    void TearDown() override {
        EngineTest::TearDown();
        eng::Director::instance().setFrameSize({640, 1136});
    }
    // SDL_Event is a union, so the type decides whether the motion or the button part is filled;
    // button has no effect on a motion event.
    SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x; e.motion.y = y; e.motion.which = which;
        } else {
            e.button.x = x; e.button.y = y; e.button.button = button; e.button.which = which;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
    SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        return e;
    }
    SDL_Event window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    }
    // Copies the id and position at the moment of the call, so a later move of the same touch
    // cannot alter earlier entries.
    struct Seen { std::string phase; int id; eng::Vec2 at; };
    std::vector<Seen> seen;
    std::vector<std::pair<eng::KeyCode, bool>> keys;
    RecordingApp app;
    // Declared after app because members are built in order and destroyed in reverse: the
    // application exists for as long as the input that refers to it.
    eng::DesktopInput input{app};
};

TEST_F(DesktopInputTest, TheLeftMouseButtonIsFingerZero) {
    input.handle(mouse(SDL_MOUSEMOTION, 5, 5));                     // hovering is no touch
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));  // a touch's echo
    ASSERT_TRUE(seen.empty());
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    input.handle(mouse(SDL_MOUSEMOTION, 120, 260));
    input.handle(mouse(SDL_MOUSEBUTTONUP, 130, 300));
    // With the button up, motion is hovering again, so the count stays at three.
    input.handle(mouse(SDL_MOUSEMOTION, 140, 300));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].phase, "began");
    EXPECT_EQ(seen[1].phase, "moved");
    EXPECT_EQ(seen[2].phase, "ended");
    for (auto& s : seen) EXPECT_EQ(s.id, 0);
    // Pixels from the top-left become world points from the bottom-left.
    EXPECT_FLOAT_EQ(seen[0].at.x, 100);
    // 960 - 200 = 760, and the release at 300 gives 660.
    EXPECT_FLOAT_EQ(seen[0].at.y, 760);
    EXPECT_FLOAT_EQ(seen[2].at.y, 660);
}

TEST_F(DesktopInputTest, HighDpiAndLetterboxMapBackToTheFrame) {
    // A window of 540 x 600 points on a 2x screen: 1080 x 1200 pixels, the 540 x 960 frame
    // scaled by 1.25 with bars left and right.
    eng::Letterbox box = eng::Letterbox::fit(540, 960, 1080, 1200);
    input.setGeometry(540, 600, 1080, 1200, box);
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 270, 300));
    input.handle(finger(SDL_FINGERDOWN, 77, 0.5f, 1.0f));
    ASSERT_EQ(seen.size(), 2u);
    // The scaled frame is 540 * 1.25 = 675 pixels wide, leaving 405 for the two bars. Both events
    // lie at pixel x 540: the mouse as 270 points times 2, the finger as 0.5 of 1080.
    const float fx = (540 - box.offsetX) / 1.25f;
    EXPECT_NEAR(seen[0].at.x, fx, 0.01);
    // 300 points are 600 pixels, 600 / 1.25 = 480 from the top, and 960 - 480 = 480 from the
    // bottom. The finger at 1.0 is on the bottom edge, so its y is 0.
    EXPECT_NEAR(seen[0].at.y, 480, 0.01);
    EXPECT_NEAR(seen[1].at.x, fx, 0.01);
    EXPECT_NEAR(seen[1].at.y, 0, 0.01);
}

TEST_F(DesktopInputTest, FingersKeepTheirOwnIds) {
    // The first id does not fit in 32 bits while the game's touch ids are ints, so ids have to be
    // assigned rather than cast.
    const SDL_FingerID a = 0x7fffffff12LL, b = 3;
    input.handle(finger(SDL_FINGERDOWN, a, 0.1f, 0.1f));
    input.handle(finger(SDL_FINGERDOWN, b, 0.9f, 0.9f));
    input.handle(finger(SDL_FINGERDOWN, b, 0.9f, 0.9f));   // a repeated press is not a new finger
    input.handle(finger(SDL_FINGERMOTION, 999, 0.5f, 0.5f));  // never went down
    input.handle(finger(SDL_FINGERMOTION, a, 0.2f, 0.1f));
    input.handle(finger(SDL_FINGERUP, b, 0.8f, 0.9f));
    input.handle(finger(SDL_FINGERUP, a, 0.2f, 0.2f));
    // Two began, one moved and two ended; the repeated press and the unknown finger add nothing.
    ASSERT_EQ(seen.size(), 5u);
    const int idA = seen[0].id, idB = seen[1].id;
    // Id 0 belongs to the mouse, so no finger may take it.
    EXPECT_NE(idA, 0);
    EXPECT_NE(idB, 0);
    EXPECT_NE(idA, idB);
    EXPECT_EQ(seen[2].phase, "moved");
    EXPECT_EQ(seen[2].id, idA);
    // 0.2 of the 540 wide frame is 108.
    EXPECT_NEAR(seen[2].at.x, 108, 0.01);
    EXPECT_EQ(seen[3].phase, "ended");
    EXPECT_EQ(seen[3].id, idB);
    EXPECT_EQ(seen[4].id, idA);
}

TEST_F(DesktopInputTest, EscapeBackspaceAndAndroidBackAreTheBackKey) {
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) {
        input.handle(key(SDL_KEYDOWN, k));
        input.handle(key(SDL_KEYDOWN, k, true));  // auto-repeat is one press
        input.handle(key(SDL_KEYUP, k));
    }
    input.handle(key(SDL_KEYDOWN, SDLK_q));
    // Three keys with a press and a release each; the repeats and the q leave no entry.
    ASSERT_EQ(keys.size(), 6u);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].first, eng::KeyCode::Back);
        EXPECT_EQ(keys[i].second, i % 2 == 0);
    }
    EXPECT_EQ(eng::keyFromSdl(SDLK_RETURN), eng::KeyCode::Enter);
    EXPECT_EQ(eng::keyFromSdl(SDLK_a), eng::KeyCode::Unknown);
}

TEST_F(DesktopInputTest, EscapeIsHeardByNameOnlyWhereAskedForAndFullScreenKeysAreTheWindows) {
    // A listener that asks for Escape (a level's pause) hears it as Escape, the others as Back.
    std::vector<eng::KeyCode> own;
    auto listener = std::make_unique<eng::KeyListener>();
    listener->hearsEscape = true;
    // Records releases only, so each key adds one entry to own.
    listener->onReleased = [&](eng::KeyCode k) { own.push_back(k); };
    eng::Director::instance().events().add(std::move(listener), scene);
    int toggles = 0;
    input.onToggleFullscreen([&] { ++toggles; });
    input.handle(key(SDL_KEYDOWN, SDLK_ESCAPE));
    input.handle(key(SDL_KEYUP, SDLK_ESCAPE));
    input.handle(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    input.handle(key(SDL_KEYUP, SDLK_BACKSPACE));
    EXPECT_EQ(own, (std::vector<eng::KeyCode>{eng::KeyCode::Escape, eng::KeyCode::Back}));
    ASSERT_EQ(keys.size(), 4u);
    for (const auto& k : keys) EXPECT_EQ(k.first, eng::KeyCode::Back);
    // F11 and Alt+Enter go to the window, press and release; Enter alone is the game's.
    keys.clear();
    input.handle(key(SDL_KEYDOWN, SDLK_F11));
    input.handle(key(SDL_KEYDOWN, SDLK_F11, true));
    input.handle(key(SDL_KEYUP, SDLK_F11));
    input.handle(key(SDL_KEYDOWN, SDLK_RETURN, false, KMOD_LALT));
    // This release carries no Alt modifier, so the input has to remember that the press was the
    // window's; otherwise the game would hear a release without its press.
    input.handle(key(SDL_KEYUP, SDLK_RETURN));  // Alt let go first: still the window's
    // One toggle from F11, whose repeat does not count, and one from Alt+Enter.
    EXPECT_EQ(toggles, 2);
    EXPECT_TRUE(keys.empty());
    // The remembered press must be forgotten by now, or this plain Enter would be swallowed too.
    input.handle(key(SDL_KEYDOWN, SDLK_RETURN));
    input.handle(key(SDL_KEYUP, SDLK_RETURN));
    EXPECT_EQ(keys, (std::vector<std::pair<eng::KeyCode, bool>>{{eng::KeyCode::Enter, true}, {eng::KeyCode::Enter, false}}));
}

TEST_F(DesktopInputTest, LeavingTheWindowIsTheBackgroundAndComingBackTheForeground) {
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    input.handle(window(SDL_WINDOWEVENT_FOCUS_LOST));
    input.handle(window(SDL_WINDOWEVENT_MINIMIZED));  // already in the background
    EXPECT_TRUE(input.inBackground());
    // Either event can signal the return, but only the first of the pair calls the foreground
    // hook. The next pair leaves and returns by minimise and show instead.
    input.handle(window(SDL_WINDOWEVENT_RESTORED));
    input.handle(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    input.handle(window(SDL_WINDOWEVENT_MINIMIZED));
    input.handle(window(SDL_WINDOWEVENT_SHOWN));
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground", "background", "foreground"}));
    // The finger that was down when the window was left is cancelled, not left hanging.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].phase, "cancelled");
    // Taking the flag also clears it: one exposure gives true once, then false. Restoring and
    // showing the window did not set it.
    EXPECT_FALSE(input.takeExposed());
    input.handle(window(SDL_WINDOWEVENT_EXPOSED));
    EXPECT_TRUE(input.takeExposed());
    EXPECT_FALSE(input.takeExposed());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The return value tells the caller whether to go on: false for quit, true for an ordinary
    // event such as a moved window.
    EXPECT_FALSE(input.handle(quit));
    EXPECT_TRUE(input.handle(window(SDL_WINDOWEVENT_MOVED)));
}

}  // namespace
