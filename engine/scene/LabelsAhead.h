#pragma once
#include <string>
#include <vector>

#include "base/Object.h"
#include "scene/Label.h"

namespace eng {

/// Labels made before the frame that shows them, a piece of work a frame: a screen that knows
/// what it is about to show (a result's score lines) spreads their layout and rasterising over
/// the frames before, and the frame that shows them only places them.
class LabelsAhead {
public:
    struct Text {
        std::string text, font;
        float size = 0;
    };
    /// Forgets what was made and queues these.
    void start(std::vector<Text> texts);
    /// One piece: the next label laid out, or the one laid out last rasterised (where frames are
    /// drawn). False once every label is made.
    bool step();
    /// The label made for this text, font and size, as Label::createWithTTF makes it; made now
    /// when it was not made ahead (or has been taken).
    Label* take(const std::string& text, const std::string& font, float size);
    void clear() { entries_.clear(); }
    /// Labels laid out and not yet taken.
    size_t ready() const;

private:
    struct Entry {
        Text text;
        Ref<Label> label;
        bool rasterised = false;
    };
    std::vector<Entry> entries_;
};

}  // namespace eng
