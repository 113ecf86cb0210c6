#include "screens/LevelCircles.h"

#include <string>

#include "scene/Label.h"
#include "scene/Sprite.h"
#include "screens/LevelRoute.h"

namespace screens {

eng::Sprite* makeLevelCircle(int level) {
    auto* circle = eng::Sprite::create("Level_Cercal.png");
    circle->setTag(level_route::pageOf(level));
    // Three digits need a smaller size to fit the ring.
    auto* number = eng::Label::createWithTTF(std::to_string(level), "Xerox Serif Wide Bold.ttf", level <= 99 ? 50 : 37);
    number->setColor(eng::Color3B::white());
    eng::Size s = circle->contentSize();
    number->setPosition(s.width * 0.5f, s.height / 2.25f);
    circle->addChild(number);
    return circle;
}

}  // namespace screens
