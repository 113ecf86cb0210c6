#include "gameplay/RunwayNumber.h"

#include <algorithm>

#include "base/TextNumber.h"
#include "scene/Sprite.h"

namespace play {

void addUprightRunwayNumber(eng::Sprite* runway, int slot) {
    if (!runway || (slot != 1 && slot != 3)) return;
    auto* digit = eng::Sprite::create(eng::textnum::numbered("Runway_Digit_%d.png", slot));
    digit->setName("Runway_Number");
    const eng::Size s = runway->contentSize();
    // The art's number is 34 high on the runway's 72 % wide strip, smaller where that is narrow.
    digit->setScale(std::min(1.0f, 0.72f * s.width * 0.46f / 34.0f));
    digit->setPosition(s.width / 2, 34);
    digit->setRotation(-runway->rotation());
    runway->addChild(digit, 1);
}

}  // namespace play
