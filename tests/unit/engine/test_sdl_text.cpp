// SDL_ttf text and SDL_image files: sizes the layout can trust, pixels that survive a round trip.
#include <fstream>

#include "scene/Label.h"
#include "sdl/SdlFontRasterizer.h"
#include "test_sdl_support.h"

namespace {

eng::TextStyle style(float size, eng::TextAlign align = eng::TextAlign::Left, float maxWidth = 0, bool bold = false) {
    eng::TextStyle s;
    s.fontPath = sdltest::repoFont("Quicksand-Bold.ttf");
    s.size = size;
    s.align = align;
    s.maxWidth = maxWidth;
    s.bold = bold;
    return s;
}

// First and last columns with any ink in a row band.
void inkColumns(const eng::Image& img, int y0, int y1, int& first, int& last) {
    first = img.width;
    last = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.width; ++x)
            if (sdltest::pixel(img, x, y).a > 64) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
}

TEST(SdlFontRasterizer, MeasureIsTheRenderedSizeForEveryLayout) {
    eng::SdlFontRasterizer fonts;
    struct Case { const char* text; eng::TextStyle st; int lines; };
    const Case cases[] = {
        {"AIRPORT  1", style(40), 1},
        {"3 / 10", style(24, eng::TextAlign::Center), 1},
        {"Watch a video\nto earn 5 coins", style(30, eng::TextAlign::Center), 2},
        {"Landing the planes safely on the right runway wins the level", style(28, eng::TextAlign::Left, 200), 0},
        {"Supercalifragilisticexpialidocious", style(28, eng::TextAlign::Right, 90), 0},
        {"first\n\nthird", style(20), 3},
        {"Bold text", style(30, eng::TextAlign::Left, 0, true), 1},
        {"Grüße, café", style(26), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eng::Size measured;
        eng::Image img;
        ASSERT_TRUE(fonts.measure(c.text, c.st, measured));
        ASSERT_TRUE(fonts.render(c.text, c.st, img));
        EXPECT_EQ(float(img.width), measured.width);
        EXPECT_EQ(float(img.height), measured.height);
        eng::SdlFontRasterizer::Layout layout;
        ASSERT_TRUE(fonts.layout(c.text, c.st, layout));
        if (c.lines) {
            EXPECT_EQ(int(layout.lines.size()), c.lines);
        }
        if (c.st.maxWidth > 0) {
            EXPECT_GT(layout.lines.size(), 1u);
            EXPECT_LE(measured.width, c.st.maxWidth);
        }
        // White glyphs, coverage in alpha.
        bool inked = false;
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            if (img.rgba[i + 3] > 200) { inked = true; EXPECT_EQ(img.rgba[i], 255); }
        EXPECT_TRUE(inked);
    }
}

TEST(SdlFontRasterizer, AlignmentPlacesShortLinesInTheBlock) {
    eng::SdlFontRasterizer fonts;
    const std::string text = "a much longer first line\nshort";
    for (auto align : {eng::TextAlign::Left, eng::TextAlign::Center, eng::TextAlign::Right}) {
        eng::Image img;
        ASSERT_TRUE(fonts.render(text, style(24, align), img));
        eng::SdlFontRasterizer::Layout l;
        ASSERT_TRUE(fonts.layout(text, style(24, align), l));
        int first, last;
        inkColumns(img, l.lineSkip, img.height, first, last);
        ASSERT_LT(first, last);
        const int slack = img.width - (last - first);
        switch (align) {
            case eng::TextAlign::Left: EXPECT_LT(first, 4); break;
            case eng::TextAlign::Right: EXPECT_GT(last, img.width - 5); break;
            case eng::TextAlign::Center: EXPECT_NEAR(first, img.width - 1 - last, 4) << "slack " << slack; break;
        }
    }
}

TEST(SdlFontRasterizer, BoldIsWiderAndFontsAreOpenedOncePerStyle) {
    eng::SdlFontRasterizer fonts;
    // A regular face, so that bold has something to add (a bold face stays as it is).
    eng::TextStyle regularStyle = style(30), boldStyle = style(30, eng::TextAlign::Left, 0, true);
    regularStyle.fontPath = boldStyle.fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    eng::Size regular, bold, again;
    ASSERT_TRUE(fonts.measure("Coins 120", regularStyle, regular));
    ASSERT_TRUE(fonts.measure("Coins 120", boldStyle, bold));
    EXPECT_GT(bold.width, regular.width);
    regularStyle.size = 30.2f;  // the same pixel size
    ASSERT_TRUE(fonts.measure("Other text", regularStyle, again));
    EXPECT_EQ(fonts.openFonts(), 2u);
    regularStyle.size = 40;
    ASSERT_TRUE(fonts.measure("Bigger", regularStyle, again));
    EXPECT_EQ(fonts.openFonts(), 3u);
}

TEST(SdlFontRasterizer, MissingOrBrokenFontsAreRefused) {
    eng::SdlFontRasterizer fonts;
    const std::string broken = std::filesystem::temp_directory_path() / ("broken-" + std::to_string(getpid()) + ".ttf");
    std::ofstream(broken) << "not a font";
    for (const std::string& path : {std::string("/nonexistent/font.ttf"), broken, std::string()}) {
        eng::TextStyle st = style(20);
        st.fontPath = path;
        eng::Size s;
        eng::Image img;
        EXPECT_FALSE(fonts.measure("text", st, s));
        EXPECT_FALSE(fonts.render("text", st, img));
    }
    std::filesystem::remove(broken);
    eng::Image img;
    EXPECT_FALSE(fonts.render("", style(20), img)) << "an empty text has no pixels";
}

class SdlLabels : public sdltest::SdlSceneTest {};

TEST_F(SdlLabels, LabelsWithoutAFontUseTheDefaultAndAreDrawn) {
    ASSERT_FALSE(eng::Director::instance().defaultFontPath().empty());
    auto* l = eng::Label::createWithTTF("HELLO", "No Such Font.ttf", 20);
    l->setPosition({32, 32});
    scene->addChild(l);
    frames(1);
    eng::Size s = l->contentSize();
    EXPECT_GT(s.width, 30);
    EXPECT_GT(s.height, 15);
    eng::Image img = frame();
    int lit = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) lit += sdltest::pixel(img, x, y).r > 128;
    EXPECT_GT(lit, 30);
}

TEST(SdlImageCodec, PngRoundTripKeepsEveryChannel) {
    eng::SdlImageCodec codec;
    eng::Image src = sdltest::makeImage(5, 3, [](int x, int y) {
        return eng::Color4B{uint8_t(x * 50), uint8_t(y * 100), uint8_t(255 - x * 10), uint8_t(40 + x * 40 + y)};
    });
    const std::string path = std::filesystem::temp_directory_path() / ("roundtrip-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(codec.savePng(path, src));
    eng::Image back;
    ASSERT_TRUE(codec.decode(path, back));
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgba, src.rgba);
    // The engine's own header probe agrees with the file.
    int w = 0, h = 0;
    EXPECT_TRUE(eng::TextureCache::probePng(path, w, h));
    EXPECT_EQ(w, 5);
    std::ofstream(path, std::ios::trunc) << "\x89PNG garbage";
    EXPECT_FALSE(codec.decode(path, back));
    std::filesystem::remove(path);
    EXPECT_FALSE(codec.decode("/nonexistent/image.png", back));
    EXPECT_FALSE(codec.savePng("/nonexistent/dir/out.png", src));
    EXPECT_FALSE(codec.savePng(path, eng::Image{}));
}

}  // namespace
