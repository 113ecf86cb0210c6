/*
 * Turns PNG or JPEG files into RGBA8 images and images back into PNG files, with stb working
 * purely on memory. Decoding reads the whole file into a string, checks the size in its header,
 * and only then unpacks the pixels. Saving encodes into a string first and touches the disk only
 * once that has succeeded. The stb implementations are compiled here, with their own file access
 * switched off.
 */
#include "StbImageCodec.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/Log.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace eng {

namespace {

// Art is at most a few thousand pixels a side; anything beyond that is a broken file.
constexpr int kMaxSide = kMaxImageSide;

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The encoder may hand over its output in several pieces, so each is appended to the string passed
// as context.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), size_t(size));
}

}  // namespace

bool StbImageCodec::decode(const std::string& path, Image& out) {
    std::string bytes;
    if (!readFile(path, bytes)) {
        ENG_WARN("cannot read image '%s'", path.c_str());
        return false;
    }
    int w = 0, h = 0, channels = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    // The length must fit stb's int parameter, hence the first test. The header alone gives width
    // and height, so an oversized picture is refused before memory for its pixels is allocated.
    if (bytes.size() > size_t(INT32_MAX) || !stbi_info_from_memory(data, int(bytes.size()), &w, &h, &channels) ||
        w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        ENG_WARN("cannot decode image '%s': %s", path.c_str(), w > kMaxSide || h > kMaxSide ? "too large" : stbi_failure_reason());
        return false;
    }
    // The final 4 makes stb expand every picture to RGBA; channels still reports what the file
    // held.
    stbi_uc* pixels = stbi_load_from_memory(data, int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        ENG_WARN("cannot decode image '%s': %s", path.c_str(), stbi_failure_reason());
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool StbImageCodec::savePng(const std::string& path, const Image& image) {
    if (!image.valid()) {
        ENG_WARN("cannot save '%s': no picture", path.c_str());
        return false;
    }
    std::string png;
    if (!stbi_write_png_to_func(appendBytes, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        ENG_WARN("cannot encode '%s' as PNG", path.c_str());
        return false;
    }
    // Written beside and renamed over, so a reader never sees half a picture.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(png.data(), std::streamsize(png.size()));
        // Closing flushes the buffered bytes, so the test after it also catches a write that fails
        // only at the end.
        f.close();
        if (!f) {
            ENG_WARN("cannot write '%s'", path.c_str());
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        ENG_WARN("cannot write '%s': %s", path.c_str(), std::strerror(errno));
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
