#pragma once
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/Backend.h"
#include "render/WorkAhead.h"

namespace eng {

class TextureCache;

/// A rectangle of a texture in 0..1 coordinates (u0, v0 top-left).
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

/// Where a packed image lies on its page: the page's pixels x, y, w, h. An image packed without
/// its transparent margins holds there only its part from (left, top) on, of fullW x fullH.
struct PageRect {
    int x = 0, y = 0, w = 0, h = 0;
    int left = 0, top = 0, fullW = 0, fullH = 0;  // fullW, fullH 0: the whole image is there

    bool trimmed() const { return fullW > 0 && fullH > 0; }
};

/// An image the scene draws. Its size is known as soon as it is created; the pixels are decoded
/// and uploaded only when it is first drawn, so headless runs that never draw stay cheap.
class Texture {
public:
    Texture(std::string name, std::string path, int width, int height, bool placeholder);
    /// A texture made from pixels in memory (labels, placeholders).
    Texture(std::string name, Image pixels);
    /// A texture whose pixels a function makes, again whenever they are needed: like an image
    /// file, its pixels are let go once on the device.
    Texture(std::string name, int width, int height, std::function<bool(Image&)> make);
    /// An image packed on an atlas page.
    Texture(std::string name, std::shared_ptr<Texture> page, const PageRect& at);
    ~Texture();

    /// The texture that is bound to draw this image: its atlas page, or itself.
    Texture* page() { return page_ ? page_.get() : this; }
    /// Where this image lies on page().
    const UvRect& uv() const { return uv_; }
    /// The part of the image that uv() holds, in the image's own 0..1 coordinates: all of it
    /// unless its transparent margins were trimmed off when it was packed.
    const UvRect& kept() const { return kept_; }
    /// From now on the image draws from another page.
    void drawFrom(std::shared_ptr<Texture> page, const PageRect& at);

    const std::string& name() const { return name_; }
    /// The file its pixels are decoded from; empty for pixels made in memory and packed images.
    const std::string& path() const { return path_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isPlaceholder() const { return placeholder_; }
    /// Device texture, uploading first if needed; 0 when it cannot be drawn.
    TextureId deviceTexture(RenderDevice& device);
    /// On this device already (its page, for a packed image).
    bool onDevice(const RenderDevice& device) const;
    /// A step of making it ready on the device ahead of its first drawing: waits while the
    /// device decodes its file in the background, then uploads it.
    WorkAhead::Step prepare(RenderDevice& device);
    /// Where the device can compose these pixels itself (copies from other textures), this
    /// makes them there; it answers 0 where it cannot, and the pixels are made in memory.
    void setDeviceMake(std::function<TextureId(RenderDevice&)> make) { deviceMake_ = std::move(make); }
    /// Replaces the pixels (label text changed); the next draw uploads them once.
    void setPixels(Image pixels);
    /// The cache that makes room, among the images it holds, before this one's pixels are decoded
    /// or made.
    void setCache(TextureCache* cache) { cache_ = cache; }
    /// The device is going away: drop the handle without touching the device (it frees its own).
    void forgetDevice(RenderDevice& device);

    /// Bytes of pixels this texture holds now, on its device or in memory.
    size_t residentBytes() const;
    /// Frame in which it was last drawn or handed out by the cache.
    uint64_t lastUsedFrame() const { return lastUsed_; }
    void markUsed();
    /// Frees the pixels of an image file, on the device and in memory; the next draw decodes the
    /// file again. False (nothing freed) for textures made from pixels in memory.
    bool unload();

private:
    std::string name_, path_;
    std::function<bool(Image&)> make_;
    std::function<TextureId(RenderDevice&)> deviceMake_;
    std::shared_ptr<Texture> page_;
    UvRect uv_, kept_;
    int width_ = 0, height_ = 0;
    bool placeholder_ = false;
    Image pixels_;
    std::future<Image> decoding_;  // made ready ahead: the file decoded on a thread of its own
    RenderDevice* device_ = nullptr;
    TextureCache* cache_ = nullptr;
    TextureId id_ = 0;
    uint64_t lastUsed_ = 0;
};

struct GatherPlan;

/// Images copied from their atlas pages onto one page of their own (TextureCache::gather). While
/// it lives they draw from it; once it goes, from their own pages again. A page planned ahead
/// (TextureCache::planGather) is made a step at a time, and its images move onto it once made.
class GatheredPage {
public:
    GatheredPage();
    GatheredPage(const GatheredPage&) = delete;
    GatheredPage& operator=(const GatheredPage&) = delete;
    ~GatheredPage();
    /// Null when none of the images could be gathered (or, planned, before it is made).
    const std::shared_ptr<Texture>& page() const { return page_; }
    size_t images() const { return moved_.size(); }
    /// A step of making a planned page: a source page decoded (and copied) or uploaded.
    WorkAhead::Step step(RenderDevice* device);
    /// The rest of the making, now (device null: nothing is drawn, the pixels stay in memory).
    void finish(RenderDevice* device);
    bool made() const { return !plan_; }

private:
    friend class TextureCache;
    struct Moved {
        std::shared_ptr<Texture> image, home;
        PageRect at;  // on home
    };
    WorkAhead::Step advance(RenderDevice* device, bool mayWait);
    void place();
    TextureCache* cache_ = nullptr;
    std::unique_ptr<GatherPlan> plan_;  // until it is made
    size_t nextSource_ = 0;
    Image pixels_;  // composed so far, where the device cannot compose
    std::string pageName_;
    std::shared_ptr<Texture> page_;
    std::vector<Moved> moved_;
};

class TextureCache {
public:
    /// The texture for a bare image name; a missing image gives a visible placeholder and one log line.
    std::shared_ptr<Texture> get(const std::string& name);
    void clear();
    size_t size() const { return textures_.size(); }

    /// Images no node shows any more stay decoded and uploaded, so going back to a screen costs
    /// nothing; once they hold more than this many bytes, the ones unused the longest are
    /// unloaded (a long session would otherwise end up holding every image of the game).
    static constexpr size_t kDefaultUnusedBudget = size_t(8) << 20;
    void setUnusedBudget(size_t bytes) { unusedBudget_ = bytes; }
    size_t unusedBudget() const { return unusedBudget_; }
    /// Unloads unused images, oldest first, until those left hold at most the budget.
    /// Returns the bytes freed.
    size_t trimUnused();
    /// The same before this many bytes of pixels are decoded or made: until those left and the
    /// new pixels hold at most the budget, so art no screen shows gives way to the art a screen
    /// is about to show instead of adding to it at the peak.
    size_t makeRoom(size_t bytes);
    /// Bytes held by images no node uses.
    size_t unusedBytes() const;

    /// Width and height from a PNG (or WebP) header without decoding it.
    static bool probePng(const std::string& path, int& width, int& height);
    /// False, with a log line naming the image, beyond kMaxImageSide a side.
    static bool withinLimits(const std::string& name, int width, int height);
    static Image placeholderImage(int w, int h);

    /// Copies those of the named images that are packed on atlas pages onto one new page, each
    /// with its border repeated as the pages have it, and has them draw from it while the
    /// returned page lives: a screen that shows a few images from many pages (the plane models
    /// a player chose) draws them in one batch and keeps only them resident. Images that are
    /// files of their own, or whose page cannot be decoded, stay as they are.
    std::unique_ptr<GatheredPage> gather(const std::vector<std::string>& names, const std::string& pageName);
    /// The same page planned only: GatheredPage::step makes it over the frames to come.
    std::unique_ptr<GatheredPage> planGather(const std::vector<std::string>& names, const std::string& pageName);
    /// The pixels of images no node shows go when they come to the device some other way (a
    /// page composed from them): true when it was let go.
    bool releaseIfUnused(Texture* page);

    /// Atlas pages known under the current asset root (its "atlas.json"), and the pages holding
    /// pixels now.
    size_t atlasPages() const { return pages_.size(); }
    size_t residentPages() const;

private:
    struct Packed {
        size_t page;
        PageRect at;
    };
    void loadAtlas();
    size_t trimUnusedTo(size_t limit);

    std::map<std::string, std::shared_ptr<Texture>> textures_;
    // The asset root's atlas manifest: which page each packed image lives on.
    std::string atlasRoot_;
    bool atlasLoaded_ = false;
    std::vector<std::shared_ptr<Texture>> pages_;
    std::map<std::string, Packed> packed_;
    size_t unusedBudget_ = kDefaultUnusedBudget;
};

}  // namespace eng
