/*
 * Adds a badge sprite to a popup panel, with the current level number as the badge's child, so the
 * number moves and scales with it.
 */
#include "gameplay/LevelBadge.h"

#include <string>

#include "scene/Label.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"

namespace play {

eng::Label* addLevelBadge(eng::Node* panel, eng::Vec2 at, float smallFont, float largeFont, eng::Sprite** badgeOut) {
    auto* badge = eng::Sprite::create("Poup_Rounded.png");
    badge->setPosition(at);
    badge->setScale(layout::scale());
    panel->addChild(badge);
    // Level 99 still takes smallFont; 100 is the first to take largeFont.
    auto* number = eng::Label::createWithTTF(std::to_string(Which_Level), "Fredoka One.ttf",
                                             Which_Level < 100 ? smallFont : largeFont);
    number->setColor({255, 255, 255});
    // Half the badge's unscaled content size is its centre in its own coordinates, whatever scale
    // the badge has.
    number->setPosition(badge->contentSize().width / 2, badge->contentSize().height / 2);
    badge->addChild(number);
    if (badgeOut) *badgeOut = badge;
    return number;
}

}  // namespace play
