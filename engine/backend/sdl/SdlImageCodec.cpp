/*
 * Converts between image files and tightly packed RGBA8 pixels through SDL_image. Decoding checks
 * the size a PNG header claims, loads the file, converts it if its format differs and copies the
 * rows out; saving wraps the caller's pixels in a surface and writes a PNG. SDL_image is started
 * and shut down with the object's lifetime.
 */
#include "SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "base/Log.h"
#include "render/Texture.h"

namespace eng {

SdlImageCodec::SdlImageCodec() {
    int want = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(want) & IMG_INIT_PNG) == 0) ENG_LOG("SDL_image without PNG support: %s", IMG_GetError());
}

SdlImageCodec::~SdlImageCodec() { IMG_Quit(); }

bool SdlImageCodec::decode(const std::string& path, Image& out) {
    // A header that claims a huge picture is not decoded at all: the decoder would allocate it.
    int claimedW = 0, claimedH = 0;
    // A file the probe does not recognise skips the size check and goes on to the normal decoder.
    if (TextureCache::probePng(path, claimedW, claimedH) && !TextureCache::withinLimits(path, claimedW, claimedH))
        return false;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        ENG_LOG("cannot decode image '%s': %s", path.c_str(), IMG_GetError());
        return false;
    }
    // PNGs with alpha come out of SDL_image as RGBA already: only the others are converted.
    SDL_Surface* rgba = loaded;
    // RGBA32 names the byte order R, G, B, A in memory on little- and big-endian machines alike,
    // which is the layout the copy below relies on.
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) {
            ENG_LOG("cannot convert image '%s': %s", path.c_str(), SDL_GetError());
            return false;
        }
    }
    out.width = rgba->w;
    out.height = rgba->h;
    SDL_LockSurface(rgba);
    const size_t row = size_t(rgba->w) * 4;
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    // Surface rows may carry padding. A picture 3 pixels wide needs 12 bytes a row; with a pitch
    // of 16 the rows are copied one by one and the 4 spare bytes left behind.
    if (size_t(rgba->pitch) == row) {
        out.rgba.assign(pixels, pixels + row * size_t(rgba->h));  // one copy, no zero fill first
    } else {
        out.rgba.resize(row * size_t(rgba->h));
        for (int y = 0; y < rgba->h; ++y) std::memcpy(&out.rgba[y * row], pixels + size_t(y) * rgba->pitch, row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out.valid();
}

bool SdlImageCodec::savePng(const std::string& path, const Image& image) {
    if (!image.valid()) {
        ENG_LOG("cannot save '%s': empty image", path.c_str());
        return false;
    }
    // The surface borrows the image's pixels without copying them, so the image must outlive it,
    // and freeing the surface leaves them alone. The const_cast only satisfies SDL's signature;
    // saving just reads.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        ENG_LOG("cannot save '%s': %s", path.c_str(), SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) ENG_LOG("cannot save '%s': %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
