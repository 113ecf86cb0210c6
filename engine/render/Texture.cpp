#include "render/Texture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "render/RectPacker.h"
#include "render/RenderContext.h"
#include "base/Heap.h"
#include "base/Log.h"
#include "storage/FileLookup.h"

namespace eng {

Texture::Texture(std::string name, std::string path, int width, int height, bool placeholder)
    : name_(std::move(name)), path_(std::move(path)), width_(width), height_(height), placeholder_(placeholder) {
    if (placeholder_) pixels_ = TextureCache::placeholderImage(width, height);
    RenderContext::get().track(this, true);
}

Texture::Texture(std::string name, Image pixels)
    : name_(std::move(name)), width_(pixels.width), height_(pixels.height), pixels_(std::move(pixels)) {
    RenderContext::get().track(this, true);
}

Texture::Texture(std::string name, int width, int height, std::function<bool(Image&)> make)
    : name_(std::move(name)), make_(std::move(make)), width_(width), height_(height) {
    RenderContext::get().track(this, true);
}

Texture::Texture(std::string name, std::shared_ptr<Texture> page, const PageRect& at) : name_(std::move(name)) {
    drawFrom(std::move(page), at);
    RenderContext::get().track(this, true);
}

void Texture::drawFrom(std::shared_ptr<Texture> page, const PageRect& at) {
    page_ = std::move(page);
    width_ = at.trimmed() ? at.fullW : at.w;
    height_ = at.trimmed() ? at.fullH : at.h;
    const float pw = float(page_->width()), ph = float(page_->height());
    uv_ = {float(at.x) / pw, float(at.y) / ph, float(at.x + at.w) / pw, float(at.y + at.h) / ph};
    kept_ = {};
    if (at.trimmed()) {
        const float w = float(at.fullW), h = float(at.fullH);
        kept_ = {float(at.left) / w, float(at.top) / h, float(at.left + at.w) / w, float(at.top + at.h) / h};
    }
}

Texture::~Texture() {
    RenderContext::get().track(this, false);
    // device_ must still exist here, so a device that goes away first has to be announced through
    // forgetDevice, which clears both fields.
    if (device_ && id_) device_->destroyTexture(id_);
}

void Texture::forgetDevice(RenderDevice& device) {
    if (device_ != &device) return;
    device_ = nullptr;
    id_ = 0;
}

void Texture::setPixels(Image pixels) {
    if (device_ && id_) device_->destroyTexture(id_);
    // A zero id makes the next deviceTexture call upload the new pixels, even on the same device.
    id_ = 0;
    width_ = pixels.width;
    height_ = pixels.height;
    pixels_ = std::move(pixels);
}

size_t Texture::residentBytes() const {
    if (page_) return 0;  // its pixels are the page's
    // Counts four bytes a pixel on the device plus any copy in memory. A 100 x 20 label that has
    // been uploaded holds 8000 + 8000 = 16000 bytes, since labels keep their pixels.
    const size_t onDevice = id_ ? size_t(width_) * size_t(height_) * 4 : 0;
    return onDevice + pixels_.rgba.size();
}

void Texture::markUsed() {
    lastUsed_ = RenderContext::get().frame;
    // The page becomes as recent as its latest used image, so trimming by age doesn't take it for
    // an old one.
    if (page_) page_->markUsed();
}

bool Texture::unload() {
    // Only a texture with a file behind it can get its pixels back. Width and height stay, so
    // layout doesn't change while it is unloaded.
    if (page_ || path_.empty() || placeholder_) return false;
    if (device_ && id_) device_->destroyTexture(id_);
    device_ = nullptr;
    id_ = 0;
    pixels_ = Image{};
    return true;
}

TextureId Texture::deviceTexture(RenderDevice& device) {
    if (page_) {
        lastUsed_ = RenderContext::get().frame;
        return page_->deviceTexture(device);
    }
    lastUsed_ = RenderContext::get().frame;
    if (device_ == &device && id_) return id_;
    if (device_ && id_ && device_ != &device) { device_->destroyTexture(id_); id_ = 0; }
    if (!pixels_.valid() && (make_ || !path_.empty())) {
        const size_t bytes = size_t(width_) * size_t(height_) * 4;
        device.aboutToUpload(bytes);
        if (cache_) cache_->makeRoom(bytes);
    }
    if (!pixels_.valid() && (deviceMake_ || (!path_.empty() && !make_ && !placeholder_))) {
        // The device makes it itself: composed from other textures, or straight from the file's
        // picture that the platform decoded, the pixels never in this program's memory.
        const TextureId made = deviceMake_ ? deviceMake_(device) : device.createTextureFromFile(path_, width_, height_);
        if (made) {
            device_ = &device;
            id_ = made;
            return id_;
        }
    }
    if (!pixels_.valid() && decoding_.valid()) {
        // Drawn before its decoding ahead is done: it is waited for, not done twice.
        Image img = decoding_.get();
        if (img.valid() && img.width == width_ && img.height == height_) pixels_ = std::move(img);
    }
    if (!pixels_.valid() && make_ && (!make_(pixels_) || pixels_.width != width_ || pixels_.height != height_)) {
        ENG_WARN("image '%s' could not be made again; drawing a placeholder", name_.c_str());
        pixels_ = TextureCache::placeholderImage(width_ > 0 ? width_ : 64, height_ > 0 ? height_ : 64);
    }
    if (!pixels_.valid() && !path_.empty()) {
        ImageCodec* codec = RenderContext::get().imageCodec;
        if (!codec || !codec->decode(path_, pixels_)) {
            ENG_WARN("image '%s' could not be decoded; drawing a placeholder", name_.c_str());
            pixels_ = TextureCache::placeholderImage(width_ > 0 ? width_ : 64, height_ > 0 ? height_ : 64);
        }
    }
    if (!pixels_.valid()) return 0;
    device_ = &device;
    id_ = device.createTexture(pixels_);
    // Files can be decoded again; text and placeholders keep their pixels for another device.
    if ((!path_.empty() || make_) && !placeholder_) pixels_ = Image{};
    return id_;
}

bool Texture::onDevice(const RenderDevice& device) const {
    if (page_) return page_->onDevice(device);
    return device_ == &device && id_ != 0;
}

WorkAhead::Step Texture::prepare(RenderDevice& device) {
    if (page_) return page_->prepare(device);
    if (onDevice(device)) return WorkAhead::Step::Done;
    const bool file = !path_.empty() && !make_ && !placeholder_ && !pixels_.valid();
    if (file && device.decodesFiles() && !device.prepareFile(path_)) return WorkAhead::Step::Waiting;
    ImageCodec* codec = RenderContext::get().imageCodec;
#ifndef __EMSCRIPTEN__  // a browser decodes in its own threads (above); the program has none
    if (file && !device.decodesFiles() && codec) {
        // Decoding a large picture takes longer than a frame has: it runs beside the frames, and
        // only the upload is a step of its own.
        if (!decoding_.valid()) {
            const size_t bytes = size_t(width_) * size_t(height_) * 4;
            device.aboutToUpload(bytes);
            if (cache_) cache_->makeRoom(bytes);
            decoding_ = std::async(std::launch::async, [codec, path = path_] {
                Image img;
                if (!codec->decode(path, img)) img = Image{};
                return img;
            });
            return WorkAhead::Step::Waiting;
        }
        if (decoding_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return WorkAhead::Step::Waiting;
        Image img = decoding_.get();
        if (img.valid() && img.width == width_ && img.height == height_) pixels_ = std::move(img);
    }
#else
    (void)codec;
#endif
    deviceTexture(device);
    return WorkAhead::Step::Done;
}

bool TextureCache::probePng(const std::string& path, int& width, int& height) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char h[30];
    size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n >= 24 && std::memcmp(h, sig, 8) == 0 && std::memcmp(h + 12, "IHDR", 4) == 0) {
        width = int((h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19]);
        height = int((h[20] << 24) | (h[21] << 16) | (h[22] << 8) | h[23]);
        return width > 0 && height > 0;
    }
    // The browser's packs carry WebP under the same names: its size from the first chunk, so
    // the picture is decoded only when it is first shown.
    if (n < 30 || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WEBP", 4) != 0) return false;
    if (std::memcmp(h + 12, "VP8 ", 4) == 0 && h[23] == 0x9d && h[24] == 0x01 && h[25] == 0x2a) {
        width = (h[26] | (h[27] << 8)) & 0x3fff;
        height = (h[28] | (h[29] << 8)) & 0x3fff;
    } else if (std::memcmp(h + 12, "VP8L", 4) == 0 && h[20] == 0x2f) {
        const uint32_t bits = uint32_t(h[21]) | (uint32_t(h[22]) << 8) | (uint32_t(h[23]) << 16) | (uint32_t(h[24]) << 24);
        width = int(bits & 0x3fff) + 1;
        height = int((bits >> 14) & 0x3fff) + 1;
    } else if (std::memcmp(h + 12, "VP8X", 4) == 0) {
        width = int(h[24] | (h[25] << 8) | (h[26] << 16)) + 1;
        height = int(h[27] | (h[28] << 8) | (h[29] << 16)) + 1;
    } else {
        return false;
    }
    return width > 0 && height > 0;
}

bool TextureCache::withinLimits(const std::string& name, int width, int height) {
    if (width <= kMaxImageSide && height <= kMaxImageSide) return true;
    ENG_LOG("image '%s' claims %d x %d pixels, more than the %d a side an image may have: refused",
            name.c_str(), width, height, kMaxImageSide);
    return false;
}

Image TextureCache::placeholderImage(int w, int h) {
    // Magenta and white checks: impossible to mistake for real art. A refused image's claimed
    // size is no size to allocate: the checks stretch over it.
    w = std::clamp(w, 1, kMaxPlaceholderSide);
    h = std::clamp(h, 1, kMaxPlaceholderSide);
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Squares are 8 pixels wide: (0, 0) sums to 0 and is magenta, (8, 0) sums to 1 and is
            // white, (8, 8) sums to 2 and is magenta again.
            bool on = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
            p[0] = 255; p[1] = on ? 0 : 255; p[2] = on ? 255 : 255; p[3] = 255;
        }
    return img;
}

namespace {

// A page is in use while any node shows one of its images; the cache's own region textures
// hold each page once more.
std::vector<bool> pagesInUse(const std::map<std::string, std::shared_ptr<Texture>>& textures,
                             const std::vector<std::shared_ptr<Texture>>& pages) {
    std::vector<bool> used(pages.size(), false);
    for (const auto& [name, tex] : textures) {
        // Skips images that only the cache holds and images that are their own page, which are
        // weighed by their own count.
        if (tex.use_count() == 1 || tex->page() == tex.get()) continue;
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i].get() == tex->page()) used[i] = true;
    }
    return used;
}

}  // namespace

size_t TextureCache::residentPages() const {
    size_t n = 0;
    for (const auto& p : pages_) n += p->residentBytes() > 0;
    return n;
}

size_t TextureCache::unusedBytes() const {
    size_t bytes = 0;
    for (const auto& [name, tex] : textures_)
        if (tex.use_count() == 1) bytes += tex->residentBytes();
    // Packed images added 0 above, so adding their pages here counts no pixels twice.
    const std::vector<bool> used = pagesInUse(textures_, pages_);
    for (size_t i = 0; i < pages_.size(); ++i)
        if (!used[i]) bytes += pages_[i]->residentBytes();
    return bytes;
}

size_t TextureCache::trimUnused() { return trimUnusedTo(unusedBudget_); }

size_t TextureCache::makeRoom(size_t bytes) { return trimUnusedTo(unusedBudget_ > bytes ? unusedBudget_ - bytes : 0); }

size_t TextureCache::trimUnusedTo(size_t limit) {
    std::vector<Texture*> unused;
    size_t held = 0;
    for (const auto& [name, tex] : textures_) {
        // Only the cache holds it: no sprite, particle system or action shows it now.
        if (tex.use_count() != 1 || tex->residentBytes() == 0) continue;
        unused.push_back(tex.get());
        held += tex->residentBytes();
    }
    const std::vector<bool> used = pagesInUse(textures_, pages_);
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (used[i] || pages_[i]->residentBytes() == 0) continue;
        unused.push_back(pages_[i].get());
        held += pages_[i]->residentBytes();
    }
    if (held <= limit) return 0;
    std::sort(unused.begin(), unused.end(),
              [](const Texture* a, const Texture* b) { return a->lastUsedFrame() < b->lastUsedFrame(); });
    size_t freed = 0;
    for (Texture* t : unused) {
        if (held - freed <= limit) break;
        const size_t bytes = t->residentBytes();
        if (t->unload()) freed += bytes;
    }
    if (freed) returnFreeHeap();
    return freed;
}

void TextureCache::clear() {
    // Textures still held elsewhere live on, and packed ones keep their page alive through their
    // own reference.
    textures_.clear();
    pages_.clear();
    packed_.clear();
    atlasLoaded_ = false;
}

void TextureCache::loadAtlas() {
    auto& files = FileLookup::instance();
    atlasLoaded_ = true;
    atlasRoot_ = files.root();
    pages_.clear();
    packed_.clear();
    if (!files.resolve("atlas.json")) return;  // an asset root without atlases: every image is its own file
    auto manifest = files.readAll("atlas.json");
    nlohmann::json j = nlohmann::json::parse(manifest ? *manifest : std::string(), nullptr, false);
    if (!j.is_object() || !j.contains("pages") || !j["pages"].is_array()) {
        ENG_LOG("atlas.json is not an atlas manifest: images are loaded one file each");
        return;
    }
    for (const auto& p : j["pages"]) {
        if (!p.is_object() || !p.contains("file") || !p["file"].is_string() || !p.contains("images") ||
            !p["images"].is_object()) {
            ENG_LOG("atlas.json: a page without a file or images is skipped");
            continue;
        }
        const std::string file = p["file"].get<std::string>();
        auto path = files.resolve(file);
        int w = 0, h = 0;
        // Where the asset root arrives in packs (the browser) a page may still be on its way, or
        // come in a format only the image codec reads: the manifest's size stands for it, and
        // the screens that show its images wait for its pack.
        if (files.packs() && (!path || !probePng(*path, w, h)) && FileLookup::isAssetName(file) &&
            p.contains("size") && p["size"].is_array() && p["size"].size() == 2 && p["size"][0].is_number_integer() &&
            p["size"][1].is_number_integer()) {
            w = p["size"][0].get<int>();
            h = p["size"][1].get<int>();
            if (!path) path = files.root() + "/" + file;
        }
        if (!path || (w <= 0 && !probePng(*path, w, h)) || !withinLimits(file, w, h)) {
            ENG_LOG("atlas page '%s' is missing or unreadable: its images are looked for one by one", file.c_str());
            continue;
        }
        const size_t index = pages_.size();
        pages_.push_back(std::make_shared<Texture>(file, *path, w, h, false));
        pages_.back()->setCache(this);
        for (const auto& [image, r] : p["images"].items()) {
            // [x, y, w, h], or [x, y, w, h, left, top, full width, full height] for an image
            // packed without its transparent margins.
            const bool trimmed = r.is_array() && r.size() == 8;
            if (!r.is_array() || (r.size() != 4 && !trimmed) ||
                !std::all_of(r.begin(), r.end(), [](const nlohmann::json& v) { return v.is_number_integer(); })) {
                ENG_LOG("atlas.json: '%s' has no rectangle", image.c_str());
                continue;
            }
            Packed at{index, {r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()}};
            PageRect& a = at.at;
            if (a.x < 0 || a.y < 0 || a.w <= 0 || a.h <= 0 || a.x + a.w > w || a.y + a.h > h) {
                ENG_LOG("atlas.json: '%s' lies outside its page", image.c_str());
                continue;
            }
            if (trimmed) {
                a.left = r[4].get<int>();
                a.top = r[5].get<int>();
                a.fullW = r[6].get<int>();
                a.fullH = r[7].get<int>();
                if (a.left < 0 || a.top < 0 || a.left + a.w > a.fullW || a.top + a.h > a.fullH ||
                    !withinLimits(image, a.fullW, a.fullH)) {
                    ENG_LOG("atlas.json: '%s' is trimmed to a part outside the image", image.c_str());
                    continue;
                }
            }
            packed_[image] = at;
        }
    }
}

std::shared_ptr<Texture> TextureCache::get(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) {
        it->second->markUsed();
        return it->second;
    }
    if (!atlasLoaded_ || atlasRoot_ != FileLookup::instance().root()) loadAtlas();
    std::shared_ptr<Texture> tex;
    if (auto at = packed_.find(name); at != packed_.end()) {
        const Packed& p = at->second;
        tex = std::make_shared<Texture>(name, pages_[p.page], p.at);
        tex->markUsed();
        textures_[name] = tex;
        return tex;
    }
    auto path = FileLookup::instance().resolve(name);
    int w = 0, h = 0;
    bool refused = false;  // said so already
    if (path && probePng(*path, w, h)) {
        refused = !withinLimits(name, w, h);
        if (!refused) {
            tex = std::make_shared<Texture>(name, *path, w, h, false);
            tex->setCache(this);
        }
    } else if (path) {
        // Not a PNG we can read the size of: decode it now to learn it.
        Image img;
        ImageCodec* codec = RenderContext::get().imageCodec;
        if (codec && codec->decode(*path, img) && img.valid()) {
            refused = !withinLimits(name, img.width, img.height);
            if (!refused) tex = std::make_shared<Texture>(name, std::move(img));
        }
    }
    if (!tex) {
        if (!refused) ENG_WARN("missing image '%s': showing a placeholder", name.c_str());
        tex = std::make_shared<Texture>(name, "", 64, 64, true);
    }
    tex->markUsed();
    textures_[name] = tex;
    return tex;
}

// Where each gathered image comes from and goes: enough to make the page again.
struct GatherPlan {
    struct Piece {
        std::shared_ptr<Texture> source;  // its page
        int sx, sy, w, h;                 // on the source page
        int x, y;                         // on the gathered page
    };
    std::vector<Piece> pieces;
    std::vector<std::string> names;  // the image of each piece
    std::vector<PageRect> homes;     // where each lies on its source page
    std::vector<std::shared_ptr<Texture>> sources;  // each source page once, in the pieces' order
    int width = 0, height = 0;
};

namespace {

// One ring of border pixels: enough for a bilinear sample at an image's edge, which reads half
// a texel beyond it at most.
constexpr int kGatherPad = 1;

// Copies the pieces of one decoded source page, each with its edge pixels repeated around it.
void copyPieces(const GatherPlan& plan, const Texture* source, const Image& src, Image& out) {
    for (const GatherPlan::Piece& p : plan.pieces) {
        if (p.source.get() != source) continue;
        // Row by row, each with its edge pixels repeated; the rows above and below repeat the
        // first and last.
        for (int dy = -kGatherPad; dy < p.h + kGatherPad; ++dy) {
            const int sy = p.sy + std::clamp(dy, 0, p.h - 1);
            const uint8_t* from = &src.rgba[(size_t(sy) * size_t(src.width) + size_t(p.sx)) * 4];
            uint8_t* to = &out.rgba[(size_t(p.y + dy) * size_t(out.width) + size_t(p.x)) * 4];
            std::memcpy(to, from, size_t(p.w) * 4);
            for (int k = 1; k <= kGatherPad; ++k) {
                std::memcpy(to - 4 * k, from, 4);
                std::memcpy(to + 4 * (p.w - 1 + k), from + 4 * (p.w - 1), 4);
            }
        }
    }
}

// Decodes a source page and copies its pieces; false when it cannot be decoded as planned.
bool composeSource(const GatherPlan& plan, const Texture& source, Image& out) {
    ImageCodec* codec = RenderContext::get().imageCodec;
    Image src;
    if (!codec || !codec->decode(source.path(), src) || src.width != source.width() || src.height != source.height())
        return false;
    copyPieces(plan, &source, src, out);
    return true;
}

// Decodes each source page in turn, copies its pieces and lets it go, so no more than one page
// is decoded beside the new one.
bool composeGathered(const GatherPlan& plan, Image& out) {
    out.width = plan.width;
    out.height = plan.height;
    out.rgba.assign(size_t(plan.width) * size_t(plan.height) * 4, 0);
    for (const auto& source : plan.sources)
        if (!composeSource(plan, *source, out)) return false;
    return true;
}

// The same on the device: each source page uploaded (straight from its file where the device
// can) and its pieces copied into a blank texture, the ring around each piece copied from its
// edge rows and columns. 0 where the device cannot copy.
TextureId composeOnDevice(const GatherPlan& plan, RenderDevice& device) {
    const TextureId to = device.createBlankTexture(plan.width, plan.height);
    if (!to) return 0;
    for (const auto& source : plan.sources) {
        const TextureId from = source->deviceTexture(device);
        std::vector<RenderDevice::TextureCopy> copies;
        for (const GatherPlan::Piece& p : plan.pieces) {
            if (p.source != source) continue;
            const int l = p.sx, t = p.sy, r = p.sx + p.w - 1, b = p.sy + p.h - 1;
            const int pad = kGatherPad;
            copies.push_back({l, t, p.w, p.h, p.x, p.y});
            for (int k = 1; k <= pad; ++k) {
                copies.push_back({l, t, p.w, 1, p.x, p.y - k});          // top row
                copies.push_back({l, b, p.w, 1, p.x, p.y + p.h - 1 + k});  // bottom row
                copies.push_back({l, t, 1, p.h, p.x - k, p.y});          // left column
                copies.push_back({r, t, 1, p.h, p.x + p.w - 1 + k, p.y});  // right column
                for (int j = 1; j <= pad; ++j) {
                    copies.push_back({l, t, 1, 1, p.x - k, p.y - j});
                    copies.push_back({r, t, 1, 1, p.x + p.w - 1 + k, p.y - j});
                    copies.push_back({l, b, 1, 1, p.x - k, p.y + p.h - 1 + j});
                    copies.push_back({r, b, 1, 1, p.x + p.w - 1 + k, p.y + p.h - 1 + j});
                }
            }
        }
        if (!from || !device.copyTexture(from, to, copies)) {
            device.destroyTexture(to);
            return 0;
        }
    }
    return to;
}

}  // namespace

GatheredPage::GatheredPage() = default;

GatheredPage::~GatheredPage() {
    for (Moved& m : moved_)
        if (m.image->page() == page_.get()) m.image->drawFrom(m.home, m.at);
}

WorkAhead::Step GatheredPage::step(RenderDevice* device) { return advance(device, true); }

void GatheredPage::finish(RenderDevice* device) {
    while (plan_) advance(device, false);
}

WorkAhead::Step GatheredPage::advance(RenderDevice* device, bool mayWait) {
    if (!plan_) return WorkAhead::Step::Done;
    GatherPlan& plan = *plan_;
    const size_t bytes = size_t(plan.width) * size_t(plan.height) * 4;
    if (device && device->canCopyTextures()) {
        // Composed on the device in one step, once the browser has decoded every source page
        // in the background (all at once); without waiting, whatever is not decoded is now.
        bool ready = true;
        for (const auto& source : plan.sources) ready = device->prepareFile(source->path()) && ready;
        if (!ready && mayWait) return WorkAhead::Step::Waiting;
        device->aboutToUpload(bytes);
        cache_->makeRoom(bytes);
        page_->deviceTexture(*device);
        place();
        return WorkAhead::Step::Done;
    }
    // In memory: a source page decoded and its pieces copied each step, then the page uploaded.
    if (pixels_.rgba.empty()) {
        if (device) device->aboutToUpload(bytes);
        cache_->makeRoom(bytes);
        pixels_.width = plan.width;
        pixels_.height = plan.height;
        pixels_.rgba.assign(bytes, 0);
    }
    if (nextSource_ < plan.sources.size()) {
        const std::shared_ptr<Texture> source = plan.sources[nextSource_];
        if (composeSource(plan, *source, pixels_)) {
            ++nextSource_;
        } else {
            ENG_LOG("atlas page '%s' could not be decoded: its images stay on it", source->path().c_str());
            for (size_t i = plan.pieces.size(); i-- > 0;) {
                if (plan.pieces[i].source != source) continue;
                plan.pieces.erase(plan.pieces.begin() + long(i));
                plan.names.erase(plan.names.begin() + long(i));
                plan.homes.erase(plan.homes.begin() + long(i));
            }
            plan.sources.erase(plan.sources.begin() + long(nextSource_));
        }
        return WorkAhead::Step::More;
    }
    if (plan.pieces.empty()) {
        page_.reset();
        plan_.reset();
        pixels_ = Image{};
        return WorkAhead::Step::Done;
    }
    page_->setPixels(std::move(pixels_));
    pixels_ = Image{};
    // Uploaded at once where frames are drawn: its pixels go before the screen's first frame
    // decodes the rest of its art.
    if (device) page_->deviceTexture(*device);
    // The source pages were decoded and let go one by one, most of them smaller than the blocks
    // the heap maps apart: their holes go back now, not at the next sweep that frees art.
    returnFreeHeap();
    place();
    return WorkAhead::Step::Done;
}

void GatheredPage::place() {
    // The page made from the plan: its images draw from it, and the source pages that no node
    // shows any more let go of their pixels (they are on the new page now).
    std::unique_ptr<GatherPlan> plan = std::move(plan_);
    // Once on the device the pixels go, as an image file's do; a new device has them made again.
    for (size_t i = 0; i < plan->names.size(); ++i) {
        std::shared_ptr<Texture> image = cache_->get(plan->names[i]);
        moved_.push_back({image, plan->pieces[i].source, plan->homes[i]});
        PageRect there = plan->homes[i];
        there.x = plan->pieces[i].x;
        there.y = plan->pieces[i].y;
        image->drawFrom(page_, there);
    }
    for (const auto& source : plan->sources) cache_->releaseIfUnused(source.get());
}

bool TextureCache::releaseIfUnused(Texture* page) {
    const std::vector<bool> used = pagesInUse(textures_, pages_);
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].get() == page) return !used[i] && page->unload();
    return false;
}

std::unique_ptr<GatheredPage> TextureCache::gather(const std::vector<std::string>& names, const std::string& pageName) {
    std::unique_ptr<GatheredPage> gathered = planGather(names, pageName);
    gathered->finish(RenderContext::get().device);
    return gathered;
}

std::unique_ptr<GatheredPage> TextureCache::planGather(const std::vector<std::string>& names, const std::string& pageName) {
    auto gathered = std::make_unique<GatheredPage>();
    gathered->cache_ = this;
    gathered->pageName_ = pageName;
    if (!atlasLoaded_ || atlasRoot_ != FileLookup::instance().root()) loadAtlas();
    std::vector<std::pair<std::string, Packed>> wanted;
    for (const std::string& name : names) {
        auto at = packed_.find(name);
        if (at == packed_.end()) continue;
        if (std::any_of(wanted.begin(), wanted.end(), [&](const auto& w) { return w.first == name; })) continue;
        wanted.push_back({name, at->second});
    }
    if (wanted.empty()) return gathered;

    const int pad = kGatherPad;
    std::vector<std::pair<int, int>> sizes;
    for (const auto& [name, from] : wanted) sizes.push_back({from.at.w + 2 * pad, from.at.h + 2 * pad});
    const RectPacking packing = packRects(sizes);
    auto plan = std::make_unique<GatherPlan>();
    plan->width = packing.width;
    plan->height = packing.height;
    for (size_t i = 0; i < wanted.size(); ++i) {
        const Packed& from = wanted[i].second;
        const std::shared_ptr<Texture>& home = pages_[from.page];
        plan->pieces.push_back({home, from.at.x, from.at.y, from.at.w, from.at.h, packing.at[i].x + pad,
                                packing.at[i].y + pad});
        plan->names.push_back(wanted[i].first);
        plan->homes.push_back(from.at);
        if (std::find(plan->sources.begin(), plan->sources.end(), home) == plan->sources.end())
            plan->sources.push_back(home);
    }
    // Made again from its sources when a new device needs it: on the device where it can, else
    // in memory (a source that cannot be decoded then fails the whole page).
    const GatherPlan copy = *plan;
    gathered->page_ = std::make_shared<Texture>(pageName, plan->width, plan->height,
                                                [copy](Image& out) { return composeGathered(copy, out); });
    gathered->page_->setCache(this);
    gathered->page_->setDeviceMake([copy](RenderDevice& device) { return composeOnDevice(copy, device); });
    gathered->plan_ = std::move(plan);
    return gathered;
}

}  // namespace eng
