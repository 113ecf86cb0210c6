#include "render/Texture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/Director.h"
#include "base/Log.h"
#include "storage/FileLookup.h"

namespace eng {

Texture::Texture(std::string name, std::string path, int width, int height, bool placeholder)
    : name_(std::move(name)), path_(std::move(path)), width_(width), height_(height), placeholder_(placeholder) {
    if (placeholder_) pixels_ = TextureCache::placeholderImage(width, height);
    Director::instance().trackTexture(this, true);
}

Texture::Texture(std::string name, Image pixels)
    : name_(std::move(name)), width_(pixels.width), height_(pixels.height), pixels_(std::move(pixels)) {
    Director::instance().trackTexture(this, true);
}

Texture::~Texture() {
    Director::instance().trackTexture(this, false);
    if (device_ && id_) device_->destroyTexture(id_);
}

void Texture::forgetDevice(RenderDevice& device) {
    if (device_ != &device) return;
    device_ = nullptr;
    id_ = 0;
}

void Texture::setPixels(Image pixels) {
    if (device_ && id_) device_->destroyTexture(id_);
    id_ = 0;
    width_ = pixels.width;
    height_ = pixels.height;
    pixels_ = std::move(pixels);
}

size_t Texture::residentBytes() const {
    const size_t onDevice = id_ ? size_t(width_) * size_t(height_) * 4 : 0;
    return onDevice + pixels_.rgba.size();
}

void Texture::markUsed() { lastUsed_ = Director::instance().frames(); }

bool Texture::unload() {
    if (path_.empty() || placeholder_) return false;
    if (device_ && id_) device_->destroyTexture(id_);
    device_ = nullptr;
    id_ = 0;
    pixels_ = Image{};
    return true;
}

TextureId Texture::deviceTexture(RenderDevice& device) {
    lastUsed_ = Director::instance().frames();
    if (device_ == &device && id_) return id_;
    if (device_ && id_ && device_ != &device) { device_->destroyTexture(id_); id_ = 0; }
    if (!pixels_.valid() && !path_.empty()) {
        ImageCodec* codec = Director::instance().imageCodec();
        if (!codec || !codec->decode(path_, pixels_)) {
            ENG_LOG("image '%s' could not be decoded; drawing a placeholder", name_.c_str());
            pixels_ = TextureCache::placeholderImage(width_ > 0 ? width_ : 64, height_ > 0 ? height_ : 64);
        }
    }
    if (!pixels_.valid()) return 0;
    device_ = &device;
    id_ = device.createTexture(pixels_);
    // Files can be decoded again; text and placeholders keep their pixels for another device.
    if (!path_.empty() && !placeholder_) pixels_ = Image{};
    return id_;
}

bool TextureCache::probePng(const std::string& path, int& width, int& height) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char h[24];
    size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < 24 || std::memcmp(h, sig, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
    width = int((h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19]);
    height = int((h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23]);
    return width > 0 && height > 0 && width < 16384 && height < 16384;
}

Image TextureCache::placeholderImage(int w, int h) {
    // Magenta and white checks: impossible to mistake for real art.
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool on = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
            p[0] = 255; p[1] = on ? 0 : 255; p[2] = on ? 255 : 255; p[3] = 255;
        }
    return img;
}

size_t TextureCache::unusedBytes() const {
    size_t bytes = 0;
    for (const auto& [name, tex] : textures_)
        if (tex.use_count() == 1) bytes += tex->residentBytes();
    return bytes;
}

size_t TextureCache::trimUnused() {
    std::vector<Texture*> unused;
    size_t held = 0;
    for (const auto& [name, tex] : textures_) {
        // Only the cache holds it: no sprite, particle system or action shows it now.
        if (tex.use_count() != 1 || tex->residentBytes() == 0) continue;
        unused.push_back(tex.get());
        held += tex->residentBytes();
    }
    if (held <= unusedBudget_) return 0;
    std::sort(unused.begin(), unused.end(),
              [](const Texture* a, const Texture* b) { return a->lastUsedFrame() < b->lastUsedFrame(); });
    size_t freed = 0;
    for (Texture* t : unused) {
        if (held - freed <= unusedBudget_) break;
        const size_t bytes = t->residentBytes();
        if (t->unload()) freed += bytes;
    }
    return freed;
}

std::shared_ptr<Texture> TextureCache::get(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) {
        it->second->markUsed();
        return it->second;
    }
    std::shared_ptr<Texture> tex;
    auto path = FileLookup::instance().resolve(name);
    int w = 0, h = 0;
    if (path && probePng(*path, w, h)) {
        tex = std::make_shared<Texture>(name, *path, w, h, false);
    } else if (path) {
        // Not a PNG we can read the size of: decode it now to learn it.
        Image img;
        ImageCodec* codec = Director::instance().imageCodec();
        if (codec && codec->decode(*path, img) && img.valid()) {
            tex = std::make_shared<Texture>(name, std::move(img));
        }
    }
    if (!tex) {
        ENG_LOG("missing image '%s': showing a placeholder", name.c_str());
        tex = std::make_shared<Texture>(name, "", 64, 64, true);
    }
    tex->markUsed();
    textures_[name] = tex;
    return tex;
}

}  // namespace eng
