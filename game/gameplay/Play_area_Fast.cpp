// Fast-forward: the HUD button that runs the field at double speed through quiet stretches.
#include "action/Action.h"
#include "audio/Audio.h"
#include "gameplay/Play_area.h"
#include "scene/Sprite.h"
#include "shell/Layout.h"

using namespace eng;

namespace {

const char* const kOffImage = "Fast_Forward.png";
const char* const kOnImage = "Fast_Forward_On.png";
constexpr int kPressTag = 7310;

}  // namespace

void Play_area::buildFastForwardButton() {
    // Below the pause button, clear of the HUD's texts and of where arrival markers stand.
    const Rect& place = layout::kFastForwardRect;
    fastForwardButton = Sprite::create(kOffImage);
    fastForwardButton->setName("Fast_Forward");
    fastForwardButton->setScale(layout::rx(), layout::ry());
    fastForwardButton->setPosition(layout::topBarPoint(place.midX(), place.midY()));
    addChild(fastForwardButton, 0);
}

void Play_area::setFastForward(bool on) {
    if (fastForward_ == on) return;
    fastForward_ = on;
    if (fastForwardButton) fastForwardButton->setImage(on ? kOnImage : kOffImage);
}

void Play_area::onFastForwardButton() {
    setFastForward(!fastForward_);
    Audio::instance().playEffect(fastForward_ ? "fast_forward_on.mp3" : "fast_forward_off.mp3");
    Sprite* b = fastForwardButton;
    b->stopActionByTag(kPressTag);
    const float rx = layout::rx(), ry = layout::ry();
    b->setScale(rx, ry);
    b->runAction(sequence(scaleTo(0.1f, 0.88f * rx, 0.88f * ry), scaleTo(0.1f, rx, ry)))->setTag(kPressTag);
}
