// Images no node shows any more are unloaded, oldest first, once they hold more than the cache's
// budget; an unloaded image draws again from its file. Images packed on atlas pages resolve by
// their names, draw from their page in one batch, and keep the page only while one is shown.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "EngineFixture.h"
#include "TempDir.h"
#include "render/RenderContext.h"
#include "render/Texture.h"
#include "render/WorkAhead.h"
#include "scene/KeepLoaded.h"
#include "scene/ProgressBar.h"
#include "scene/Sprite.h"
#include "base/Log.h"
#include "storage/FileLookup.h"

using namespace eng;

namespace {

/// A PNG that is only its header: the cache reads its size; the codec below "decodes" it.
void writePngHeader(const std::string& path, int w, int h) {
    const unsigned char head[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w),
                                    uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h)};
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(head, 1, sizeof head, f);
    std::fclose(f);
}

class HeaderCodec : public ImageCodec {
public:
    bool decode(const std::string& path, Image& out) override {
        int w = 0, h = 0;
        if (!TextureCache::probePng(path, w, h)) return false;
        ++decodes[path.substr(path.rfind('/') + 1)];
        out.width = w;
        out.height = h;
        // Each pixel tells where it came from: (x, y, 200, 255).
        out.rgba.resize(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &out.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 200, p[3] = 255;
            }
        return true;
    }
    bool savePng(const std::string&, const Image&) override { return false; }
    std::map<std::string, int> decodes;
};

class Device : public RenderDevice {
public:
    TextureId createTexture(const Image& image) override {
        largestSide = std::max({largestSide, image.width, image.height});
        images[TextureId(created + 1)] = image;
        return TextureId(++created);
    }
    void destroyTexture(TextureId id) override { destroyed.push_back(id); }
    void beginFrame(int, int, Color4B) override { draws.clear(); }
    void setClip(int, int, int, int) override {}
    void drawQuads(TextureId id, BlendMode, const Vertex* v, size_t n) override {
        draws.push_back({id, std::vector<Vertex>(v, v + n * 4)});
    }
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }
    uint64_t texturesCreated() const override { return created; }
    uint64_t created = 0;
    int largestSide = 0;
    std::vector<TextureId> destroyed;
    std::map<TextureId, Image> images;
    struct Draw {
        TextureId texture;
        std::vector<Vertex> vertices;
    };
    std::vector<Draw> draws;
};

class TextureCacheTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* name : {"a.png", "b.png", "c.png"}) writePngHeader(dir.file(name), 100, 100);
        FileLookup::instance().setRoot(dir.path());
        auto& d = Director::instance();
        d.textures().clear();
        d.textures().setUnusedBudget(50000);  // room for one unused 100 x 100 image, not two
        d.setImageCodec(&codec);
    }
    void TearDown() override {
        auto& d = Director::instance();
        d.reset();
        d.tick(0);
        d.releaseDevice(&device);
        d.textures().clear();
        d.textures().setUnusedBudget(TextureCache::kDefaultUnusedBudget);
        d.setImageCodec(nullptr);
        FileLookup::instance().setRoot("");
        EngineTest::TearDown();
    }
    Sprite* show(const char* name) {
        auto* s = Sprite::create(name);
        scene->addChild(s);
        return s;
    }
    size_t resident(const char* name) { return Director::instance().textures().get(name)->residentBytes(); }
    /// Frames up to the next once-a-second sweep.
    void toNextSweep() {
        do frames(1);
        while (Director::instance().frames() % 60 != 0);
    }

    TempDir dir;
    HeaderCodec codec;
    Device device;
};

}  // namespace

TEST_F(TextureCacheTest, UnusedImagesOverTheBudgetAreUnloadedOldestFirstAndDrawAgain) {
    auto& d = Director::instance();
    Sprite* a = show("a.png");
    Sprite* b = show("b.png");
    show("c.png");
    d.render(device);
    ASSERT_EQ(device.created, 3u);

    a->removeFromParent();
    frames(2);
    d.render(device);  // b and c drawn after a last was
    b->removeFromParent();
    toNextSweep();
    EXPECT_EQ(device.destroyed, (std::vector<TextureId>{1})) << "a, the older of the two unused images, goes";
    EXPECT_EQ(resident("a.png"), 0u);
    EXPECT_EQ(resident("b.png"), 40000u) << "one unused image fits the budget";
    EXPECT_EQ(resident("c.png"), 40000u);

    // Shown again, a is decoded from its file once more, at its own size.
    Sprite* again = show("a.png");
    EXPECT_EQ(again->contentSize(), Size(100, 100));
    d.render(device);
    EXPECT_EQ(codec.decodes["a.png"], 2);
    EXPECT_EQ(device.created, 4u);

    // However small the budget, an image a node shows stays.
    d.textures().setUnusedBudget(0);
    toNextSweep();
    EXPECT_EQ(resident("b.png"), 0u);
    EXPECT_EQ(resident("a.png"), 40000u);
    EXPECT_EQ(resident("c.png"), 40000u);
}

// A decode does not stack on a full budget of art no node shows: the oldest unused images give
// way first, there and then, so that they and the new pixels stay within the budget.
TEST_F(TextureCacheTest, UnusedImagesMakeRoomBeforeAnImageIsDecoded) {
    auto& d = Director::instance();
    Sprite* a = show("a.png");
    d.render(device);
    a->removeFromParent();
    toNextSweep();
    ASSERT_EQ(resident("a.png"), 40000u) << "one unused image fits the budget";

    show("b.png");
    d.render(device);  // no sweep between: b's decode itself lets a go
    EXPECT_EQ(resident("a.png"), 0u);
    EXPECT_EQ(resident("b.png"), 40000u);

    // Room enough for both: nothing goes.
    d.textures().setUnusedBudget(100000);
    Sprite* c = show("c.png");
    d.render(device);
    c->removeFromParent();
    frames(1);
    show("a.png");
    d.render(device);
    EXPECT_EQ(resident("c.png"), 40000u);
    EXPECT_EQ(codec.decodes["c.png"], 1);
}

// Art a screen shows later is decoded with the screen's first frame, stays through every sweep
// however small the budget, draws nothing, and goes with its node.
TEST_F(TextureCacheTest, KeptImagesAreReadyBeforeTheyAreShownAndGoWithTheirNode) {
    auto& d = Director::instance();
    auto* keep = KeepLoaded::create({"a.png", "b.png"});
    scene->addChild(keep);
    d.render(device);
    EXPECT_EQ(device.created, 2u);
    EXPECT_TRUE(device.draws.empty());
    d.textures().setUnusedBudget(0);
    toNextSweep();
    d.render(device);
    EXPECT_EQ(resident("a.png"), 40000u);
    EXPECT_EQ(codec.decodes["a.png"], 1);

    show("a.png");  // shown at last: nothing to decode or upload in its frame
    d.render(device);
    EXPECT_EQ(device.created, 2u);
    ASSERT_EQ(device.draws.size(), 1u);

    keep->removeFromParent();
    toNextSweep();
    EXPECT_EQ(resident("b.png"), 0u);
    EXPECT_EQ(resident("a.png"), 40000u);
}

class AtlasTest : public TextureCacheTest {
protected:
    void SetUp() override {
        TextureCacheTest::SetUp();
        writePngHeader(dir.file("page.png"), 200, 100);
        dir.write("atlas.json", R"({"version": 1, "pages": [{"file": "page.png", "use": "play",
            "size": [200, 100], "images": {"x.png": [2, 2, 50, 40], "y.png": [100, 10, 60, 80],
            "out.png": [190, 0, 20, 20], "a.png": [0, 0, 10, 10]}}]})");
        FileLookup::instance().setRoot(dir.path());  // a new root: its manifest is read again
    }
};

TEST_F(AtlasTest, PackedImagesResolveByNameAndDrawFromTheirPageInOneBatch) {
    auto& d = Director::instance();
    Sprite* x = show("x.png");
    Sprite* y = show("y.png");
    show("b.png");  // a file of its own after them
    EXPECT_EQ(x->contentSize(), Size(50, 40));
    EXPECT_EQ(y->contentSize(), Size(60, 80));
    EXPECT_EQ(d.textures().get("a.png")->width(), 10) << "the manifest wins over a file of the same name";
    d.render(device);
    ASSERT_EQ(device.draws.size(), 2u) << "x and y share their page's batch";
    EXPECT_EQ(device.draws[0].vertices.size(), 8u);
    EXPECT_EQ(codec.decodes["page.png"], 1);
    EXPECT_EQ(codec.decodes.count("b.png"), 1u);
    // y's corners sample its own rectangle of the page: top-left (100, 10), bottom-right (160, 90).
    const Vertex* v = &device.draws[0].vertices[4];
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[0].v, 0.1f);
    EXPECT_FLOAT_EQ(v[2].u, 0.8f);
    EXPECT_FLOAT_EQ(v[2].v, 0.9f);
    EXPECT_EQ(d.frameStats().drawCalls(), 2u);
    EXPECT_EQ(d.frameStats().quads(), 3u);

    // The page stays while any of its images is shown, and goes once none is.
    d.textures().setUnusedBudget(0);
    x->removeFromParent();
    toNextSweep();
    EXPECT_GT(d.textures().residentPages(), 0u);
    y->removeFromParent();
    toNextSweep();
    EXPECT_EQ(d.textures().residentPages(), 0u);
    show("x.png");
    d.render(device);
    EXPECT_EQ(codec.decodes["page.png"], 2) << "drawn again from its file";
}

// Images shown side by side from several pages are copied onto one page of their own with their
// borders, draw from it in one batch while it lives, and from their own pages once it goes.
TEST_F(AtlasTest, GatheredImagesDrawFromOnePageOfTheirOwnWhileItLives) {
    auto& d = Director::instance();
    writePngHeader(dir.file("page2.png"), 100, 100);
    dir.write("atlas.json", R"({"version": 1, "pages": [
        {"file": "page.png", "use": "a", "size": [200, 100], "images": {"x.png": [2, 2, 50, 40]}},
        {"file": "page2.png", "use": "b", "size": [100, 100], "images": {"z.png": [5, 5, 20, 30]}}]})");
    d.textures().clear();
    show("x.png");
    show("z.png");
    d.render(device);
    EXPECT_EQ(device.draws.size(), 2u);

    auto gathered = d.textures().gather({"x.png", "z.png", "b.png", "x.png"}, "gathered");
    ASSERT_TRUE(gathered->page());
    EXPECT_EQ(gathered->images(), 2u) << "b.png is a file of its own";
    EXPECT_EQ(d.textures().get("b.png")->page(), d.textures().get("b.png").get());
    d.render(device);
    ASSERT_EQ(device.draws.size(), 1u);
    const Texture& page = *gathered->page();
    const Image& drawn = device.images.at(device.draws[0].texture);
    ASSERT_EQ(drawn.width, page.width());

    // Each image's pixels and its border: the ring around z repeats z's edge.
    auto at = [&](int x, int y) {
        const uint8_t* p = &drawn.rgba[(size_t(y) * size_t(drawn.width) + size_t(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    auto origin = [&](const char* name) {
        const UvRect& uv = d.textures().get(name)->uv();
        return std::pair<int, int>{int(std::lround(uv.u0 * page.width())), int(std::lround(uv.v0 * page.height()))};
    };
    const auto [zx, zy] = origin("z.png");
    const auto [xx, xy] = origin("x.png");
    EXPECT_EQ(at(zx, zy), (std::vector<int>{5, 5, 200, 255}));
    EXPECT_EQ(at(zx + 19, zy + 29), (std::vector<int>{24, 34, 200, 255}));
    EXPECT_EQ(at(zx - 1, zy - 1), (std::vector<int>{5, 5, 200, 255}));
    EXPECT_EQ(at(zx + 20, zy + 10), (std::vector<int>{24, 15, 200, 255}));
    EXPECT_EQ(at(xx + 10, xy + 7), (std::vector<int>{12, 9, 200, 255}));

    // On the device, its pixels go; a new device has them made again, the same.
    EXPECT_EQ(page.residentBytes(), size_t(page.width()) * size_t(page.height()) * 4);
    const int decodes = codec.decodes["page2.png"];
    const Image first = drawn;
    d.releaseDevice(&device);
    Device other;
    d.render(other);
    EXPECT_EQ(codec.decodes["page2.png"], decodes + 1);
    ASSERT_EQ(other.draws.size(), 1u);
    EXPECT_EQ(other.images.at(other.draws[0].texture).rgba, first.rgba);

    gathered.reset();
    d.render(other);
    EXPECT_EQ(other.draws.size(), 2u) << "back on their own pages";
    d.releaseDevice(&other);
}

TEST_F(AtlasTest, AKeptPageIsGatheredWhereFramesAreDrawnAndGoesWithItsNode) {
    auto& d = Director::instance();
    auto& rc = RenderContext::get();
    const bool drewBefore = rc.anyDrawn;
    show("x.png");
    Texture* home = d.textures().get("x.png")->page();

    // A run that has drawn nothing yet gathers with its first frame drawn, if any.
    rc.anyDrawn = false;
    auto* keep = KeepLoaded::createOnOnePage({"x.png", "y.png"}, "kept");
    scene->addChild(keep, -1);
    frames(3);
    EXPECT_EQ(codec.decodes.count("page.png"), 0u) << "nothing decoded where nothing is drawn";
    d.render(device);
    EXPECT_NE(d.textures().get("x.png")->page(), home);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.images.at(device.draws[0].texture).width, d.textures().get("x.png")->page()->width());
    keep->removeFromParent();
    frames(1);
    EXPECT_EQ(d.textures().get("x.png")->page(), home);

    // Where frames are drawn it is planned as it enters its screen (after the screen before has
    // gone) and made ahead, in the time the frames before the screen's first leave.
    rc.anyDrawn = true;
    auto* again = KeepLoaded::createOnOnePage({"x.png", "y.png"}, "kept");
    scene->addChild(again);
    EXPECT_EQ(d.textures().get("x.png")->page(), home) << "not made by the frame that enters it";
    WorkAhead::get().run(device, 1.0);
    EXPECT_NE(d.textures().get("x.png")->page(), home);
    again->removeFromParent();
    frames(1);
    EXPECT_EQ(d.textures().get("x.png")->page(), home);
    rc.anyDrawn = drewBefore;
}

// An image packed without its transparent margins keeps its size, and its quad covers only the
// part its page holds, exactly where that part lies in the whole image: turned, scaled, mirrored,
// gathered onto another page, or shown in part by a bar.
TEST_F(AtlasTest, TrimmedImagesDrawTheirKeptPartWhereTheWholeImageWouldShowIt) {
    auto& d = Director::instance();
    writePngHeader(dir.file("whole.png"), 50, 60);  // the same image as a file: where it would draw
    dir.write("atlas.json", R"({"version": 1, "pages": [{"file": "page.png", "use": "play",
        "size": [200, 100], "images": {"t.png": [10, 20, 30, 40, 5, 8, 50, 60]}}]})");
    d.textures().clear();
    EXPECT_EQ(d.textures().get("t.png")->width(), 50);
    EXPECT_EQ(d.textures().get("t.png")->height(), 60);

    // The whole image's corner (0, 0) and sides on screen, from its own quad.
    struct Frame {
        Vec2 origin, across, down;
        Vec2 at(float u, float v) const {
            return {origin.x + u * across.x + v * down.x, origin.y + u * across.y + v * down.y};
        }
    };
    auto frameOf = [](const Vertex* v) {
        auto corner = [&](float u, float w) {
            for (int i = 0; i < 4; ++i)
                if (v[i].u == u && v[i].v == w) return Vec2{v[i].x, v[i].y};
            ADD_FAILURE() << "no corner at " << u << ", " << w;
            return Vec2{};
        };
        const Vec2 o = corner(0, 0), r = corner(1, 0), b = corner(0, 1);
        return Frame{o, {r.x - o.x, r.y - o.y}, {b.x - o.x, b.y - o.y}};
    };
    // Where a trimmed vertex samples, in the whole image's 0..1: its page pixel less the kept
    // part's place on the page, plus its place in the image.
    auto imagePoint = [](const Vertex& v, float pageW, float pageH, Vec2 onPage) {
        return Vec2{(5 + v.u * pageW - onPage.x) / 50, (8 + v.v * pageH - onPage.y) / 60};
    };

    struct Case {
        const char* what;
        float rotation, scale;
        bool flipX, flipY, gathered;
    };
    const Case cases[] = {
        {"as it is", 0, 1, false, false, false},
        {"turned and scaled", 30, 1.5f, false, false, false},
        {"mirrored across", 0, 1, true, false, false},
        {"mirrored down and turned", -75, 0.5f, false, true, false},
        {"gathered onto a page of its own", 20, 2, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<GatheredPage> gathered;
        if (c.gathered) gathered = d.textures().gather({"t.png"}, "gathered");
        Sprite* sprites[2] = {show("t.png"), show("whole.png")};
        for (Sprite* s : sprites) {
            s->setPosition(300, 200);
            s->setRotation(c.rotation);
            s->setScale(c.scale);
            s->setFlippedX(c.flipX);
            s->setFlippedY(c.flipY);
        }
        EXPECT_EQ(sprites[0]->contentSize(), Size(50, 60));
        d.render(device);
        ASSERT_EQ(device.draws.size(), 2u);
        ASSERT_EQ(device.draws[0].vertices.size(), 4u);
        const Frame whole = frameOf(device.draws[1].vertices.data());
        const Image& page = device.images.at(device.draws[0].texture);
        Vec2 onPage{10, 20};
        if (c.gathered) {
            const UvRect& uv = d.textures().get("t.png")->uv();
            onPage = {uv.u0 * float(page.width), uv.v0 * float(page.height)};
            EXPECT_LT(page.width, 200) << "only the kept part is gathered";
        }
        std::vector<std::pair<float, float>> sampled;
        for (const Vertex& v : device.draws[0].vertices) {
            const Vec2 p = imagePoint(v, float(page.width), float(page.height), onPage);
            sampled.push_back({std::round(p.x * 50), std::round(p.y * 60)});
            const Vec2 there = whole.at(p.x, p.y);
            EXPECT_NEAR(v.x, there.x, 1e-3);
            EXPECT_NEAR(v.y, there.y, 1e-3);
        }
        std::sort(sampled.begin(), sampled.end());
        EXPECT_EQ(sampled, (std::vector<std::pair<float, float>>{{5, 8}, {5, 48}, {35, 8}, {35, 48}}))
            << "the quad covers the kept part, corner to corner";
        for (Sprite* s : sprites) s->removeFromParent();
        frames(1);
    }

    // A bar shows what of the kept part lies within its share of the image, nothing of the rest.
    auto* bar = ProgressBar::create(Sprite::create("t.png"));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPosition(300, 200);
    scene->addChild(bar);
    bar->setPercentage(50);
    d.render(device);
    ASSERT_EQ(device.draws.size(), 1u);
    float left = 1, right = 0;
    for (const Vertex& v : device.draws[0].vertices) {
        left = std::min(left, v.u);
        right = std::max(right, v.u);
    }
    EXPECT_FLOAT_EQ(left * 200, 10) << "from the kept part's left edge";
    EXPECT_FLOAT_EQ(right * 200, 30) << "to the image's middle, 20 pixels into the kept part";
    bar->setPercentage(6);  // the first 3 of the image's 50 columns: all trimmed away
    d.render(device);
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(AtlasTest, ABrokenManifestOrPageLeavesImagesToTheirFiles) {
    auto& d = Director::instance();
    EXPECT_EQ(d.textures().get("out.png")->isPlaceholder(), true) << "a rectangle off its page is refused";
    struct Case { const char* manifest; const char* log; };
    const Case cases[] = {
        {"{not json", "atlas.json is not an atlas manifest"},
        {R"({"pages": [{"file": "gone.png", "images": {"a.png": [0, 0, 10, 10]}}]})", "atlas page 'gone.png' is missing"},
        {R"({"pages": [{"file": "page.png", "images": {"a.png": [0, 0, 10, 10, 95, 0, 100, 100]}}]})",
         "'a.png' is trimmed to a part outside the image"},
    };
    for (const Case& c : cases) {
        dir.write("atlas.json", c.manifest);
        d.textures().clear();
        Log::takeLines();
        EXPECT_EQ(d.textures().get("a.png")->width(), 100) << c.manifest;
        const auto lines = Log::takeLines();
        ASSERT_FALSE(lines.empty()) << c.manifest;
        EXPECT_NE(lines.front().find(c.log), std::string::npos) << lines.front();
    }
}

TEST_F(TextureCacheTest, ImagesBeyondTheSizeLimitAreRefusedAndPlaceholdersStaySmall) {
    writePngHeader(dir.file("huge.png"), 100000, 100000);  // a header that lies, or a real monster
    writePngHeader(dir.file("wide.png"), kMaxImageSide + 1, 8);
    writePngHeader(dir.file("limit.png"), kMaxImageSide, 2);
    Log::takeLines();
    for (const char* name : {"huge.png", "wide.png"}) {
        SCOPED_TRACE(name);
        auto tex = Director::instance().textures().get(name);
        EXPECT_TRUE(tex->isPlaceholder());
        EXPECT_EQ(codec.decodes[name], 0) << "never handed to the decoder";
        show(name);
    }
    EXPECT_FALSE(Director::instance().textures().get("limit.png")->isPlaceholder());
    int refusals = 0;
    for (const auto& l : Log::takeLines()) refusals += l.find("refused") != std::string::npos;
    EXPECT_EQ(refusals, 2);
    Director::instance().render(device);
    EXPECT_LE(device.largestSide, kMaxPlaceholderSide);

    // A placeholder for a file that claimed a size and then did not decode is small too.
    Image stand = TextureCache::placeholderImage(30000, 30000);
    EXPECT_EQ(stand.width, kMaxPlaceholderSide);
    EXPECT_TRUE(stand.valid());
}
