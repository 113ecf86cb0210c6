// Texts made ahead of the frames that show them, as the window draws: a landing's "+1" and
// counter are made with the level, and the result popup's texts in the second between the last
// landing and the popup, a piece a frame, so its opening frame only places them; what it shows
// is what was made.
#include "test_result_fixture.h"

#include <vector>

#include "../engine/NullDevice.h"
#include "render/Backend.h"

namespace {

/// Records what was laid out and rasterised; ten points a character.
class RecordingFonts : public eng::FontRasterizer {
public:
    bool measure(const std::string& text, const eng::TextStyle&, eng::Size& out) override {
        measured.push_back(text);
        out = {float(text.size()) * 10, 20};
        return true;
    }
    bool render(const std::string& text, const eng::TextStyle&, eng::Image& out) override {
        rendered.push_back(text);
        out.width = int(text.size()) * 10;
        out.height = 20;
        out.rgba.assign(size_t(out.width) * 20 * 4, 255);
        return true;
    }
    std::vector<std::string> measured, rendered;
};

class TextsAhead : public ResultFixture {
protected:
    void SetUp() override {
        ResultFixture::SetUp();
        auto& d = eng::Director::instance();
        d.setFonts(&fonts);
        d.setDefaultFontPath("/fonts/any.ttf");
    }
    void TearDown() override {
        ResultFixture::TearDown();
        auto& d = eng::Director::instance();
        d.releaseDevice(&device);
        d.setFonts(nullptr);
        d.setDefaultFontPath("");
        d.textCache().clear();
    }
    /// Frames drawn as the window draws them, until the popup is open; the texts each made.
    struct Made {
        std::vector<std::string> measured, rendered;
    };
    std::vector<Made> drawUntilTheResult(int most) {
        std::vector<Made> made;
        for (int i = 0; i < most && !area->resultPopup.open; ++i) {
            const size_t m = fonts.measured.size(), r = fonts.rendered.size();
            frames(1);
            eng::Director::instance().render(device);
            made.push_back({{fonts.measured.begin() + long(m), fonts.measured.end()},
                            {fonts.rendered.begin() + long(r), fonts.rendered.end()}});
        }
        return made;
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> shown;
        for (eng::Label* l : area->resultPopup.labels) shown.push_back(l ? l->string() : "<none>");
        auto* number = dynamic_cast<eng::Label*>(area->resultPopup.badge->children().at(0));
        shown.push_back(number ? number->string() : "<none>");
        return shown;
    }
    static bool has(const std::vector<std::string>& list, const std::string& text) {
        return std::find(list.begin(), list.end(), text) != list.end();
    }

    RecordingFonts fonts;
    NullDevice device;
};

TEST_F(TextsAhead, ALandingsFrameRasterisesNoText) {
    eng::Director::instance().render(device);  // the screen before, as the level is built
    start(11);
    eng::Director::instance().render(device);  // the level's first frame
    frames(1);
    eng::Director::instance().render(device);
    landPlanes(1);
    const size_t before = fonts.rendered.size();
    frames(1);
    eng::Director::instance().render(device);
    const std::vector<std::string> made(fonts.rendered.begin() + long(before), fonts.rendered.end());
    EXPECT_TRUE(made.empty()) << "the first landing's frame rasterised " << made.front();
    EXPECT_EQ(area->counterLabel->string(), "1 / 12");
}

TEST_F(TextsAhead, AWinsTextsAreMadeInTheSecondBeforeItAndItsFirstFrameMakesNone) {
    Total_Score = 100;
    start(11);
    eng::Director::instance().render(device);
    landPlanes(11);
    area->field().setCoinsCollected(3);  // picked up on the way
    landPlanes(12);
    const std::vector<Made> wait = drawUntilTheResult(61);
    ASSERT_TRUE(area->resultPopup.open);
    ASSERT_GE(wait.size(), 2u);
    const Made& opening = wait.back();
    EXPECT_TRUE(opening.measured.empty()) << "the opening frame laid out " << opening.measured.front();
    EXPECT_TRUE(opening.rendered.empty()) << "the opening frame rasterised " << opening.rendered.front();

    const std::vector<std::string> expected = {"COMPLETED", "PLANES                   12", "LEVEL BONUS         24",
                                               "TOTAL BONUS        +36", "136", "COLLECT COIN        03", "11"};
    for (size_t i = 0; i + 1 < wait.size(); ++i) {
        size_t pieces = 0;
        for (const auto* list : {&wait[i].measured, &wait[i].rendered})
            for (const std::string& t : *list) pieces += has(expected, t);
        EXPECT_LE(pieces, 1u) << "frame " << i << " of the wait made more than a piece of the popup";
    }
    EXPECT_EQ(shownTexts(), expected);
    for (const std::string& t : expected) EXPECT_TRUE(has(fonts.rendered, t)) << t << " was not made ahead";
    // Drawn on: nothing of the popup is made again.
    const size_t made = fonts.rendered.size();
    frames(1);
    eng::Director::instance().render(device);
    EXPECT_EQ(fonts.rendered.size(), made);
}

// A text that changes during the wait (here the score total, which the player could not change)
// shows as it is when the popup opens: it is made then.
TEST_F(TextsAhead, ATextChangedDuringTheWaitIsMadeWhenThePopupOpens) {
    Total_Score = 100;
    start(11);
    eng::Director::instance().render(device);
    landPlanes(12);
    (void)drawUntilTheResult(30);
    Total_Score = 200;
    const std::vector<Made> rest = drawUntilTheResult(31);
    ASSERT_TRUE(area->resultPopup.open);
    EXPECT_EQ(shownTexts().at(4), "236");
    EXPECT_EQ(rest.back().measured, std::vector<std::string>{"236"});
    EXPECT_TRUE(has(fonts.measured, "136")) << "made ahead as things stood";
    EXPECT_EQ(Total_Score, 236);
}

// Headless (nothing drawn) the wait lays the texts out but rasterises none of them.
TEST_F(TextsAhead, HeadlessTheWaitRasterisesNothing) {
    start(11);
    landPlanes(12);
    seconds(1);
    ASSERT_TRUE(area->resultPopup.open);
    EXPECT_TRUE(fonts.rendered.empty());
    EXPECT_TRUE(has(fonts.measured, "PLANES                   12"));
}

}  // namespace
