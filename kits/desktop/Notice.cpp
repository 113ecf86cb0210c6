/*
 * Builds two kinds of overlay from the shared drawing helpers: a message strip that leaves by
 * timer and a dialog that waits for an answer. Both are known by their root's name, but a new
 * notice replaces one of the same name, while a repeated question is ignored. In both, the overlay
 * is taken down before the caller's function runs, so that function may open another under the
 * same name.
 */
#include "desktop/Notice.h"

#include <memory>

#include "app/Director.h"
#include "desktop/Overlay.h"
#include "scene/Label.h"
#include "scene/Node.h"

namespace kits::desktop {

void showNotice(const std::string& name, const std::string& text, float seconds, std::function<void()> onDone) {
    if (eng::Node* old = Overlay::find(name)) Overlay::remove(old);
    eng::Size vs = eng::Director::instance().visibleSize();
    eng::Node* root = makeRoot(name);
    root->addChild(makeRect({vs.width * 0.05f, vs.height * 0.45f, vs.width * 0.9f, vs.height * 0.1f}, {30, 30, 30, 220}));
    auto* label = makeText(text, 24, {vs.width / 2, vs.height * 0.5f});
    label->setDimensions(vs.width * 0.85f, 0);
    root->addChild(label);
    Overlay::add(root, z::Notice);
    // The reference keeps this node alive until the timer fires, even if it was removed earlier.
    // Its address therefore cannot be reused, and the late removal never hits a newer notice of
    // the same name. onDone runs either way.
    eng::Ref<eng::Node> keep(root);
    Overlay::later([keep, onDone] {
        Overlay::remove(keep.get());
        if (onDone) onDone();
    }, seconds);
}

void showQuestion(const std::string& name, const std::string& title, const std::string& question,
                  const std::string& yes, const std::string& no, std::function<void(bool)> onAnswer) {
    // The first dialog and its callback stay in force; the second caller's onAnswer is never
    // called.
    if (Overlay::find(name)) return;
    eng::Size vs = eng::Director::instance().visibleSize();
    eng::Node* root = makeRoot(name);
    root->addChild(makeRect({0, 0, vs.width, vs.height}, {0, 0, 0, 150}));
    float w = vs.width * 0.8f, h = 300, x = (vs.width - w) / 2, y = (vs.height - h) / 2;
    root->addChild(makeRect({x, y, w, h}, {250, 250, 250, 255}));
    root->addChild(makeText(title, 36, {vs.width / 2, y + h - 50}, {30, 30, 30}));
    auto* q = makeText(question, 26, {vs.width / 2, y + h - 120}, {60, 60, 60});
    q->setDimensions(w - 40, 0);
    root->addChild(q);
    // The boxes leave 30 points at each edge and between them. For a visible width of 720, w is
    // 576 and x is 72, so yes spans 102 to 345 and no spans 375 to 618, with the panel ending at
    // 648.
    eng::Rect yesBox{x + 30, y + 30, w / 2 - 45, 70}, noBox{x + w / 2 + 15, y + 30, w / 2 - 45, 70};
    root->addChild(makeRect(yesBox, {40, 150, 90, 255}));
    root->addChild(makeText(yes, 28, {yesBox.midX(), yesBox.midY()}));
    root->addChild(makeRect(noBox, {200, 70, 60, 255}));
    root->addChild(makeText(no, 28, {noBox.midX(), noBox.midY()}));
    eng::Node* raw = root;
    takeTouches(root, [raw, yesBox, noBox, onAnswer](eng::Vec2 at) {
        bool isYes = yesBox.containsPoint(at), isNo = noBox.containsPoint(at);
        // A tap outside both buttons leaves the dialog open.
        if (!isYes && !isNo) return;
        // Removal drops the overlay list's hold on the node, so this one keeps it alive until the
        // answer has been delivered.
        eng::Ref<eng::Node> keep(raw);
        Overlay::remove(raw);
        if (onAnswer) onAnswer(isYes);
    });
    // Back dismisses the dialog, as the second button does.
    closeOnBack(root, [onAnswer] { if (onAnswer) onAnswer(false); });
    Overlay::add(root, z::Dialog);
}

}  // namespace kits::desktop
