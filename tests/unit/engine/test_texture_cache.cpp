// Images no node shows any more are unloaded, oldest first, once they hold more than the cache's
// budget; an unloaded image draws again from its file.
#include <cstdio>
#include <map>
#include <string>

#include "EngineFixture.h"
#include "TempDir.h"
#include "render/Texture.h"
#include "scene/Sprite.h"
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
        out.rgba.assign(size_t(w) * size_t(h) * 4, 200);
        return true;
    }
    bool savePng(const std::string&, const Image&) override { return false; }
    std::map<std::string, int> decodes;
};

class Device : public RenderDevice {
public:
    TextureId createTexture(const Image&) override { return TextureId(++created); }
    void destroyTexture(TextureId id) override { destroyed.push_back(id); }
    void beginFrame(int, int, Color4B) override {}
    void setClip(int, int, int, int) override {}
    void drawQuads(TextureId, BlendMode, const Vertex*, size_t) override {}
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }
    uint64_t texturesCreated() const override { return created; }
    uint64_t created = 0;
    std::vector<TextureId> destroyed;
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
