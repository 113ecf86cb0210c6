#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "render/RenderContext.h"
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

Texture::Texture(std::string name, std::shared_ptr<Texture> page, int x, int y, int w, int h)
    : name_(std::move(name)) {
    drawFrom(std::move(page), x, y, w, h);
    RenderContext::get().track(this, true);
}

void Texture::drawFrom(std::shared_ptr<Texture> page, int x, int y, int w, int h) {
    page_ = std::move(page);
    width_ = w;
    height_ = h;
    const float pw = float(page_->width()), ph = float(page_->height());
    uv_ = {float(x) / pw, float(y) / ph, float(x + w) / pw, float(y + h) / ph};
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

size_t TextureCache::trimUnused() {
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
        for (const auto& [image, r] : p["images"].items()) {
            if (!r.is_array() || r.size() != 4 || !r[0].is_number_integer() || !r[1].is_number_integer() ||
                !r[2].is_number_integer() || !r[3].is_number_integer()) {
                ENG_LOG("atlas.json: '%s' has no rectangle", image.c_str());
                continue;
            }
            Packed at{index, r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
            if (at.x < 0 || at.y < 0 || at.w <= 0 || at.h <= 0 || at.x + at.w > w || at.y + at.h > h) {
                ENG_LOG("atlas.json: '%s' lies outside its page", image.c_str());
                continue;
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
        tex = std::make_shared<Texture>(name, pages_[p.page], p.x, p.y, p.w, p.h);
        tex->markUsed();
        textures_[name] = tex;
        return tex;
    }
    auto path = FileLookup::instance().resolve(name);
    int w = 0, h = 0;
    bool refused = false;  // said so already
    if (path && probePng(*path, w, h)) {
        refused = !withinLimits(name, w, h);
        if (!refused) tex = std::make_shared<Texture>(name, *path, w, h, false);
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
        if (m.image->page() == page_.get()) m.image->drawFrom(m.home, m.x, m.y, m.w, m.h);
}

namespace {

// Where each gathered image comes from and goes: enough to make the page again.
struct GatherPlan {
    struct Piece {
        std::string source;  // the page file
        int sx, sy, w, h;    // on the source page
        int x, y;            // on the gathered page
    };
    std::vector<Piece> pieces;
    int width = 0, height = 0;
};

constexpr int kGatherPad = 2;  // rings of border pixels, as the asset build gives its pages

bool composeGathered(const GatherPlan& plan, const std::map<std::string, Image>& sources, Image& out) {
    out.width = plan.width;
    out.height = plan.height;
    out.rgba.assign(size_t(plan.width) * size_t(plan.height) * 4, 0);
    for (const GatherPlan::Piece& p : plan.pieces) {
        auto it = sources.find(p.source);
        if (it == sources.end() || !it->second.valid()) return false;
        const Image& src = it->second;
        if (p.sx + p.w > src.width || p.sy + p.h > src.height) return false;
        for (int dy = -kGatherPad; dy < p.h + kGatherPad; ++dy) {
            const int sy = p.sy + std::clamp(dy, 0, p.h - 1);
            for (int dx = -kGatherPad; dx < p.w + kGatherPad; ++dx) {
                const int sx = p.sx + std::clamp(dx, 0, p.w - 1);
                std::memcpy(&out.rgba[(size_t(p.y + dy) * size_t(out.width) + size_t(p.x + dx)) * 4],
                            &src.rgba[(size_t(sy) * size_t(src.width) + size_t(sx)) * 4], 4);
            }
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<GatheredPage> TextureCache::gather(const std::vector<std::string>& names, const std::string& pageName) {
    auto gathered = std::make_unique<GatheredPage>();
    if (!atlasLoaded_ || atlasRoot_ != FileLookup::instance().root()) loadAtlas();
    ImageCodec* codec = RenderContext::get().imageCodec;
    // Each source page decoded once, whichever of its images are wanted.
    std::map<std::string, Image> sources;
    std::vector<std::pair<std::string, Packed>> wanted;
    for (const std::string& name : names) {
        auto at = packed_.find(name);
        if (at == packed_.end()) continue;
        if (std::any_of(wanted.begin(), wanted.end(), [&](const auto& w) { return w.first == name; })) continue;
        const Texture& page = *pages_[at->second.page];
        if (!sources.count(page.path())) {
            Image img;
            if (!codec || !codec->decode(page.path(), img) || img.width != page.width() || img.height != page.height()) {
                ENG_LOG("atlas page '%s' could not be decoded: its images stay on it", page.name().c_str());
                img = Image{};
            }
            sources[page.path()] = std::move(img);
        }
        if (sources[page.path()].valid()) wanted.push_back({name, at->second});
    }
    if (wanted.empty()) return gathered;

    // Rows of images, tallest first, on a page about as wide as it is tall.
    const int pad = kGatherPad;
    std::stable_sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.second.h > b.second.h; });
    double area = 0;
    int widest = 0;
    for (const auto& [name, from] : wanted) {
        area += double(from.w + 2 * pad) * (from.h + 2 * pad);
        widest = std::max(widest, from.w + 2 * pad);
    }
    const int rowWidth = std::max(widest, int(std::ceil(std::sqrt(area) * 1.15)));
    GatherPlan plan;
    int x = 0, y = 0, rowHeight = 0;
    for (const auto& [name, from] : wanted) {
        if (x + from.w + 2 * pad > rowWidth) {
            y += rowHeight;
            x = rowHeight = 0;
        }
        plan.pieces.push_back({pages_[from.page]->path(), from.x, from.y, from.w, from.h, x + pad, y + pad});
        x += from.w + 2 * pad;
        rowHeight = std::max(rowHeight, from.h + 2 * pad);
        plan.width = std::max(plan.width, x);
    }
    plan.width = (plan.width + 3) / 4 * 4;
    plan.height = (y + rowHeight + 3) / 4 * 4;
    Image pixels;
    if (!composeGathered(plan, sources, pixels)) return gathered;

    // Once on the device the pixels go, as an image file's do; a new device has them made again.
    auto make = [plan](Image& out) {
        std::map<std::string, Image> again;
        ImageCodec* c = RenderContext::get().imageCodec;
        for (const GatherPlan::Piece& p : plan.pieces)
            if (!again.count(p.source) && (!c || !c->decode(p.source, again[p.source]))) return false;
        return composeGathered(plan, again, out);
    };
    gathered->page_ = std::make_shared<Texture>(pageName, plan.width, plan.height, make);
    gathered->page_->setPixels(std::move(pixels));
    for (size_t i = 0; i < wanted.size(); ++i) {
        const Packed& from = wanted[i].second;
        std::shared_ptr<Texture> image = get(wanted[i].first);
        gathered->moved_.push_back({image, pages_[from.page], from.x, from.y, from.w, from.h});
        image->drawFrom(gathered->page_, plan.pieces[i].x, plan.pieces[i].y, from.w, from.h);
    }
    return gathered;
}

}  // namespace eng
