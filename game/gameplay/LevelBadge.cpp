/*
 * Hangs a badge sprite on a popup panel and centres the current level's number in it, with text,
 * font and size all coming from one function so that labels made ahead can use the same values.
 */
#include "gameplay/LevelBadge.h"

#include <string>

#include "scene/Label.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"

namespace play {

// The pause popup passes 40 and 27, so level 99 is drawn at 40 and level 100 at 27.
eng::LabelsAhead::Text levelBadgeNumber(float smallFont, float largeFont) {
    return {std::to_string(Which_Level), "Fredoka One.ttf", Which_Level < 100 ? smallFont : largeFont};
}

eng::Label* addLevelBadge(eng::Node* panel, eng::Vec2 at, float smallFont, float largeFont, eng::Sprite** badgeOut,
                          eng::LabelsAhead* ahead) {
    auto* badge = eng::Sprite::create("Poup_Rounded.png");
    badge->setPosition(at);
    badge->setScale(layout::scale());
    panel->addChild(badge);
    const eng::LabelsAhead::Text t = levelBadgeNumber(smallFont, largeFont);
    eng::Label* number = ahead ? ahead->take(t.text, t.font, t.size) : eng::Label::createWithTTF(t.text, t.font, t.size);
    number->setColor({255, 255, 255});
    // Half the unscaled content size is the centre, because the number is the badge's child and
    // inherits its scale.
    number->setPosition(badge->contentSize().width / 2, badge->contentSize().height / 2);
    badge->addChild(number);
    if (badgeOut) *badgeOut = badge;
    return number;
}

}  // namespace play
