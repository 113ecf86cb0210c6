/*
 * Builds small RGBA images, reads and compares their pixels, and runs engine scenes whose frames
 * SDL draws in software. A test built on SdlSceneTest writes its pictures under a temporary root,
 * adds nodes to the scene and calls frame() to get the drawn result back as an Image. Director and
 * FileLookup are shared by the whole process, so SetUp points them at the running test and
 * TearDown resets them for the next one.
 */
#pragma once
// Shared by the SDL backend tests: a real offscreen renderer, fonts and images on disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "EngineFixture.h"
#include "app/Director.h"
#include "render/Backend.h"
#include "sdl/Offscreen.h"
#include "sdl/SdlImageCodec.h"
#include "sdl/SdlRenderDevice.h"
#include "storage/FileLookup.h"

namespace sdltest {

/// One software renderer for the whole process: engine textures remember the device that holds
/// their pixels, so the device must outlive every texture.
inline eng::SdlRenderDevice& offscreen() {
    // release() gives up ownership for good, so no static destructor can take the device away
    // while textures held elsewhere still refer to it.
    static eng::SdlRenderDevice* device = eng::SdlRenderDevice::createOffscreen(64, 64).release();
    return *device;
}

inline std::string repoFont(const char* file) { return std::string(TEST_SOURCE_DIR) + "/../assets/fonts/" + file; }

inline eng::Color4B pixel(const eng::Image& img, int x, int y) {
    // Rows are packed without padding: in an image 5 wide, (2, 1) starts at byte (1 * 5 + 2) * 4 =
    // 28. The coordinates are not checked.
    const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Alpha is not compared, so a test that depends on it has to check it separately.
inline ::testing::AssertionResult near(eng::Color4B got, eng::Color4B want, int tolerance = 3) {
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

inline eng::Image makeImage(int w, int h, const std::function<eng::Color4B(int, int)>& at) {
    eng::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            eng::Color4B c = at(x, y);
            uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
            p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
        }
    return img;
}

/// A running scene with the SDL codecs and fonts installed and an asset root of its own.
class SdlSceneTest : public EngineTest {
protected:
    void SetUp() override {
        eng::installSdlCodecs();
        root = std::filesystem::temp_directory_path() /
               ("vantaro-sdl-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "images");
        eng::FileLookup::instance().setRoot(root.string());
        auto& d = eng::Director::instance();
        d.setFrameSize({64, 64});
        d.setRenderDevice(nullptr);
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        auto& d = eng::Director::instance();
        d.textures().clear();
        d.setImageCodec(nullptr);
        d.setFonts(nullptr);
        d.setDefaultFontPath("");
        d.setFrameSize({640, 1136});
        eng::FileLookup::instance().setRoot("");
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void writePng(const std::string& name, const eng::Image& img) {
        // A failed ASSERT returns from this helper alone; the calling test runs on.
        ASSERT_TRUE(eng::Director::instance().imageCodec()->savePng((root / "images" / name).string(), img));
    }
    eng::Image frame() {
        auto& dev = offscreen();
        eng::Director::instance().render(dev);
        eng::Image out;
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(dev.readPixels(out));
        return out;
    }
    std::filesystem::path root;
};

}  // namespace sdltest
