#include "screens/LevelCircles.h"

#include <string>

#include "scene/Label.h"
#include "scene/Sprite.h"
#include "screens/LevelRoute.h"

namespace screens {

// Three digits need a smaller size to fit the ring.
float circleNumberSize(int level) { return level <= 99 ? 50 : 37; }

eng::Sprite* makeLevelCircle(int level, CircleState state) {
    auto* circle = eng::Sprite::create("Level_Cercal.png");
    circle->setTag(level_route::pageOf(level));
    auto* number = eng::Label::createWithTTF(std::to_string(level), kCircleNumberFont, circleNumberSize(level));
    number->setColor(eng::Color3B::white());
    eng::Size s = circle->contentSize();
    number->setPosition(s.width * 0.5f, s.height / 2.25f);
    circle->addChild(number);
    if (state == CircleState::Locked) {
        // Faded and greyed: still readable, plainly not open yet.
        circle->setColor({196, 204, 218});
        circle->setOpacity(150);
        number->setColor({236, 238, 242});
    } else if (state == CircleState::Done) {
        auto* badge = eng::Sprite::create("Level_Done_Badge.png");
        badge->setName("Level_Done_Badge");
        badge->setPosition(s.width * 0.86f, s.height * 0.84f);
        circle->addChild(badge, 1);
    }
    return circle;
}

}  // namespace screens
