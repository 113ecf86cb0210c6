// A runway's number reads upright on the screen however the level turns the runway, and sits at
// the runway's foot where its art leaves room.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Object.h"
#include "gameplay/RunwayNumber.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

TEST(RunwayNumber, ReadsUprightAtEveryRotation) {
    eng::Ref<eng::Scene> scene = eng::Scene::create();
    for (float rotation : {0.0f, 90.0f, 180.0f, -135.0f, 270.0f, 33.0f}) {
        SCOPED_TRACE(rotation);
        auto* runway = eng::Sprite::create();
        runway->setContentSize({160, 275});
        runway->setScale(1.5f);
        runway->setRotation(rotation);
        runway->setPosition(320, 568);
        scene->addChild(runway);
        play::addUprightRunwayNumber(runway, 1);
        eng::Node* digit = runway->getChildByName("Runway_Number");
        ASSERT_NE(digit, nullptr);
        const eng::Affine t = digit->nodeToWorldTransform();
        // No turn left in the digit's transform: its x axis points right and its y axis up.
        EXPECT_NEAR(t.b, 0, 1e-3);
        EXPECT_NEAR(t.c, 0, 1e-3);
        EXPECT_GT(t.a, 0);
        EXPECT_GT(t.d, 0);
        const eng::Vec2 foot = runway->convertToWorldSpace({80, 34});
        EXPECT_NEAR(digit->worldPosition().x, foot.x, 1e-2);
        EXPECT_NEAR(digit->worldPosition().y, foot.y, 1e-2);
    }
    // The helipad has no number.
    auto* pad = eng::Sprite::create();
    scene->addChild(pad);
    play::addUprightRunwayNumber(pad, 2);
    EXPECT_EQ(pad->getChildByName("Runway_Number"), nullptr);
    scene = nullptr;
    eng::Object::drainPool();
}
