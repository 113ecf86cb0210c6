// SDL_ttf text and SDL_image files: sizes the layout can trust, pixels that survive a round trip.
#include <cmath>
#include <fstream>

#include "render/TextEffects.h"
#include "scene/Label.h"
#include "sdl/SdlFontRasterizer.h"
#include "test_sdl_support.h"

namespace {

// Checks text rasterizing, text effects and PNG coding against the pixels they produce, not just
// their return values. The font tests build a TextStyle through the helper below, ask one
// rasterizer for a measure, a render and a layout of the same text, and compare the three. The
// label test goes through a whole scene and reads back a drawn frame. The effects test renders
// real glyphs first and then judges each output pixel by its distance from them. Tests that need
// files on disk write them to the temp directory under names carrying the process id, so that
// parallel runs do not collide.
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
    // A band without ink leaves first at the width and last at -1, so a caller can detect it by
    // first < last failing.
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
    // lines is the expected line count; 0 marks the wrapped cases, where it depends on the font's
    // glyph widths and only "more than one" is required.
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
        // Compared exactly, with no tolerance: a layout reserves the measured size, so even one
        // pixel of difference counts as a failure.
        EXPECT_EQ(float(img.width), measured.width);
        EXPECT_EQ(float(img.height), measured.height);
        eng::SdlFontRasterizer::Layout layout;
        ASSERT_TRUE(fonts.layout(c.text, c.st, layout));
        if (c.lines) {
            EXPECT_EQ(int(layout.lines.size()), c.lines);
        }
        // The long single word has no space to break at, so passing both checks at a width of 90
        // means it was split inside the word.
        if (c.st.maxWidth > 0) {
            EXPECT_GT(layout.lines.size(), 1u);
            EXPECT_LE(measured.width, c.st.maxWidth);
        }
        // White glyphs, coverage in alpha.
        bool inked = false;
        // Four bytes a pixel with alpha last. Only well covered pixels are checked, and red stands
        // for the colour.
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
        // The band starts one line skip down, so it holds only the short second line; the first
        // line's ink would span the block and hide the alignment.
        inkColumns(img, l.lineSkip, img.height, first, last);
        ASSERT_LT(first, last);
        // Used only in the failure message of the centred case.
        const int slack = img.width - (last - first);
        switch (align) {
            case eng::TextAlign::Left: EXPECT_LT(first, 4); break;
            case eng::TextAlign::Right: EXPECT_GT(last, img.width - 5); break;
            // Compares the blank columns on both sides. In a block 200 wide with ink from 80 to
            // 118, the left has 80 and the right 200 - 1 - 118 = 81, which is within 4.
            case eng::TextAlign::Center: EXPECT_NEAR(first, img.width - 1 - last, 4) << "slack " << slack; break;
        }
    }
}

TEST(SdlFontRasterizer, BoldIsWiderAndFontsAreOpenedOncePerStyle) {
    eng::SdlFontRasterizer fonts;
    // A regular face, so that bold has something to add (a bold face stays as it is).
    eng::TextStyle regularStyle = style(30), boldStyle = style(30, eng::TextAlign::Left, 0, true);
    // Both styles share one file, so the bold flag is all that differs between them.
    regularStyle.fontPath = boldStyle.fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    eng::Size regular, bold, again;
    ASSERT_TRUE(fonts.measure("Coins 120", regularStyle, regular));
    ASSERT_TRUE(fonts.measure("Coins 120", boldStyle, bold));
    EXPECT_GT(bold.width, regular.width);
    regularStyle.size = 30.2f;  // the same pixel size
    ASSERT_TRUE(fonts.measure("Other text", regularStyle, again));
    // Three measures but two fonts: regular and bold at 30. The different text and the size 30.2
    // opened nothing new.
    EXPECT_EQ(fonts.openFonts(), 2u);
    regularStyle.size = 40;
    ASSERT_TRUE(fonts.measure("Bigger", regularStyle, again));
    EXPECT_EQ(fonts.openFonts(), 3u);
}

TEST(SdlFontRasterizer, MissingOrBrokenFontsAreRefused) {
    eng::SdlFontRasterizer fonts;
    const std::string broken = std::filesystem::temp_directory_path() / ("broken-" + std::to_string(getpid()) + ".ttf");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before a
    // font is opened from them.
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
    // The style is one that works elsewhere, so the refusal comes from the text and not from the
    // font.
    eng::Image img;
    EXPECT_FALSE(fonts.render("", style(20), img)) << "an empty text has no pixels";
}

// Every size of a font reads the bytes read for its first: a file gone since (an asset pack
// replaced under a running game) still gives the same pixels at a new size.
TEST(SdlFontRasterizer, AFontFileIsReadOnceForAllItsSizes) {
    const std::string copy = std::filesystem::temp_directory_path() / ("font-" + std::to_string(getpid()) + ".ttf");
    std::filesystem::copy_file(sdltest::repoFont("Quicksand-Bold.ttf"), copy,
                               std::filesystem::copy_options::overwrite_existing);
    // fresh never sees the copy: it opens the repository's font directly and gives the reference
    // pixels.
    eng::SdlFontRasterizer fonts, fresh;
    eng::TextStyle st = style(20);
    st.fontPath = copy;
    eng::Size small;
    ASSERT_TRUE(fonts.measure("LEVEL BONUS 60", st, small));
    // Has to come after the first measure, which reads the file, and before size 44 is first asked
    // for.
    std::filesystem::remove(copy);
    st.size = 44;
    eng::Image later, expected;
    ASSERT_TRUE(fonts.render("LEVEL BONUS 60", st, later));
    ASSERT_TRUE(fresh.render("LEVEL BONUS 60", style(44), expected));
    EXPECT_EQ(later.width, expected.width);
    EXPECT_EQ(later.height, expected.height);
    EXPECT_TRUE(later.rgba == expected.rgba);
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

// A rim and a shadow around real glyphs: the glyphs stay white where they were, the rim is dark
// and opaque right beside them and ends at its width; the shadow lies at its offset.
TEST(TextEffects, RimAndShadowSurroundTheGlyphs) {
    eng::SdlFontRasterizer fonts;
    eng::Image glyphs;
    ASSERT_TRUE(fonts.render("0 / 3", style(40), glyphs));
    // The bounds test comes before the pixel read because callers probe outside the picture: the
    // padding loop starts at -pad and distance looks 8 further.
    auto inkAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < glyphs.width && y < glyphs.height && sdltest::pixel(glyphs, x, y).a > 200;
    };
    // Distance in pixels from (x, y) of the glyph picture to the nearest inked pixel, up to 9.
    auto distance = [&](int x, int y) {
        // 9 means no ink within reach. Distances round up, so a diagonal neighbour, at about 1.41,
        // counts as 2.
        int best = 9;
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx)
                if (inkAt(x + dx, y + dy)) best = std::min(best, int(std::ceil(std::sqrt(float(dx * dx + dy * dy)))));
        return best;
    };
    struct Case { const char* name; eng::TextEffects fx; };
    eng::TextEffects rim, shadow, both;
    rim.outline = 3;
    shadow.shadow = {3, 3};
    both.outline = 2;
    both.shadow = {0, 3};
    for (const Case& c : {Case{"rim", rim}, Case{"shadow", shadow}, Case{"both", both}}) {
        SCOPED_TRACE(c.name);
        // Effects are applied in place, so each case works on a copy and glyphs stays the
        // reference.
        eng::Image img = glyphs;
        eng::applyTextEffects(img, c.fx);
        const int pad = c.fx.padding();
        ASSERT_EQ(img.width, glyphs.width + 2 * pad);
        ASSERT_EQ(img.height, glyphs.height + 2 * pad);
        int rimSeen = 0, shadowSeen = 0;
        // x and y are glyph picture coordinates, negative in the padding; adding pad gives the
        // pixel in the enlarged image.
        for (int y = -pad; y < glyphs.height + pad; ++y)
            for (int x = -pad; x < glyphs.width + pad; ++x) {
                const eng::Color4B p = sdltest::pixel(img, x + pad, y + pad);
                if (inkAt(x, y) && sdltest::pixel(glyphs, x, y).a >= 250) {
                    ASSERT_TRUE(sdltest::near(p, {255, 255, 255, 255}, 5)) << x << "," << y;
                    continue;
                }
                const bool blank = x < 0 || y < 0 || x >= glyphs.width || y >= glyphs.height ||
                                   sdltest::pixel(glyphs, x, y).a < 10;
                if (!blank) continue;  // the glyphs' own soft edge
                const int d = distance(x, y);
                // Looks back along the offset: with a shadow of (3, 3), pixel (10, 12) is shadowed
                // if (7, 9) is inked. Pixels right beside a glyph are left out.
                const bool underShadow = (c.fx.shadow.x || c.fx.shadow.y) &&
                                         inkAt(x - int(c.fx.shadow.x), y - int(c.fx.shadow.y)) && d > 1;
                // Stops one pixel short of the rim's width, leaving its outer edge unjudged: an
                // outline of 3 is checked at distances up to 2.
                if (c.fx.outline > 0 && d <= int(c.fx.outline) - 1) {
                    ASSERT_LT(p.r, 60) << x << "," << y;
                    ASSERT_GE(p.a, c.fx.outlineColor.a - 40) << x << "," << y;
                    ++rimSeen;
                } else if (underShadow && d > int(c.fx.outline) + 1) {
                    // A range, since a shadow pixel may be somewhat lighter than the full shadow
                    // alpha but hardly stronger.
                    ASSERT_GE(p.a, c.fx.shadowColor.a * 3 / 4) << x << "," << y;
                    ASSERT_LE(p.a, c.fx.shadowColor.a + 3) << x << "," << y;
                    ASSERT_LT(p.r, 10);
                    ++shadowSeen;
                } else if (d > int(c.fx.outline) + 2 && !underShadow && c.fx.shadow.x == 0 && c.fx.shadow.y == 0) {
                    ASSERT_EQ(p.a, 0) << x << "," << y;
                }
            }
        // The counters show that the branches above really ran; without them a missing rim could
        // pass unjudged.
        EXPECT_EQ(rimSeen > 0, c.fx.outline > 0);
        // With both effects no pixel qualifies: a shadow offset of 3 puts ink at most 3 away,
        // while an outline of 2 asks for more than 3. So shadow pixels are counted only in the
        // case without an outline.
        EXPECT_EQ(shadowSeen > 0, c.fx.outline == 0);
    }
}

TEST(SdlImageCodec, PngRoundTripKeepsEveryChannel) {
    eng::SdlImageCodec codec;
    // No value wraps in its byte: pixel (4, 2) is 200, 200, 215, 202. Alpha is partial everywhere,
    // so colours altered by their alpha on the way would show.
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
    // Keeps the first four bytes of the PNG signature and spoils the rest, so decoding has to fail
    // on content, not on a missing file.
    std::ofstream(path, std::ios::trunc) << "\x89PNG garbage";
    EXPECT_FALSE(codec.decode(path, back));
    std::filesystem::remove(path);
    EXPECT_FALSE(codec.decode("/nonexistent/image.png", back));
    EXPECT_FALSE(codec.savePng("/nonexistent/dir/out.png", src));
    // This path was written successfully above, so the empty image is what is refused.
    EXPECT_FALSE(codec.savePng(path, eng::Image{}));
}

}  // namespace
