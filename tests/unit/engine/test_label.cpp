// A label lays its text out and renders it only when the text (or the fonts) change.
#include <string>

#include "EngineFixture.h"
#include "NullDevice.h"
#include "scene/Label.h"
#include "scene/LabelsAhead.h"

using namespace eng;

namespace {

/// Ten points a character, one line; counts its calls.
class CountingFonts : public FontRasterizer {
public:
    bool measure(const std::string& text, const TextStyle&, Size& out) override {
        ++measures;
        out = {float(text.size()) * 10, 20};
        return true;
    }
    bool render(const std::string& text, const TextStyle&, Image& out) override {
        ++renders;
        out.width = int(text.size()) * 10;
        out.height = 20;
        out.rgba.assign(size_t(out.width) * 20 * 4, 255);
        return true;
    }
    int measures = 0, renders = 0;
};

class LabelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Director::instance().setFonts(&fonts);
        Director::instance().setDefaultFontPath("/fonts/any.ttf");
    }
    void TearDown() override {
        auto& d = Director::instance();
        d.reset();
        d.tick(0);
        d.releaseDevice(&device);
        d.setFonts(nullptr);
        d.setDefaultFontPath("");
        EngineTest::TearDown();
    }
    CountingFonts fonts;
    NullDevice device;
};

}  // namespace

TEST_F(LabelTest, TheSameTextIsNeitherMeasuredNorRenderedAgain) {
    auto* label = Label::createWithSystemFont("00:59", "nonexistent font", 30);
    scene->addChild(label);
    EXPECT_EQ(fonts.measures, 1);
    // Before it is ever drawn (headless), and after.
    for (int i = 0; i < 3; ++i) label->setString("00:59");
    EXPECT_EQ(fonts.measures, 1);
    Director::instance().render(device);
    label->setString("00:59");
    Director::instance().render(device);
    EXPECT_EQ(fonts.measures, 1);
    EXPECT_EQ(fonts.renders, 1);

    label->setString("00:58:59");
    EXPECT_EQ(fonts.measures, 2);
    EXPECT_EQ(label->contentSize(), Size(80, 20));
    Director::instance().render(device);
    EXPECT_EQ(fonts.renders, 2);

    // Other fonts lay the same text out again.
    CountingFonts other;
    Director::instance().setFonts(&other);
    label->setString("00:58:59");
    EXPECT_EQ(other.measures, 1);
    Director::instance().setFonts(&fonts);
}

// Turning the rim and shadow on redraws the text but changes no layout: the content box stays
// the text's, so nothing placed by it moves.
TEST_F(LabelTest, EffectsRedrawTheTextButKeepItsBox) {
    auto* label = Label::createWithSystemFont("0 / 3", "nonexistent font", 30);
    scene->addChild(label);
    Director::instance().render(device);
    const Size box = label->contentSize();
    TextEffects fx;
    fx.outline = 3;
    fx.shadow = {0, 2};
    label->setEffects(fx);
    label->setEffects(fx);
    Director::instance().render(device);
    EXPECT_EQ(label->contentSize(), box);
    EXPECT_EQ(fonts.measures, 1);
    EXPECT_EQ(fonts.renders, 2);
}

// Labels made ahead: one piece of work a step, in order, and the frame that shows them neither
// lays them out nor rasterises them; a text that was not made ahead is made when asked for.
TEST_F(LabelTest, LabelsMadeAheadAreOnlyPlacedWhenShown) {
    Director::instance().render(device);  // frames are being drawn
    LabelsAhead ahead;
    ahead.start({{"PLANES 30", "any.ttf", 30}, {"90", "any.ttf", 55}});
    const int pieces[][2] = {{1, 0}, {1, 1}, {2, 1}, {2, 2}};  // measures, renders after each step
    for (const auto& p : pieces) {
        ASSERT_TRUE(ahead.step());
        frames(1);
        Director::instance().render(device);
        EXPECT_EQ(fonts.measures, p[0]);
        EXPECT_EQ(fonts.renders, p[1]);
    }
    EXPECT_FALSE(ahead.step());
    EXPECT_EQ(ahead.ready(), 2u);

    Label* planes = ahead.take("PLANES 30", "any.ttf", 30);
    Label* score = ahead.take("90", "any.ttf", 55);
    scene->addChild(planes);
    scene->addChild(score);
    Director::instance().render(device);
    EXPECT_EQ(fonts.measures, 2);
    EXPECT_EQ(fonts.renders, 2);
    EXPECT_EQ(planes->string(), "PLANES 30");
    EXPECT_EQ(score->fontSize(), 55);
    EXPECT_EQ(ahead.ready(), 0u);

    // Taken already, another size, another text: made now.
    for (const auto& [text, size] : {std::pair{"PLANES 30", 30.0f}, {"90", 30.0f}, {"91", 55.0f}}) {
        Label* late = ahead.take(text, "any.ttf", size);
        EXPECT_EQ(late->string(), text);
        EXPECT_NE(late, planes);
        EXPECT_NE(late, score);
    }
    EXPECT_EQ(fonts.measures, 5);
}

// Where frames are not drawn (headless runs), only the layout is made ahead: the texture is
// left to a drawing, as for any label, and made with the first one.
TEST_F(LabelTest, WithoutDrawnFramesOnlyTheLayoutIsMadeAhead) {
    LabelsAhead ahead;
    ahead.start({{"TOTAL BONUS +90", "any.ttf", 30}});
    while (ahead.step()) frames(1);
    EXPECT_EQ(fonts.measures, 1);
    EXPECT_EQ(fonts.renders, 0);
    Label* label = ahead.take("TOTAL BONUS +90", "any.ttf", 30);
    scene->addChild(label);
    Director::instance().render(device);
    EXPECT_EQ(fonts.measures, 1);
    EXPECT_EQ(fonts.renders, 1);
}
