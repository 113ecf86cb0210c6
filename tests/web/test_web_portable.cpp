// The parts of the browser backend that are plain C++ (stb images and text, the floating-point
// charconv stand-ins, the frame fit), checked natively; text sizes against SDL_ttf's, which the
// desktop lays labels out with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CharconvFloat.h"
#include "FrameFit.h"
#include "StbFontRasterizer.h"
#include "StbImageCodec.h"
#include "render/TextEffects.h"
#include "sdl/SdlFontRasterizer.h"
#include "base/Log.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// Built from the source folder, so the tests find the fonts whatever the working directory.
const std::string kFonts = std::string(TEST_SOURCE_DIR) + "/../assets/fonts/";

// A folder of its own for a test, removed with its contents when the object goes out of scope. The
// process id keeps parallel runs apart, the counter several folders within one run.
class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() / ("vantaro-web-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
    static inline int counter_ = 0;
};

// Takes the collected lines out of the log, matching or not, so a following call sees only what
// was logged in between. The tests below rely on this to show that a message is new or absent.
bool logged(const std::string& part) {
    for (const auto& l : Log::takeLines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

// ---- charconv stand-ins against the real thing ---------------------------------------------

TEST(WebCharconv, ParsesAsFromCharsDoes) {
    // Besides plain numbers, the list has texts that are read in part ("1e" stops after the 1,
    // "0x1p3" after the 0), texts that from_chars refuses, such as "+1", and values beyond the
    // range of a double. The standard function supplies the expected results, so none are written
    // out here.
    const char* cases[] = {"0",    "12",      "2.5",    "-1",     ".5",       "5.",   "1e3",      "1E-3",  "1e",
                           "1e+",  "0x1p3",   "inf",    "INF",    "infinity", "infx", "nan",      "nan(1)", "nan(",
                           "",     ".",       "e5",     "1e400",  "1e-400",   "3.40282347e+38", "1.5abc", "0.1",
                           "-2.5", "+1", "--1", "-", "-inf", "-.5e1"};
    for (const char* text : cases) {
        const char* end = text + std::char_traits<char>::length(text);
        double want = -7, got = -7;
        auto w = std::from_chars(text, end, want);
        auto g = charconv::parse(text, end, got);
        SCOPED_TRACE(text);
        EXPECT_EQ(int(g.ec), int(w.ec));
        // Where reading stopped counts as much as the value: "1.5abc" must end at offset 3.
        EXPECT_EQ(g.ptr - text, w.ptr - text);
        // NaN is unequal to itself, so it needs a check of its own.
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(got, want);
        }
        // Floats run separately because their range and rounding differ from a double's.
        float wantF = -7, gotF = -7;
        auto wf = std::from_chars(text, end, wantF);
        auto gf = charconv::parse(text, end, gotF);
        EXPECT_EQ(int(gf.ec), int(wf.ec));
        EXPECT_EQ(gf.ptr - text, wf.ptr - text);
        if (!std::isnan(wantF)) {
            EXPECT_EQ(gotF, wantF);
        }
    }
}

TEST(WebCharconv, WritesTheShortestTextThatReadsBack) {
    // The list reaches from the smallest subnormal double to the largest finite one, with values
    // whose shortest text may use an exponent.
    const double doubles[] = {0.0, 1.0, -2.5, 0.1, 1.0 / 3, 1136, 1385.0256, 1e21, 1e-7, 123456789012.0, 5e-324,
                              1.7976931348623157e308};
    for (double d : doubles) {
        char want[64], got[64];
        auto w = std::to_chars(want, want + sizeof want, d);
        auto g = charconv::format(got, got + sizeof got, d);
        ASSERT_EQ(int(g.ec), 0);
        // Neither function ends its text with a zero, so the returned pointer marks the end.
        std::string gotText(got, g.ptr), wantText(want, w.ptr);
        SCOPED_TRACE(wantText);
        EXPECT_EQ(std::strtod(gotText.c_str(), nullptr), d);
        // Only the lengths are compared with the standard's text. Together with the exact
        // read-back above, this demands the shortest form without fixing its spelling.
        EXPECT_EQ(gotText.size(), wantText.size());
    }
    // A float needs fewer digits than the same value as a double: 0.6f is written as 0.6, while
    // its double would need many more digits to read back.
    const float floats[] = {0.6f, 1.0f, 0.0f, 1.0016f, 3.4e38f, 1e-40f};
    for (float f : floats) {
        char want[64], got[64];
        auto w = std::to_chars(want, want + sizeof want, f);
        auto g = charconv::format(got, got + sizeof got, f);
        std::string gotText(got, g.ptr), wantText(want, w.ptr);
        SCOPED_TRACE(wantText);
        EXPECT_EQ(std::strtof(gotText.c_str(), nullptr), f);
        EXPECT_EQ(gotText.size(), wantText.size());
    }
    // "0.125" needs five characters, so three must give an error instead of a cut number.
    char tiny[3];
    EXPECT_EQ(charconv::format(tiny, tiny + sizeof tiny, 0.125).ec, std::errc::value_too_large);
}

// ---- the frame inside the canvas -------------------------------------------------------------

TEST(WebFrameFit, FitsCentredAndMapsBack) {
    // The arguments are the frame's width and height, then the canvas's. Equal sizes need neither
    // scaling nor bars.
    FrameFit same = FrameFit::of(780, 1688, 780, 1688);
    EXPECT_EQ(same.scale, 1);
    EXPECT_EQ(same.x, 0);
    EXPECT_EQ(same.w, 780);

    // A canvas grown wider than the frame: bars left and right.
    FrameFit wide = FrameFit::of(780, 1688, 1000, 1688);
    EXPECT_EQ(wide.scale, 1);
    // The height allows no enlargement, so the scale stays at 1 and the spare width is halved:
    // (1000 - 780) / 2 = 110.
    EXPECT_EQ(wide.x, 110);
    EXPECT_EQ(wide.y, 0);
    float fx, fy;
    // Mapping back takes off the bar first and then undoes the scale, so the canvas centre lands
    // on the frame centre.
    wide.toFrame(110 + 390, 844, fx, fy);
    EXPECT_FLOAT_EQ(fx, 390);
    EXPECT_FLOAT_EQ(fy, 844);

    // Half the size: scaled down and centred vertically.
    FrameFit small = FrameFit::of(780, 1688, 390, 1000);
    // The smaller ratio decides: 390 / 780 = 0.5 against 1000 / 1688, about 0.59. The height
    // becomes 844, which leaves (1000 - 844) / 2 = 78 above.
    EXPECT_FLOAT_EQ(small.scale, 0.5f);
    EXPECT_EQ(small.h, 844);
    EXPECT_EQ(small.y, 78);
    small.toFrame(195, 78 + 422, fx, fy);
    EXPECT_FLOAT_EQ(fx, 390);
    EXPECT_FLOAT_EQ(fy, 844);
}

// ---- images ----------------------------------------------------------------------------------

TEST(WebImageCodec, SavesAndReadsBackTheSamePixels) {
    TempDir dir;
    Image img;
    img.width = 37;
    img.height = 11;
    // The casts wrap at 256, which varies the channels across the 407 pixels. Every third pixel is
    // fully transparent but mostly still has colour, so a codec that multiplies colour by alpha,
    // or drops it where alpha is 0, fails the comparison.
    for (int i = 0; i < img.width * img.height; ++i) {
        img.rgba.push_back(uint8_t(i * 7));
        img.rgba.push_back(uint8_t(255 - i));
        img.rgba.push_back(uint8_t(i * 13));
        img.rgba.push_back(uint8_t(i % 3 == 0 ? 0 : 200));
    }
    StbImageCodec codec;
    const std::string path = dir.file("shot.png");
    ASSERT_TRUE(codec.savePng(path, img));
    // No temporary file may remain beside the picture after a successful save.
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    Image back;
    ASSERT_TRUE(codec.decode(path, back));
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 11);
    EXPECT_EQ(back.rgba, img.rgba);
}

TEST(WebImageCodec, BrokenMissingAndEmptyInputFailWithALogLine) {
    TempDir dir;
    StbImageCodec codec;
    Image out;
    // Empties the log so that earlier lines can't satisfy the checks below.
    Log::takeLines();
    EXPECT_FALSE(codec.decode(dir.file("absent.png"), out));
    EXPECT_TRUE(logged("cannot read image"));

    // A real PNG cut short, and text that is no image at all.
    Image img;
    img.width = img.height = 64;
    img.rgba.assign(64 * 64 * 4, 90);
    const std::string good = dir.file("good.png");
    ASSERT_TRUE(codec.savePng(good, img));
    std::ifstream in(good, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto [name, content] : {std::pair{"cut.png", bytes.substr(0, bytes.size() / 2)},
                                 std::pair{"text.png", std::string("not a picture")}}) {
        const std::string p = dir.file(name);
        // The temporary stream closes at the end of this statement, so the whole content is on
        // disk before decode opens it.
        std::ofstream(p, std::ios::binary) << content;
        EXPECT_FALSE(codec.decode(p, out)) << name;
        EXPECT_TRUE(logged("cannot decode image")) << name;
    }
    // An image without pixels is refused, and so is a path whose folder doesn't exist.
    EXPECT_FALSE(codec.savePng(dir.file("none.png"), Image{}));
    EXPECT_FALSE(codec.savePng(dir.file("no-folder/x.png"), img));
    EXPECT_TRUE(logged("cannot write"));
}

// ---- text ------------------------------------------------------------------------------------

TEST(WebFonts, DecodesUtf8AndReplacesBrokenBytes) {
    EXPECT_EQ(StbFontRasterizer::decodeUtf8("Ab"), U"Ab");
    // One character each of two, three and four bytes.
    EXPECT_EQ(StbFontRasterizer::decodeUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"\u00E9\u20AC\U0001F600");
    // A broken byte becomes one replacement character, and decoding picks up again at the next
    // byte, so the z survives.
    EXPECT_EQ(StbFontRasterizer::decodeUtf8("a\xFFz"), U"a\uFFFDz");
    EXPECT_EQ(StbFontRasterizer::decodeUtf8("\xE2\x82"), U"\uFFFD\uFFFD");       // cut short
    EXPECT_EQ(StbFontRasterizer::decodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // a lone surrogate
}

TEST(WebFonts, MeasureAndRenderAgreeAndWrapToTheWidth) {
    StbFontRasterizer fonts;
    TextStyle style;
    style.fontPath = kFonts + "Quicksand-Bold.ttf";
    style.size = 40;
    Size one, two;
    ASSERT_TRUE(fonts.measure("AIRPORT  1", style, one));
    ASSERT_TRUE(fonts.measure("AIRPORT  1\n3 / 3", style, two));
    StbFontRasterizer::Layout l;
    ASSERT_TRUE(fonts.layout("AIRPORT  1\n3 / 3", style, l));
    // A second line adds exactly one line skip to the height, which lets callers work out heights
    // without rendering.
    EXPECT_EQ(two.height, one.height + float(l.lineSkip));
    Image img;
    ASSERT_TRUE(fonts.render("AIRPORT  1\n3 / 3", style, img));
    EXPECT_EQ(float(img.width), two.width);
    EXPECT_EQ(float(img.height), two.height);
    // Some coverage, white everywhere.
    int covered = 0;
    // Four bytes to a pixel. Glyph coverage lives in alpha alone, with red at 255 even where the
    // pixel is transparent, so edges don't darken when the picture is blended.
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        EXPECT_EQ(img.rgba[i], 255);
        covered += img.rgba[i + 3] > 128;
    }
    EXPECT_GT(covered, 200);

    style.maxWidth = 150;
    // The last word is too long for 150 pixels and has to be broken inside, while the others can
    // wrap at spaces.
    const std::string text = "Please Try After Sometime, unbreakablewordthatislong";
    ASSERT_TRUE(fonts.layout(text, style, l));
    EXPECT_GE(l.lines.size(), 4u);
    // Lines of a single character are exempt, since they can't be split further however narrow the
    // width.
    for (const auto& line : l.lines)
        if (line.text.size() > 1) {
            EXPECT_LE(line.width, 150);
        }
    Size wrapped;
    ASSERT_TRUE(fonts.measure(text, style, wrapped));
    EXPECT_LE(wrapped.width, 150);
}

TEST(WebFonts, BoldIsWiderAndAlignmentPlacesLines) {
    StbFontRasterizer fonts;
    TextStyle style;
    style.fontPath = kFonts + "Comfortaa-Bold.ttf";
    style.size = 30;
    Size plain, bold;
    ASSERT_TRUE(fonts.measure("Coins", style, plain));
    // The font file stays the same, so the extra width comes from the style's bold flag.
    style.bold = true;
    ASSERT_TRUE(fonts.measure("Coins", style, bold));
    EXPECT_GT(bold.width, plain.width);
    style.bold = false;

    // A short line under a long one: left, centred, right.
    auto firstInkColumn = [](const Image& img, int row0, int rows) {
        for (int x = 0; x < img.width; ++x)
            for (int y = row0; y < row0 + rows && y < img.height; ++y)
                if (img.rgba[(size_t(y) * img.width + x) * 4 + 3] > 100) return x;
        return -1;
    };
    StbFontRasterizer::Layout l;
    // Supplies the full width and the line skip; the rows from lineSkip down are those of the
    // second line, the lone I.
    ASSERT_TRUE(fonts.layout("WWWWWWWW\nI", style, l));
    std::vector<int> starts;
    for (TextAlign a : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        style.align = a;
        Image img;
        ASSERT_TRUE(fonts.render("WWWWWWWW\nI", style, img));
        starts.push_back(firstInkColumn(img, l.lineSkip, img.height - l.lineSkip));
    }
    EXPECT_LT(starts[0], l.width / 4);
    EXPECT_NEAR(starts[1], l.width / 2, l.width / 8);
    EXPECT_GT(starts[2], l.width * 3 / 4);
}

TEST(WebFonts, AMissingOrBrokenFontFailsOnceWithALogLine) {
    TempDir dir;
    const std::string broken = dir.file("broken.ttf");
    // This file exists but holds no font, so it fails at a later point than the absent one, with
    // the same message expected.
    std::ofstream(broken) << "no font here";
    StbFontRasterizer fonts;
    TextStyle style;
    Size s;
    Image img;
    Log::takeLines();
    for (const std::string& path : {dir.file("absent.ttf"), broken}) {
        style.fontPath = path;
        EXPECT_FALSE(fonts.measure("x", style, s));
        EXPECT_FALSE(fonts.render("x", style, img));
        // This check also clears the log, so the next one sees only what the repeated measure
        // writes.
        EXPECT_TRUE(logged("cannot open font"));
        EXPECT_FALSE(fonts.measure("x", style, s));
        EXPECT_FALSE(logged("cannot open font"));  // remembered, not read again
    }
}

// Labels lay out alike in the browser and on the desktop: stb's sizes against SDL_ttf's.
TEST(WebFonts, SizesMatchTheDesktopsWithinAFewPixels) {
    StbFontRasterizer stb;
    SdlFontRasterizer sdl;
    for (const char* font : {"Quicksand-Bold.ttf", "Comfortaa-Bold.ttf", "DejaVuSerif-Bold.ttf"}) {
        for (float size : {20.0f, 35.0f, 60.0f}) {
            for (const char* text : {"AIRPORT  1", "0 / 3", "Next Spin 00:59:59", "LEVEL\nCOMPLETED"}) {
                TextStyle style;
                style.fontPath = kFonts + font;
                style.size = size;
                Size a, b;
                ASSERT_TRUE(stb.measure(text, style, a));
                ASSERT_TRUE(sdl.measure(text, style, b));
                SCOPED_TRACE(std::string(font) + " " + std::to_string(int(size)) + " " + text);
                // The tolerance is 3 pixels or 3 percent, whichever is larger: a text 300 wide may
                // differ by 9, one 50 wide by 3. Heights get 5 percent.
                EXPECT_NEAR(a.width, b.width, std::max(3.0f, b.width * 0.03f));
                EXPECT_NEAR(a.height, b.height, std::max(3.0f, b.height * 0.05f));
            }
        }
    }
}

// The label's rim is laid on whichever backend's glyphs: around the browser's text it is as
// wide as around the desktop's (dark pixels per white pixel alike).
TEST(WebFonts, TheRimSurroundsTheTextAsOnTheDesktop) {
    TextStyle style;
    style.fontPath = kFonts + "Quicksand-Bold.ttf";
    style.size = 40;
    TextEffects fx;
    fx.outline = 3;
    // Returns dark pixels per white pixel. A ratio, not a count, lets two rasterizers with
    // slightly different glyph sizes be compared. The render check is an EXPECT because
    // googletest's ASSERT can't be used in a function that returns a value.
    auto rimPerInk = [&](FontRasterizer& fonts) {
        Image img;
        EXPECT_TRUE(fonts.render("0 / 3", style, img));
        applyTextEffects(img, fx);
        int ink = 0, rim = 0;
        for (size_t i = 0; i < img.rgba.size(); i += 4) {
            // Faint pixels are skipped, and of the rest only clear white and clear dark ones
            // count; blends between text and rim go to neither side. Red alone is enough to tell
            // white from dark.
            if (img.rgba[i + 3] < 150) continue;
            if (img.rgba[i] > 230) ++ink;
            else if (img.rgba[i] < 40) ++rim;
        }
        EXPECT_GT(ink, 100);
        // A failed EXPECT doesn't stop the lambda, so the divisor is kept at 1 or more.
        return float(rim) / float(std::max(ink, 1));
    };
    StbFontRasterizer stb;
    SdlFontRasterizer sdl;
    const float web = rimPerInk(stb), desktop = rimPerInk(sdl);
    // Without this, two texts with no rim would agree at 0 and pass the comparison below.
    EXPECT_GT(web, 0.5f);
    EXPECT_NEAR(web, desktop, 0.25f * desktop);
}
