#pragma once
// The last crash shown again: the field's last seconds are recorded as play goes; after a crash
// the FAILED popup offers a replay of the five seconds before it at half speed, with the two
// planes and their lines picked out, and then comes back as it was.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/Object.h"
#include "gameplay/Recorder.h"

namespace eng {
class Label;
class Layer;
class Node;
class Sprite;
}
class Play_area;

class CrashReplay {
public:
    static constexpr const char* kButtonName = "Replay_Button";
    static constexpr const char* kViewName = "Replay_View";
    static constexpr const char* kPlaneName = "Replay_Plane";
    /// Seconds of play kept, and the pace they are shown at.
    static constexpr float kSeconds = 5.0f;
    static constexpr float kPace = 0.5f;

    explicit CrashReplay(Play_area& area);
    ~CrashReplay();

    /// Records the field as it stands after `dt` seconds more of play.
    void record(float dt);
    /// The two planes that crashed.
    void setCrash(int a, int b) {
        crashA_ = a;
        crashB_ = b;
    }
    /// Puts the replay button on a FAILED popup's panel at `at` (panel space).
    void addButton(eng::Node* panel, eng::Vec2 at);
    /// A touch while the result popup is up: true when the replay took it.
    bool onTouch(eng::Vec2 world);
    bool playing() const { return view_ != nullptr; }
    /// Starts the replay over the field (the popup hides until it ends).
    void start();
    /// Ends it and brings the popup back.
    void finish();
    const play::Recorder& recorder() const { return recorder_; }

private:
    void step(float dt);
    void show(const play::FieldShot& shot);
    eng::Sprite* ghostFor(const play::PlaneShot& p);
    void setLive(bool visible);

    Play_area& area_;
    play::Recorder recorder_;
    double playTime_ = 0;
    int crashA_ = 0, crashB_ = 0;
    // The line each plane had when last recorded, to share it while it does not change.
    struct LineMemo {
        size_t size = 0;
        int index = -1;
        uint64_t lineSerial = 0;
        eng::Vec2 last;
        std::shared_ptr<const std::vector<eng::Vec2>> line;
    };
    std::vector<LineMemo> memo_;

    /// Held, so a popup that lets its panel go never leaves it dangling.
    eng::Ref<eng::Sprite> button_;
    // While it plays.
    eng::Layer* view_ = nullptr;
    eng::Node* lineLayer_ = nullptr;
    eng::Label* clock_ = nullptr;
    std::string clockText_;
    double elapsed_ = 0;
    double from_ = 0, to_ = 0;
    struct Ghost {
        int number = 0;
        eng::Sprite* sprite = nullptr;
        eng::Sprite* ring = nullptr;
        eng::Node* dots = nullptr;
        const std::vector<eng::Vec2>* line = nullptr;
    };
    std::vector<Ghost> ghosts_;
    std::vector<eng::Node*> hidden_;
};
