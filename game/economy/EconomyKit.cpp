/*
 * Supplies two scale animations, a banner image and write-through preference setters. Both
 * animations finish by setting an absolute scale, so they suit nodes that rest at that scale.
 */
#include "economy/EconomyKit.h"

#include "scene/Sprite.h"
#include "shell/Layout.h"
#include "storage/PreferenceStore.h"

namespace economy {

// Squeezes the width, then the height, then settles at layout::scale(), 0.3 s in all.
eng::ActionPtr squashEffect() {
    const float rx = layout::rx(), ry = layout::ry();
    return eng::sequence(eng::scaleTo(0.1f, 0.9f * rx, ry), eng::scaleTo(0.1f, rx, 0.9f * ry),
                         eng::scaleTo(0.1f, layout::scale()));
}

eng::ActionPtr pressEffect(float sx, float sy) {
    return eng::sequence(eng::scaleTo(0.2f, 0.9f * sx, 0.9f * sy), eng::scaleTo(0.2f, sx, sy));
}

eng::Sprite* addBannerPlaceholder(eng::Node* screen) {
    auto* s = eng::Sprite::create("Ad_Size.png");
    s->setAnchorPoint({0.5f, 1.0f});
    s->setPosition(layout::screenPoint(320, 0));
    screen->addChild(s, 10000);
    return s;
}

// Flushes after each write, so several values stored in a row cost one flush apiece.
void storeInt(const char* key, int value) {
    auto& store = eng::PreferenceStore::instance();
    store.setInt(key, value);
    store.flush();
}

void storeBool(const char* key, bool value) {
    auto& store = eng::PreferenceStore::instance();
    store.setBool(key, value);
    store.flush();
}

}  // namespace economy
