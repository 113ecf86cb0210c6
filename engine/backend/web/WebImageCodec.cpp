/*
 * Decodes an image by asking the page's packs for ready RGBA pixels first, and hands the path to
 * the stb decoder when they have none.
 */
#include "WebImageCodec.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>

namespace eng {

namespace {

EM_JS(uint8_t*, webImagePixels, (const char* path, int* size), {
    return Module.vantaroPacks ? Module.vantaroPacks.pixels(UTF8ToString(path), size) : 0;
});

// Art is at most a few thousand pixels a side.
constexpr int kMaxSide = 16384;

}  // namespace

bool WebImageCodec::decode(const std::string& path, Image& out) {
    int size[2] = {0, 0};
    uint8_t* pixels = webImagePixels(path.c_str(), size);
    if (!pixels) return StbImageCodec::decode(path, out);
    // Rejects empty or oversized images before the copy; the largest, 16384 x 16384 x 4, is 1 GiB
    // and still fits a 32-bit size_t.
    const bool sane = size[0] > 0 && size[1] > 0 && size[0] <= kMaxSide && size[1] <= kMaxSide;
    if (sane) {
        out.width = size[0];
        out.height = size[1];
        out.rgba.assign(pixels, pixels + size_t(size[0]) * size_t(size[1]) * 4);
    }
    std::free(pixels);
    return sane;
}

}  // namespace eng
