#pragma once
// The result popup at the end of a level: its score, the stored progress and score total, and the
// buttons that lead on (next, share, menu after a win; retry, skip for a video after a loss).
#include <vector>

#include "base/Geometry.h"
#include "scene/LabelsAhead.h"

namespace eng {
class ColorLayer;
class Label;
class Layer;
class Sprite;
}
class Play_area;

class ResultPopup {
public:
    explicit ResultPopup(Play_area& area) : area_(area) {}

    /// Opens the result (1 completed, 2 failed), or closes it when it is up.
    void toggle(int result);
    /// Lays out and rasterises the popup's fixed texts while the level loads.
    void prepare();
    /// Starts making the labels the popup will show for `result` as things stand, a label's
    /// layout or its texture a frame, so the frame that opens it only places them (a win opens
    /// a second after its last landing).
    void prepareFor(int result);
    void onTouch(eng::Vec2 world);

    /// Score lines of a result: the level bonus and the total bonus for `landed` planes down.
    static int levelBonus(bool completed, int landed);
    static int totalBonus(bool completed, int landed);

    bool open = false;
    eng::ColorLayer* shade = nullptr;
    eng::Layer* panel = nullptr;
    eng::Sprite* board = nullptr;
    eng::Sprite* buttons[6] = {};  ///< 1-based: next, share, menu, retry, skip
    eng::Label* labels[6] = {};    ///< title, planes, level bonus, total bonus, score, coins
    eng::Sprite* lines[2] = {};
    eng::Sprite* badge = nullptr;

    /// The texts and sizes for `result` as things stand: the labels', in their order, then the
    /// level badge's number.
    std::vector<eng::LabelsAhead::Text> texts(int result) const;

private:
    Play_area& area_;
    eng::LabelsAhead ahead_;
};
