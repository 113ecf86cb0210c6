/*
 * Checks node geometry, the order in which listeners hear a touch, the drawing order of children,
 * and what becomes of textures when a render device goes away. Each test hangs nodes under the
 * fixture's scene and then acts through the Director or asks the nodes directly. The two ordering
 * tests lean on each other: one works out listener order from sortedChildren(), and the other
 * checks sortedChildren() against a plain stable sort.
 */
#include "EngineFixture.h"

#include <algorithm>
#include <functional>

#include "scene/Events.h"
#include "scene/Scene.h"

using namespace eng;

class NodeTest : public EngineTest {};

TEST_F(NodeTest, BoundingBoxFollowsTransformAndIsEmptyAtScaleZero) {
    Node* n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 300);
    scene->addChild(n);
    Rect b = n->boundingBox();
    // The position places the anchor, here the middle: 200 - 100 / 2 is 150, and 300 - 50 / 2 is
    // 275.
    EXPECT_FLOAT_EQ(b.minX(), 150);
    EXPECT_FLOAT_EQ(b.minY(), 275);
    n->setRotation(90);
    b = n->boundingBox();
    // A quarter turn swaps width and height. The comparison has a tolerance because the sine and
    // cosine are not exact.
    EXPECT_NEAR(b.size.width, 50, 1e-3);
    EXPECT_NEAR(b.size.height, 100, 1e-3);
    n->setScale(0);
    EXPECT_TRUE(n->boundingBox().empty());
    // Not even the node's own position counts as inside, so a node scaled to nothing cannot be
    // hit.
    EXPECT_FALSE(n->boundingBox().containsPoint({200, 300}));
}

TEST_F(NodeTest, RotationIsClockwiseAndWorldConversionRoundTrips) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90);
    scene->addChild(parent);
    Node* child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child);
    // The parent's quarter turn takes the child's (10, 0) to (0, -10), and its position then adds
    // (100, 100), giving (100, 90).
    Vec2 w = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(w.x, 100, 1e-3);  // +x turned clockwise points down
    EXPECT_NEAR(w.y, 90, 1e-3);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST_F(NodeTest, LayersScaleAboutTheirCentre) {
    Layer* l = Layer::create();
    l->setContentSize({200, 100});
    l->setPosition(0, 0);
    scene->addChild(l);
    l->setScale(0.5f);
    // No anchor is set. The centre (100, 50) stays put while the size halves to 100 by 50, so the
    // corner moves from the origin to (50, 25).
    Rect b = l->boundingBox();
    EXPECT_FLOAT_EQ(b.minX(), 50);
    EXPECT_FLOAT_EQ(b.minY(), 25);
}

TEST_F(NodeTest, TopMostListenerHearsFirstAndPausedOrDisabledHearNothing) {
    std::vector<std::string> heard;
    // Hands the listener over to the dispatcher and returns a plain pointer, which the test does
    // not own and uses only to switch the listener off.
    auto addListener = [&](Node* n, std::string name) {
        auto l = std::make_unique<TouchAllAtOnceListener>();
        l->onBegan = [&heard, name](const std::vector<Touch*>&) { heard.push_back(name); };
        return Director::instance().events().add(std::move(l), n);
    };
    Node* below = Node::create();
    Node* above = Node::create();
    // The upper node is added first, so it is its z of 5 against 1 that puts it on top, not
    // insertion order.
    scene->addChild(above, 5);
    scene->addChild(below, 1);
    addListener(below, "below");
    auto* topListener = addListener(above, "above");
    auto tap = [&] {
        Director::instance().touchBegan(0, 10, 10);
        Director::instance().touchEnded(0, 10, 10);
    };
    tap();
    EXPECT_EQ(heard, (std::vector<std::string>{"above", "below"}));
    heard.clear();
    // Two separate ways to silence: one switches off the listener itself, the other pauses the
    // node it belongs to.
    topListener->setEnabled(false);
    below->pause();
    tap();
    EXPECT_TRUE(heard.empty());
}

TEST_F(NodeTest, ListenersHearInReverseDrawingOrderThroughNestingAndNegativeZ) {
    // Behind and in front of their parents, equal z in insertion order, and two listeners on one
    // node (registration order); the drawing walk below is the order they must hear in, reversed.
    std::vector<std::string> heard;
    // Kept in registration order, so that several names on one node come out in the order they
    // were added.
    std::vector<std::pair<Node*, std::string>> registered;
    auto listen = [&](Node* n, std::string name) {
        auto l = std::make_unique<TouchAllAtOnceListener>();
        l->onBegan = [&heard, name](const std::vector<Touch*>&) { heard.push_back(name); };
        Director::instance().events().add(std::move(l), n);
        registered.push_back({n, name});
    };
    Node* a = Node::create();
    Node* a1 = Node::create();
    Node* a2 = Node::create();
    Node* a2x = Node::create();
    Node* b = Node::create();
    Node* b1 = Node::create();
    Node* b2 = Node::create();
    Node* c = Node::create();
    scene->addChild(a, 0);
    a->addChild(a1, -1);
    a->addChild(a2, 3);
    a2->addChild(a2x, -5);
    scene->addChild(b, 0);  // same z as a, added later: drawn after it
    b->addChild(b1, 2);
    b->addChild(b2, 2);
    scene->addChild(c, -2);
    // Registered in a jumbled order, so neither registration order nor its reverse could pass for
    // the right answer.
    listen(a2x, "a2x");
    listen(b1, "b1");
    listen(a, "a");
    listen(c, "c");
    listen(b, "b");
    listen(a1, "a1");
    listen(a2, "a2");
    listen(b2, "b2");
    listen(a, "a again");
    listen(scene, "scene");

    std::vector<Node*> drawn;
    // Visits children with negative z, then the node, then the rest. It relies on sortedChildren()
    // being in ascending z, since the first loop stops at the first child that is not negative.
    std::function<void(Node*)> walk = [&](Node* n) {
        const auto& kids = n->sortedChildren();
        size_t i = 0;
        for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) walk(kids[i]);
        drawn.push_back(n);
        for (; i < kids.size(); ++i) walk(kids[i]);
    };
    walk(scene);
    std::vector<std::string> expected;
    // Only the nodes are reversed. Listeners on the same node keep their registration order, so
    // "a" comes before "a again".
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        for (auto& [node, name] : registered)
            if (node == *it) expected.push_back(name);

    Director::instance().touchBegan(0, 10, 10);
    Director::instance().touchEnded(0, 10, 10);
    EXPECT_EQ(heard, expected);
    // The list written out guards against a mistake shared by the walk and the engine. The drawing
    // order is c, scene, a1, a, a2x, a2, b, b1, b2.
    EXPECT_EQ(heard, (std::vector<std::string>{"b2", "b1", "b", "a2", "a2x", "a", "a again", "a1", "scene", "c"}));
}

TEST_F(NodeTest, DrawingOrderStaysZThenInsertionThroughAddsAndRemovesBetweenDraws) {
    Node* parent = Node::create();
    scene->addChild(parent);
    // Removed nodes stay listed here; expected() leaves them out by looking at their parent.
    std::vector<std::pair<Node*, int>> added;  // in insertion order, with z
    auto add = [&](int z) {
        Node* c = Node::create();
        parent->addChild(c, z);
        added.push_back({c, z});
        return c;
    };
    // Works the order out afresh on each call. Each z is read from the node, so later changes
    // count, and the stable sort keeps equal ones in insertion order.
    auto expected = [&] {
        std::vector<std::pair<Node*, int>> live;
        for (auto& e : added)
            if (e.first->parent() == parent) live.push_back({e.first, e.first->localZOrder()});
        std::stable_sort(live.begin(), live.end(), [](auto& a, auto& b) { return a.second < b.second; });
        std::vector<Node*> out;
        for (auto& e : live) out.push_back(e.first);
        return out;
    };
    // Each step changes the children and then asks for the drawing order, as a frame would.
    add(0);
    add(5);
    EXPECT_EQ(parent->sortedChildren(), expected());
    add(5);   // same z as the last: after it
    Node* low = add(-3);  // behind everything
    EXPECT_EQ(parent->sortedChildren(), expected());
    add(7);
    add(0);   // lower than the last
    EXPECT_EQ(parent->sortedChildren(), expected());
    Node* first = added[0].first;
    // Takes out the older of two children with z 0, leaving -3, 0, 5, 5, 7.
    first->removeFromParent();
    EXPECT_EQ(parent->sortedChildren(), expected());
    // A removal and an addition with no query between them, so both changes must show in one
    // answer.
    low->removeFromParent();
    add(7);
    EXPECT_EQ(parent->sortedChildren(), expected());
    // Raises the older 5 to 9 without adding it again. The 8 added next must go before it: 0, 5,
    // 7, 7, 8, 9.
    added[1].first->setLocalZOrder(9);
    add(8);
    EXPECT_EQ(parent->sortedChildren(), expected());
    parent->removeAllChildren();
    add(1);
    EXPECT_EQ(parent->sortedChildren(), expected());
    // The size is checked separately, to show that exactly the new child is left after the
    // clearing.
    EXPECT_EQ(parent->sortedChildren().size(), 1u);
}

namespace {
// Counts what a device is asked to do; destroying it with live textures must be safe once released.
class CountingDevice : public RenderDevice {
public:
    // Ids count up from 1, so no two textures of one device share an id.
    TextureId createTexture(const Image&) override { ++created; return TextureId(created); }
    void destroyTexture(TextureId) override { ++destroyed; }
    void beginFrame(int, int, Color4B) override {}
    void setClip(int, int, int, int) override {}
    void drawQuads(TextureId, BlendMode, const Vertex*, size_t n) override { quads += n; }
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }
    uint64_t texturesCreated() const override { return created; }
    uint64_t created = 0, destroyed = 0, quads = 0;
};
}  // namespace

TEST_F(NodeTest, ReleasedDeviceIsNeverTouchedAgainAndTexturesMoveToTheNextOne) {
    auto& d = Director::instance();
    auto* layer = ColorLayer::create({10, 20, 30, 255});
    scene->addChild(layer);
    auto first = std::make_unique<CountingDevice>();
    d.render(*first);
    EXPECT_EQ(first->created, 1u);
    // Must come before the device is destroyed, because the layer stays in the scene and its
    // texture was made on this device.
    d.releaseDevice(first.get());
    // Copied now, as the counter goes away with the device on the next line.
    uint64_t destroyedBefore = first->destroyed;
    first.reset();
    CountingDevice second;
    d.render(second);
    EXPECT_EQ(second.created, 1u) << "the texture uploads again to the new device";
    EXPECT_GE(second.quads, 1u);
    // Releasing the device did not ask it to destroy the texture; the engine just let go of it.
    EXPECT_EQ(destroyedBefore, 0u);
    // This device is a local and the layer outlives it, so it has to be released before the test
    // returns.
    d.releaseDevice(&second);
}
