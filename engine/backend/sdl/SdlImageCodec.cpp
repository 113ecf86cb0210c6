#include "SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/Log.h"
#include "render/Texture.h"

namespace eng {

namespace {

// SDL_image writes through a stream; this one gathers the bytes, so the file itself is written
// with every error seen (a full disk shows only when the bytes reach it, which stdio hides).
size_t SDLCALL gather(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
}
Sint64 SDLCALL noSeek(SDL_RWops*, Sint64, int) { return SDL_SetError("not seekable"); }
Sint64 SDLCALL noSize(SDL_RWops*) { return -1; }
int SDLCALL closeGathered(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

bool encodePng(SDL_Surface* s, std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = noSize;
    rw->seek = noSeek;
    rw->read = nullptr;
    rw->write = gather;
    rw->close = closeGathered;
    rw->hidden.unknown.data1 = &out;
    return IMG_SavePNG_RW(s, rw, 1) == 0;
}

// The whole file or an error: every write and the close are checked; a partial regular file
// is removed rather than left as a broken picture.
bool writeFile(const std::string& path, const std::string& bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    int writeErr = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            writeErr = n < 0 ? errno : EIO;
            break;
        }
        done += size_t(n);
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const int closed = ::close(fd);
    if (writeErr == 0 && closed == 0) return true;
    error = std::strerror(writeErr ? writeErr : errno);
    if (regular) ::unlink(path.c_str());
    return false;
}

}  // namespace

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
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        ENG_LOG("cannot save '%s': %s", path.c_str(), SDL_GetError());
        return false;
    }
    std::string png;
    const bool encoded = encodePng(s, png);
    SDL_FreeSurface(s);
    if (!encoded) {
        ENG_WARN("cannot save '%s': %s", path.c_str(), IMG_GetError());
        return false;
    }
    std::string error;
    if (!writeFile(path, png, error)) {
        ENG_WARN("cannot save '%s': %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
