// Art a level shows later is ready before it is shown, with its images packed on atlas pages as
// the asset build packs them: the frames up to the result popup, its opening frame and those
// after decode nothing, and the popup draws from the level's own page, not from its home page
// (copied from there as the level loads).
#include "test_result_fixture.h"

#include <map>

#include "../engine/NullDevice.h"
#include "render/Backend.h"
#include "render/Texture.h"

namespace {

/// "Decodes" any PNG header into pixels of its size, counting each file decoded.
class CountingCodec : public eng::ImageCodec {
public:
    bool decode(const std::string& path, eng::Image& out) override {
        int w = 0, h = 0;
        if (!eng::TextureCache::probePng(path, w, h)) return false;
        ++decodes[path.substr(path.rfind('/') + 1)];
        ++total;
        out.width = w;
        out.height = h;
        out.rgba.assign(size_t(w) * size_t(h) * 4, 255);
        return true;
    }
    bool savePng(const std::string&, const eng::Image&) override { return false; }
    std::map<std::string, int> decodes;
    int total = 0;
};

class ArtAhead : public ResultFixture {
protected:
    void SetUp() override {
        ResultFixture::SetUp();
        const std::string images = dir.file("assets") + "/images";
        std::filesystem::create_directories(images + "/atlas");
        writeImageHeader(images + "/atlas/play-1.png", 420, 400);
        writeImageHeader(images + "/atlas/result-1.png", 600, 260);
        // The result popup's buttons, line and badge on a page of their own, as built.
        dir.write("assets/images/atlas.json", R"({"version": 1, "pages": [
            {"file": "images/atlas/play-1.png", "use": "play", "size": [420, 400], "images": {
                "DOT.png": [0, 0, 40, 40], "Road_Hint_1.png": [40, 0, 90, 90], "Road_Hint_2.png": [130, 0, 90, 90],
                "Road_Hint_3.png": [220, 0, 90, 90], "PAUSE_BUTTON.png": [310, 0, 86, 86],
                "ROAD_1.png": [0, 100, 160, 275], "ROAD_3.png": [160, 100, 160, 275], "ROAD_2.png": [320, 100, 84, 82]}},
            {"file": "images/atlas/result-1.png", "use": "result", "size": [600, 260], "images": {
                "Line_Poup.png": [0, 0, 440, 10], "Poup_Rounded.png": [0, 20, 116, 116],
                "View_Btn_1.png": [120, 20, 156, 126], "View_Btn_2.png": [280, 20, 124, 114],
                "View_Btn_3.png": [410, 20, 124, 114], "View_Btn_4.png": [0, 150, 200, 100],
                "View_Btn_5.png": [200, 150, 200, 100, 0, 0, 200, 110]}}]})");
        auto& d = eng::Director::instance();
        d.textures().clear();  // the manifest is read afresh
        d.setImageCodec(&codec);
    }
    void TearDown() override {
        auto& d = eng::Director::instance();
        d.releaseDevice(&device);
        d.setImageCodec(nullptr);
        d.textures().clear();
        ResultFixture::TearDown();
    }
    void draw() { eng::Director::instance().render(device); }

    CountingCodec codec;
    NullDevice device;
};

TEST_F(ArtAhead, TheResultPopupOpensWithoutDecodingAndDrawsFromTheLevelsPage) {
    draw();  // the screen before, as the level is built
    start(11);
    draw();  // the level's first frame: its loading
    const int loaded = codec.total;
    EXPECT_GT(loaded, 0);
    landPlanes(12);
    for (int i = 0; i < 90 && !area->resultPopup.open; ++i) {
        frames(1);
        draw();
    }
    ASSERT_TRUE(area->resultPopup.open);
    frames(1);
    draw();
    EXPECT_EQ(codec.total, loaded) << "a frame of play or of the popup decoded art";

    // Its buttons and badge draw from the page the field draws from.
    auto& textures = eng::Director::instance().textures();
    const eng::Texture* fieldPage = textures.get("DOT.png")->page();
    for (const char* name : {"Poup_Rounded.png", "Line_Poup.png", "View_Btn_1.png", "View_Btn_5.png"})
        EXPECT_EQ(textures.get(name)->page(), fieldPage) << name;
    EXPECT_EQ(textures.get("View_Btn_5.png")->height(), 110) << "a trimmed image keeps its whole size";
}

}  // namespace
