#include "render/Texture.h"

#include <algorithm>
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
    if (page_) return 0;  // its pixels are the page's
    const size_t onDevice = id_ ? size_t(width_) * size_t(height_) * 4 : 0;
    return onDevice + pixels_.rgba.size();
}

void Texture::markUsed() {
    lastUsed_ = RenderContext::get().frame;
    if (page_) page_->markUsed();
}

bool Texture::unload() {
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

GatheredPage::~GatheredPage() {
    for (Moved& m : moved_)
        if (m.image->page() == page_.get()) m.image->drawFrom(m.home, m.at);
}

namespace {

// Where each gathered image comes from and goes: enough to make the page again.
struct GatherPlan {
    struct Piece {
        std::string source;  // the page file
        int sourceW, sourceH;
        int sx, sy, w, h;    // on the source page
        int x, y;            // on the gathered page
    };
    std::vector<Piece> pieces;
    int width = 0, height = 0;
};

// One ring of border pixels: enough for a bilinear sample at an image's edge, which reads half
// a texel beyond it at most.
constexpr int kGatherPad = 1;

// Decodes each source page in turn, copies its pieces and lets it go, so no more than one page
// is decoded beside the new one. Sources that fail are named in `failed` (and the pieces left
// blank); without `failed`, any failure fails the whole page.
bool composeGathered(const GatherPlan& plan, Image& out, std::vector<std::string>* failed) {
    ImageCodec* codec = RenderContext::get().imageCodec;
    out.width = plan.width;
    out.height = plan.height;
    out.rgba.assign(size_t(plan.width) * size_t(plan.height) * 4, 0);
    std::vector<std::string> done;
    for (const GatherPlan::Piece& first : plan.pieces) {
        if (std::find(done.begin(), done.end(), first.source) != done.end()) continue;
        done.push_back(first.source);
        Image src;
        if (!codec || !codec->decode(first.source, src) || src.width != first.sourceW || src.height != first.sourceH) {
            if (!failed) return false;
            failed->push_back(first.source);
            continue;
        }
        for (const GatherPlan::Piece& p : plan.pieces) {
            if (p.source != first.source) continue;
            // Row by row, each with its edge pixels repeated; the rows above and below repeat
            // the first and last.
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
    return true;
}

}  // namespace

std::unique_ptr<GatheredPage> TextureCache::gather(const std::vector<std::string>& names, const std::string& pageName) {
    auto gathered = std::make_unique<GatheredPage>();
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
    GatherPlan plan;
    plan.width = packing.width;
    plan.height = packing.height;
    for (size_t i = 0; i < wanted.size(); ++i) {
        const Packed& from = wanted[i].second;
        const Texture& home = *pages_[from.page];
        plan.pieces.push_back({home.path(), home.width(), home.height(), from.at.x, from.at.y, from.at.w, from.at.h,
                               packing.at[i].x + pad, packing.at[i].y + pad});
    }
    const size_t bytes = size_t(plan.width) * size_t(plan.height) * 4;
    RenderDevice* device = RenderContext::get().device;
    if (device) device->aboutToUpload(bytes);
    makeRoom(bytes);
    Image pixels;
    std::vector<std::string> failed;
    composeGathered(plan, pixels, &failed);
    for (const std::string& source : failed) ENG_LOG("atlas page '%s' could not be decoded: its images stay on it", source.c_str());
    for (size_t i = plan.pieces.size(); i-- > 0;) {
        if (std::find(failed.begin(), failed.end(), plan.pieces[i].source) == failed.end()) continue;
        plan.pieces.erase(plan.pieces.begin() + long(i));
        wanted.erase(wanted.begin() + long(i));
    }
    if (wanted.empty()) return gathered;

    // Once on the device the pixels go, as an image file's do; a new device has them made again.
    auto make = [plan](Image& out) { return composeGathered(plan, out, nullptr); };
    gathered->page_ = std::make_shared<Texture>(pageName, plan.width, plan.height, make);
    gathered->page_->setCache(this);
    gathered->page_->setPixels(std::move(pixels));
    // Uploaded at once where frames are drawn: its pixels go before the screen's first frame
    // decodes the rest of its art.
    if (device) gathered->page_->deviceTexture(*device);
    // The source pages were decoded and let go one by one, most of them smaller than the blocks
    // the heap maps apart: their holes go back now, not at the next sweep that frees art.
    returnFreeHeap();
    for (size_t i = 0; i < wanted.size(); ++i) {
        const Packed& from = wanted[i].second;
        std::shared_ptr<Texture> image = get(wanted[i].first);
        gathered->moved_.push_back({image, pages_[from.page], from.at});
        PageRect there = from.at;
        there.x = plan.pieces[i].x;
        there.y = plan.pieces[i].y;
        image->drawFrom(gathered->page_, there);
    }
    return gathered;
}

}  // namespace eng
