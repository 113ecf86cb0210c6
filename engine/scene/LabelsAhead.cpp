/*
 * Spreads the making of labels over many calls: texts are queued, each step does one piece of
 * work, and finished labels are handed out by exact text, font and size.
 */
#include "scene/LabelsAhead.h"

#include <algorithm>

#include "scene/Label.h"

namespace eng {

void LabelsAhead::start(std::vector<Text> texts) {
    entries_.clear();
    for (Text& t : texts) entries_.push_back({std::move(t), {}, false});
}

// Finishes one entry before starting the next: two texts take four calls returning true, and the
// fifth returns false.
bool LabelsAhead::step() {
    for (Entry& e : entries_) {
        if (!e.label) {
            e.label = Label::createWithTTF(e.text.text, e.text.font, e.text.size);
            return true;
        }
        if (!e.rasterised) {
            e.rasterised = true;
            e.label->rasteriseAhead();
            return true;
        }
    }
    return false;
}

Label* LabelsAhead::take(const std::string& text, const std::string& font, float size) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.label && e.text.text == text && e.text.font == font && e.text.size == size;
    });
    if (it == entries_.end()) return Label::createWithTTF(text, font, size);
    // Unowned once out of the list, it lives to the frame's end, as a label just made does.
    Label* label = it->label.get();
    // Erasing the entry means a text queued twice yields two separate labels.
    entries_.erase(it);
    return label;
}

size_t LabelsAhead::ready() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.label); }));
}

}  // namespace eng
