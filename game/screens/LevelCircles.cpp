#include "screens/LevelCircles.h"

#include <string>

#include "action/Action.h"
#include "audio/Audio.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "screens/LevelRoute.h"
#include "shell/GameState.h"
#include "shell/Stars.h"

namespace screens {

// Three digits need a smaller size to fit the ring.
float circleNumberSize(int level) { return level <= 99 ? 50 : 37; }

void addStars(eng::Sprite* circle, int won, int before) {
    // An arc over the top of the rim, the middle one highest: clear of the number, the tick at
    // the side and the map's plane, which stands on the lower half of the last circle won.
    const eng::Size s = circle->contentSize();
    constexpr float kAt[3][2] = {{0.2f, 0.9f}, {0.5f, 1.02f}, {0.8f, 0.9f}};
    constexpr float kFirstPop = 0.9f, kBetweenPops = 0.35f;
    for (int k = 0; k < stars::kMaxStars; ++k) {
        const bool on = k < won;
        auto* star = eng::Sprite::create(on ? "Level_Star_On.png" : "Level_Star_Off.png");
        star->setName(on ? "Level_Star_On" : "Level_Star_Off");
        star->setPosition(s.width * kAt[k][0], s.height * kAt[k][1]);
        circle->addChild(star, 2);
        if (on && k >= before) {
            // Just won: it pops in, one after another, each with its chime.
            star->setScale(0);
            const float at = kFirstPop + kBetweenPops * float(k - before);
            star->runAction(eng::sequence(eng::delay(at), eng::callFunc([] { eng::Audio::instance().playEffect("Star_Chime.mp3"); }),
                                          eng::easeBackInOut(eng::scaleTo(0.3f, 1.0f))));
        }
    }
}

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
        badge->setPosition(s.width * 0.96f, s.height * 0.42f);
        circle->addChild(badge, 1);
        const bool fresh = level == New_Stars_Level;
        addStars(circle, stars::stored(level), fresh ? New_Stars_Before : stars::kMaxStars);
        if (fresh) New_Stars_Level = 0;
    }
    return circle;
}

}  // namespace screens
